#pragma once
#include <cstdint>
#include <string>

namespace hopp::test {

// A temporary folder removed with everything below it (permissions restored first).
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  // Paths below are relative to root(); parents are created as needed. Each returns the
  // absolute path.
  std::string Path(const std::string& rel) const;
  std::string MakeDir(const std::string& rel);
  std::string WriteFile(const std::string& rel, const std::string& content = "");
  std::string Symlink(const std::string& target, const std::string& rel);
  // Sets the modification time in seconds since the epoch (no follow for links).
  void SetMtime(const std::string& rel, int64_t seconds, int64_t nanos = 0);

 private:
  std::string root_;
};

// The whole content of the file at `path` (empty when it cannot be read).
std::string ReadText(const std::string& path);

}  // namespace hopp::test
