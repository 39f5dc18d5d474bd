#include "search/word_list.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "base/errors.h"
#include "base/file_io.h"
#include "base/text_case.h"
#include "base/text_encoding.h"

namespace hopp {
namespace {

// Below this many names a bulk add inserts one by one; above it, sorting by keys is cheaper.
constexpr size_t kBulkThreshold = 64;

// "de_DE.UTF-8@euro" -> "de_DE"; the C and POSIX locales give the root collation.
std::string CollationLocaleFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string name(value);
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX") return {};
    return name;
  }
  return {};
}

std::unique_ptr<icu::Collator> MakeCollator(const std::string& localeName) {
  const icu::Locale locale =
      localeName.empty() ? icu::Locale::getRoot() : icu::Locale(localeName.c_str());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status) || collator == nullptr) {
    status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  if (U_FAILURE(status) || collator == nullptr) {
    throw UserError("The text collation of ICU is not available: " +
                    std::string(u_errorName(status)));
  }
  collator->setStrength(icu::Collator::SECONDARY);  // letter case ignored, accents not
  return collator;
}

// A line of "hopp.lib" is not empty (an empty search completes nothing), holds no line break or
// NUL, is not longer than a completion can show, and does not begin with U+FEFF, which as the
// file's first bytes would be read back as a byte-order mark and dropped. Bytes that are not
// UTF-8 may stay: they came from the file (see DecodeLegacyLine) and go back to it unchanged.
bool CanBeALine(std::string_view text) {
  return !text.empty() && text.size() <= WordList::kMaxTextBytes &&
         text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos &&
         !text.starts_with("\xEF\xBB\xBF");
}

// The bytes of the first character (a whole UTF-8 sequence).
std::string_view FirstCharacter(std::string_view text) {
  if (text.empty()) return text;
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return text.substr(0, length);
}

// The collation key of the lowered text, then a zero byte and the lowered text itself: keys
// compare as CompareLowered does, and are equal exactly when the lowered texts are.
std::string SortKey(const icu::Collator& collator, std::string_view text) {
  const std::string lowered = LowerCase(text);
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(lowered.data(), static_cast<int32_t>(lowered.size())));
  std::string key(64, '\0');
  int32_t length = collator.getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()),
                                       static_cast<int32_t>(key.size()));
  if (length > static_cast<int32_t>(key.size())) {
    key.resize(length);
    length = collator.getSortKey(unicode, reinterpret_cast<uint8_t*>(key.data()), length);
  }
  key.resize(length > 0 ? length - 1 : 0);  // without the terminating zero byte
  key.push_back('\0');                      // no byte of a collation key is zero
  key += lowered;
  return key;
}

}  // namespace

WordList::WordList() : WordList(CollationLocaleFromEnvironment()) {}

WordList::WordList(const std::string& localeName) : collator_(MakeCollator(localeName)) {}

WordList::~WordList() = default;

// Lowered texts in collation order; texts that collate equal but differ after lower-casing
// ("テスト" and "てすと") are told apart by their bytes, so that only the lower-casing that
// matching uses makes two texts the same entry.
int WordList::CompareLowered(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  const int order =
      collator_->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                             icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (order != 0) return order;
  const int bytes = a.compare(b);
  return (bytes > 0) - (bytes < 0);
}

std::vector<std::string>& WordList::Own() {
  if (entries_.use_count() > 1) entries_ = std::make_shared<std::vector<std::string>>(*entries_);
  return *entries_;
}

bool WordList::Add(std::string_view text) {
  if (!CanBeALine(text)) return false;
  const std::string lowered = LowerCase(text);
  const auto& held = *entries_;
  const auto found = std::lower_bound(held.begin(), held.end(), lowered,
                                      [this](const std::string& entry, const std::string& value) {
                                        return CompareLowered(LowerCase(entry), value) < 0;
                                      });
  if (found != held.end() && LowerCase(*found) == lowered) return false;
  const auto at = found - held.begin();
  std::vector<std::string>& entries = Own();
  entries.insert(entries.begin() + at, std::string(text));
  if (changes_) changes_->push_back({Change::Kind::Add, std::string(text)});
  return true;
}

void WordList::RemoveFromWordList(std::string_view text) {
  std::erase_if(Own(), [text](const std::string& entry) { return entry == text; });
  if (changes_) changes_->push_back({Change::Kind::Remove, std::string(text)});
}

void WordList::Clear() {
  entries_ = std::make_shared<std::vector<std::string>>();
  if (changes_) changes_->push_back({Change::Kind::Clear, {}});
}

std::shared_ptr<const std::vector<std::string>> WordList::BeginMerge() {
  changes_.emplace();
  return entries_;
}

void WordList::FinishMerge(WordList& merged) {
  for (const Change& change : changes_.value_or(std::vector<Change>{})) {
    switch (change.kind) {
      case Change::Kind::Add:
        merged.Add(change.text);
        break;
      case Change::Kind::Remove:
        merged.RemoveFromWordList(change.text);
        break;
      case Change::Kind::Clear:
        merged.Clear();
        break;
    }
  }
  changes_.reset();
  entries_.swap(merged.entries_);
}

void WordList::AddAllFileNames(const std::function<void(const NameSink&)>& for_each_name) {
  std::vector<std::string> names;
  for_each_name([&names](std::string_view name) { names.emplace_back(name); });
  AddMany(std::move(names));
}

void WordList::AddMany(std::vector<std::string> texts) {
  std::erase_if(texts, [](const std::string& text) { return !CanBeALine(text); });
  if (texts.size() < kBulkThreshold) {
    for (const std::string& text : texts) Add(text);
    return;
  }
  MergeSorted(std::move(texts));
}

// Held entries first, then the new names in their order; a stable sort by collation key keeps
// that order among equal texts, so the first of each run is the one to keep.
void WordList::MergeSorted(std::vector<std::string> names) {
  struct Item {
    std::string key;
    std::string text;
  };
  std::vector<Item> items;
  std::vector<std::string>& entries = Own();
  items.reserve(entries.size() + names.size());
  for (std::string& entry : entries)
    items.push_back({SortKey(*collator_, entry), std::move(entry)});
  for (std::string& name : names) items.push_back({SortKey(*collator_, name), std::move(name)});
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.key < b.key; });
  entries.clear();
  const std::string* last_key = nullptr;
  for (Item& item : items) {
    if (last_key != nullptr && *last_key == item.key) continue;
    entries.push_back(std::move(item.text));
    last_key = &item.key;
  }
}

std::vector<std::string> WordList::LookupCompletions(std::string_view typed) const {
  std::vector<std::string> candidates;
  if (entries_->empty() || typed.empty()) return candidates;
  const std::string_view first = FirstCharacter(typed);
  bool started = false;
  size_t examined = 0;
  for (const std::string& entry : *entries_) {
    if (!started) {
      if (entry.empty() || !std::string_view(entry).starts_with(typed)) continue;
      started = true;
    }
    if (FirstCharacter(entry) != first) break;
    if (entry != typed) candidates.push_back(entry);
    if (++examined == kMaxExamined) break;
  }
  return candidates;
}

void WordList::AddLines(std::string_view fileBytes) {
  if (fileBytes.starts_with("\xEF\xBB\xBF")) fileBytes.remove_prefix(3);
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < fileBytes.size()) {
    const size_t end = std::min(fileBytes.find_first_of("\r\n", pos), fileBytes.size());
    // Each line decides its own encoding; one that cannot be a line (a NUL in it) is skipped
    // by AddMany alone.
    std::string_view line = fileBytes.substr(pos, end - pos);
    // U+FEFF in front of a later line is invisible, and would read as a byte-order mark once
    // the line came first in the file: the line is kept without it.
    while (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    lines.push_back(DecodeLegacyLine(line));
    pos = end;
    if (pos < fileBytes.size() && fileBytes[pos] == '\r') ++pos;
    if (pos < fileBytes.size() && fileBytes[pos] == '\n') ++pos;
  }
  AddMany(std::move(lines));
}

std::string WordList::ToText() const {
  std::string text;
  for (const std::string& entry : *entries_) {
    text += entry;
    text += "\r\n";
  }
  return text;
}

}  // namespace hopp

namespace hopp {

void WordList::Load(const std::string& path) {
  const std::optional<std::string> bytes = ReadFileIfExists(path, kMaxWordListFileBytes);
  entries_ = std::make_shared<std::vector<std::string>>();
  if (bytes) AddLines(*bytes);
}

void WordList::Save(const std::string& path) const {
  WriteFileAtomically(path, ToText());
}

}  // namespace hopp
