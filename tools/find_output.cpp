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

void PrintHits(const FileIndex& index, const KindTable& kinds, const HitList& hits,
               const FindOptions& options, FILE* out) {
  (void)kinds;
  if (options.count) {
    std::fprintf(out, "%zu\n", hits.size());
    return;
  }
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  FolderPathCache folders(index);
  const char end = options.nulTerminated ? '\0' : '\n';
  for (uint32_t e : hits) {
    Write(out, folders.Path(index[e].DirIndex));
    Write(out, index.Name(e));
    std::fputc(end, out);
  }
}

}  // namespace hopp
