/*
 * Makes a uniquely named folder below the system's temporary directory, fills it for tests and
 * deletes it on destruction. The constructor sets the root, and the helpers resolve relative names
 * against it through one function, creating parent folders before they write. Failures while
 * building throw; the destructor works with error codes instead, since it must not throw.
 */
#include "support/temp_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace hopp::test {

TempTree::TempTree() {
  std::string tmpl = (fs::temp_directory_path() / "hopp-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = tmpl;
}

TempTree::~TempTree() {
  std::error_code ec;
  // Folders made unreadable by a test must be opened again before they can be removed.
  for (auto it = fs::recursive_directory_iterator(
           root_, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0700);
  }
  // A closed root keeps the walk above from starting; opening it lets the passes below enter.
  chmod(root_.c_str(), 0700);
  for (int pass = 0; pass < 3; ++pass) {
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0700);
    }
    // On success this also clears an error left by the walk, which ends the loop.
    fs::remove_all(root_, ec);
    if (!ec) break;
  }
}

std::string TempTree::Path(const std::string& rel) const {
  return rel.empty() ? root_ : root_ + "/" + rel;
}

std::string TempTree::MakeDir(const std::string& rel) {
  fs::create_directories(Path(rel));
  return Path(rel);
}

std::string TempTree::WriteFile(const std::string& rel, const std::string& content) {
  const std::string p = Path(rel);
  fs::create_directories(fs::path(p).parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + p);
  return p;
}

std::string TempTree::Symlink(const std::string& target, const std::string& rel) {
  const std::string p = Path(rel);
  fs::create_directories(fs::path(p).parent_path());
  // The target is stored as given and need not exist.
  if (symlink(target.c_str(), p.c_str()) != 0) throw std::runtime_error("symlink failed: " + p);
  return p;
}

void TempTree::SetMtime(const std::string& rel, int64_t seconds, int64_t nanos) {
  timespec times[2];
  times[0].tv_sec = seconds;
  times[0].tv_nsec = nanos;
  // Index 0 is the access time, index 1 the modification time.
  times[1] = times[0];
  if (utimensat(AT_FDCWD, Path(rel).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("utimensat failed: " + Path(rel));
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace hopp::test
