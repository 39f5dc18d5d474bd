#include "find_output.h"

#include <cinttypes>

namespace hopp {
namespace {

// Folder paths are rebuilt from the directory rows; consecutive entries mostly share one.
class FolderPathCache {
 public:
  explicit FolderPathCache(const FileIndex& index) : index_(index) {}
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

std::string JoinWords(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& w : words) {
    if (!text.empty()) text.push_back(' ');
    text += w;
  }
  return text;
}

void PrintIndex(const FileIndex& index, const KindTable& kinds, FILE* out) {
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  FolderPathCache folders(index);
  for (uint32_t i = 0; i < index.size(); ++i) {
    const AList& e = index[i];
    Write(out, folders.Path(e.DirIndex));
    Write(out, index.Name(i));
    std::fprintf(out, "\t%" PRId64 "\t%" PRId64 "\t%x\t", e.Size, e.Time, e.Attr());
    Write(out, kinds.TypeName(e.KindIndex));
    std::fputc('\n', out);
  }
}

namespace {

// The result list's columns: name, Path, Date, Size and Kind, TAB-separated.
void PrintLong(const FileIndex& index, const KindTable& kinds, const HitList& hits,
               const RowTextSettings& settings, char end, FILE* out) {
  const std::vector<std::string> later{settings.captions.path, settings.captions.date,
                                       settings.captions.size, settings.captions.kind};
  FolderPathCache folders(index);
  for (uint32_t e : hits) {
    const AList& entry = index[e];
    RowFields fields;
    fields.name = index.Name(e);
    fields.folder = folders.Path(entry.DirIndex);
    fields.time_ns = entry.Time;
    fields.size = entry.Size;
    fields.attr = entry.Attr();
    fields.type_name = kinds.TypeName(entry.KindIndex);
    const RowTexts texts = BuildRowTexts(fields, later, settings);
    Write(out, texts.caption);
    for (const auto& t : texts.sub_items) {
      std::fputc('\t', out);
      Write(out, t);
    }
    std::fputc(end, out);
  }
}

}  // namespace

void PrintHits(const FileIndex& index, const KindTable& kinds, const HitList& hits,
               const FindOptions& options, const RowTextSettings& settings, FILE* out) {
  if (options.count) {
    std::fprintf(out, "%zu\n", hits.size());
    return;
  }
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  const char end = options.nulTerminated ? '\0' : '\n';
  if (options.longFormat) {
    PrintLong(index, kinds, hits, settings, end, out);
    return;
  }
  FolderPathCache folders(index);
  for (uint32_t e : hits) {
    Write(out, folders.Path(index[e].DirIndex));
    Write(out, index.Name(e));
    std::fputc(end, out);
  }
}

}  // namespace hopp
