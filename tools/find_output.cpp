/*
 * Writes results as text to a C stream: the whole index as TAB-separated lines, or the hits of a
 * query. The listing is formatted in parallel into one buffer per pool part and written in order,
 * while hits pass one by one through HitPrinter, which other code can also feed directly. Folder
 * paths come from FolderPathCache in both cases.
 */
#include "find_output.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>

namespace hopp {
namespace {

// Folder paths are rebuilt from the directory rows; consecutive entries mostly share one.
class FolderPathCache {
 public:
  explicit FolderPathCache(const FileIndex& index) : index_(index) {}
  // The reference points at path_, so a call with another row overwrites the text an earlier call
  // returned.
  const std::string& Path(uint32_t row) {
    if (row != row_) {
      row_ = row;
      path_ = index_.FolderPath(row);
    }
    return path_;
  }

 private:
  const FileIndex& index_;
  uint32_t row_ = UINT32_MAX;
  std::string path_;
};

void Write(FILE* out, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace

// A space goes in only once text has something in it: "", "a" gives "a", but "a", "", "b" gives "a
// b" with two spaces.
std::string JoinWords(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) {
    if (!text.empty()) text.push_back(' ');
    text += w;
  }
  return text;
}

namespace {

// The lines of the listing's entries [first, last).
void FormatEntries(const FileIndex& index, const std::vector<uint32_t>& listed,
                   const std::vector<std::string>& typeNames, uint32_t first, uint32_t last,
                   std::string& buffer) {
  const auto number = [&buffer](auto value, int base) {
    // A 64-bit value needs at most 20 characters in base 10, sign included.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, base);
    buffer.append(digits, result.ptr);
  };
  // Each call has its own cache, so parts running at the same time share no changing state.
  FolderPathCache folders(index);
  for (uint32_t i = first; i < last; ++i) {
    const AList& e = index[listed[i]];
    buffer += folders.Path(e.DirIndex);
    buffer += index.Name(listed[i]);
    buffer.push_back('\t');
    number(index.Size(listed[i]), 10);
    buffer.push_back('\t');
    number(index.Time(listed[i]), 10);
    buffer.push_back('\t');
    number(e.Attr(), 16);
    buffer.push_back('\t');
    buffer += typeNames[e.KindIndex];
    buffer.push_back('\n');
  }
}

}  // namespace

void PrintIndex(const FileIndex& index, const std::vector<uint32_t>& listed, const KindTable& kinds,
                WorkerPool& pool, FILE* out) {
  // A million lines: formatted on the pool's threads, a batch at a time, and written in order.
  const std::vector<std::string> typeNames = kinds.TypeNames();  // one lock, not one per line
  constexpr uint32_t kPerPart = 16384;
  std::vector<std::string> parts(pool.size());
  const auto total = static_cast<uint32_t>(listed.size());
  // With a pool of 4 a batch covers 65536 entries. For 70000 entries the second batch starts at
  // 65536: part 0 formats 65536 to 69999 and the other parts start past the end.
  for (uint32_t batch = 0; batch < total; batch += kPerPart * pool.size()) {
    pool.Run(pool.size(), [&](unsigned part) {
      // Cleared before the range check; otherwise a part past the end would have its lines from
      // the previous batch written again.
      parts[part].clear();
      const uint64_t first = batch + uint64_t{kPerPart} * part;
      if (first < total)
        FormatEntries(index, listed, typeNames, static_cast<uint32_t>(first),
                      static_cast<uint32_t>(std::min<uint64_t>(total, first + kPerPart)),
                      parts[part]);
    });
    for (const auto& p : parts) Write(out, p);
  }
}

HitPrinter::HitPrinter(const FindOptions& options, const RowTextSettings& settings, FILE* out)
    : settings_(settings),
      later_{settings.captions.path, settings.captions.date, settings.captions.size,
             settings.captions.kind},
      longFormat_(options.longFormat),
      end_(options.nulTerminated ? '\0' : '\n'),
      out_(out) {
  // Static because the stream goes on using the buffer after the printer is gone. setvbuf has to
  // come before the first output on the stream.
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
}

void HitPrinter::Print(const RowFields& fields) {
  if (!longFormat_) {
    // Nothing is put between folder and name, so the folder text has to bring its own trailing
    // slash.
    Write(out_, fields.folder);
    Write(out_, fields.name);
    std::fputc(end_, out_);
    return;
  }
  // The result list's columns: name, Path, Date, Size and Kind, TAB-separated.
  const RowTexts texts = BuildRowTexts(fields, later_, settings_);
  Write(out_, texts.caption);
  for (const auto& t : texts.subItems) {
    std::fputc('\t', out_);
    Write(out_, t);
  }
  std::fputc(end_, out_);
}

void PrintHits(const FileIndex& index, const KindTable& kinds, const HitList& hits,
               const FindOptions& options, const RowTextSettings& settings, FILE* out) {
  // The count ends in a newline even with -0, and --long does not change it.
  if (options.count) {
    std::fprintf(out, "%zu\n", hits.size());
    return;
  }
  HitPrinter printer(options, settings, out);
  FolderPathCache folders(index);
  std::string typeName;
  for (uint32_t e : hits) {
    const AList& entry = index[e];
    RowFields fields;
    fields.name = index.Name(e);
    fields.folder = folders.Path(entry.DirIndex);
    // Without --long, Print uses only folder and name, so the other lookups are skipped.
    if (options.longFormat) {
      fields.timeNs = index.Time(e);
      fields.size = index.Size(e);
      fields.attr = entry.Attr();
      typeName = kinds.TypeName(entry.KindIndex);
      fields.typeName = typeName;
    }
    printer.Print(fields);
  }
}

}  // namespace hopp
