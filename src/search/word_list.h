#pragma once
#include <unicode/uversion.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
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
  // be a line of "hopp.lib" (empty, longer than kMaxTextBytes, holding CR, LF or NUL, or
  // beginning with U+FEFF).
  bool Add(std::string_view text);

  // Deletes every entry that equals `text` exactly, case-sensitively.
  void RemoveFromWordList(std::string_view text);

  // "ReSet Data".
  void Clear();

  // A merge off this thread ("Add All File Names"), in three steps:
  // - BeginMerge hands out the entries as they are, shared, not copied: this list copies them
  //   before its next change while the snapshot lives, and records its changes from now on;
  // - on another thread, a list of the same collation starts from the snapshot (StartFrom)
  //   and takes the names (AddAllFileNames);
  // - FinishMerge, back on this list's thread, replays the changes recorded meanwhile onto the
  //   merged list and takes its entries; `merged` is left with the old ones.
  // The snapshot's last reference is to be dropped on this list's thread, or after FinishMerge.
  std::shared_ptr<const std::vector<std::string>> BeginMerge();
  void StartFrom(const std::vector<std::string>& sortedEntries) {
    entries_ = std::make_shared<std::vector<std::string>>(sortedEntries);
  }
  void FinishMerge(WordList& merged);

  // Adds every name that `for_each_name` hands to its sink, in that order; a name equal to
  // one held already, or to an earlier name, is dropped.
  using NameSink = std::function<void(std::string_view name)>;
  void AddAllFileNames(const std::function<void(const NameSink&)>& for_each_name);

  // The completions for the typed text: from the first entry that begins with it, the entries
  // that share its first character, at most kMaxExamined examined; the entry equal to the text
  // counts but is not returned. Prefix and first character compare exactly.
  std::vector<std::string> LookupCompletions(std::string_view typed) const;

  const std::vector<std::string>& entries() const { return *entries_; }
  size_t size() const { return entries_->size(); }
  bool empty() const { return entries_->empty(); }

  // The lines of a "hopp.lib" text are added: lines end at CR, LF or CR LF; a byte-order mark
  // is dropped at the start of the text (U+FEFF in front of a later line is dropped from that
  // line, which stays); each line is read as DecodeLegacyLine says (so a
  // line that is neither UTF-8 nor code page 932 keeps its bytes); a line that cannot be held
  // (empty, a NUL in it, too long) is skipped, and only that line.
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
  // The entries, to be changed: copied first when a merge's snapshot shares them.
  std::vector<std::string>& Own();

  // A change made while a merge runs, replayed onto the merged list.
  struct Change {
    enum class Kind { Add, Remove, Clear } kind;
    std::string text;
  };

  std::unique_ptr<icu::Collator> collator_;
  std::shared_ptr<std::vector<std::string>> entries_ = std::make_shared<std::vector<std::string>>();
  std::optional<std::vector<Change>> changes_;  // while a merge runs
};

}  // namespace hopp
