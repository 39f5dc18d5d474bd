#pragma once
#include <unicode/uversion.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace hopp {

// The remembered query texts offered as completions, kept sorted by the locale's collation
// with letter case ignored. A text that equals one already held after lower-casing (the
// folding that matching uses, nothing more) is not added.
class WordList {
 public:
  // The most texts a lookup examines.
  static constexpr size_t kMaxExamined = 30;
  // The longest text held: a completion shows it whole.
  static constexpr size_t kMaxTextBytes = 4096;

  // Collation of the environment's locale (LC_ALL, LC_COLLATE, LANG).
  WordList();
  // Collation of `localeName` ("de_DE", "sv"); empty for the root collation.
  explicit WordList(const std::string& localeName);
  ~WordList();
  WordList(const WordList&) = delete;
  WordList& operator=(const WordList&) = delete;

  // Adds `text` in sorted position. False when an equal text is held, or when the text cannot
  // be a line of "hopp.lib" (longer than kMaxTextBytes, holding CR, LF or NUL, or beginning
  // with U+FEFF).
  bool Add(std::string_view text);

  // Deletes every entry that equals `text` exactly, case-sensitively.
  void RemoveFromWordList(std::string_view text);

  // "ReSet Data".
  void Clear() { entries_.clear(); }

  // Takes the entries of `other`, built off the UI thread with the same collation, and hands
  // this list's to it.
  void SwapEntries(WordList& other) { entries_.swap(other.entries_); }

  // Adds every name that `for_each_name` hands to its sink, in that order; a name equal to
  // one held already, or to an earlier name, is dropped.
  using NameSink = std::function<void(std::string_view name)>;
  void AddAllFileNames(const std::function<void(const NameSink&)>& for_each_name);

  // The completions for the typed text: from the first entry that begins with it, the entries
  // that share its first character, at most kMaxExamined examined; the entry equal to the text
  // counts but is not returned. Prefix and first character compare exactly.
  std::vector<std::string> LookupCompletions(std::string_view typed) const;

  const std::vector<std::string>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // The lines of a "hopp.lib" text are added: lines end at CR, LF or CR LF; a byte-order mark
  // is dropped at the start of the text (U+FEFF in front of a later line is dropped from that
  // line, which stays); each line is read as DecodeLegacyLine says (so a
  // line that is neither UTF-8 nor code page 932 keeps its bytes); a line that cannot be held
  // (a NUL in it, too long) is skipped, and only that line.
  void AddLines(std::string_view fileBytes);
  // Every entry, in order, each followed by CR LF.
  std::string ToText() const;

  // Replaces the entries with the file's lines. A missing file gives an empty list; any other
  // failure to read, or a file above kMaxWordListFileBytes, throws UserError naming the file.
  void Load(const std::string& path);
  // Writes the entries to a temporary file beside `path` and renames it over `path`, so a
  // failed save (UserError naming the file) leaves the old file as it was.
  void Save(const std::string& path) const;

 private:
  int CompareLowered(std::string_view a, std::string_view b) const;
  void AddMany(std::vector<std::string> texts);
  void MergeSorted(std::vector<std::string> texts);

  std::unique_ptr<icu::Collator> collator_;
  std::vector<std::string> entries_;
};

}  // namespace hopp
