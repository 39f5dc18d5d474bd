/*
 * Resolves a path name by name and remembers which names its meaning hung on. Follow has
 * LeadsToFolder call back before a lookup and files the path under the pair of watch and name;
 * Touched goes from such a pair back to the paths. followed_ and pathsOfKey_ refer to each other
 * by pointer and place, and usesOfWatch_ counts these links for each watch, so the three must
 * change together.
 */
#include "index/path_watch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <deque>

namespace hopp {
namespace {

constexpr int kMaxLinks = 40;  // the kernel's own bound on links followed in one lookup

// Empty pieces are dropped, so "/a//b/" gives a and b. They go in front because a link's target is
// resolved before the names that followed the link.
void PushNamesInFront(std::string_view path, std::deque<std::string>& names) {
  std::vector<std::string> split;
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    if (end > at) split.emplace_back(path.substr(at, end - at));
    at = end + 1;
  }
  names.insert(names.begin(), split.begin(), split.end());
}

std::string ReadLink(const std::string& path) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return {};
    // readlink cuts a long target without an error, so a result that fills the buffer may be
    // incomplete and is read again with twice the room.
    if (static_cast<size_t>(n) < target.size()) {
      target.resize(static_cast<size_t>(n));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

void ToParent(std::string& folder) {
  if (folder.size() <= 1) return;  // ".." of the root is the root
  // The folder ends with "/", so the search starts before that last one: "/a/b/" becomes "/a/".
  folder.resize(folder.rfind('/', folder.size() - 2) + 1);
}

}  // namespace

bool LeadsToFolder(std::string_view path,
                   const std::function<void(const std::string&, std::string_view)>& beforeLookup) {
  std::deque<std::string> names;
  PushNamesInFront(path, names);
  std::string folder = "/";
  int links = 0;
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      ToParent(folder);
      continue;
    }
    // Told before lstat, so that a change made between the two still raises an event.
    beforeLookup(folder, name);
    const std::string at = folder + name;
    struct stat st {};
    if (lstat(at.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
      const std::string target = ReadLink(at);
      // The count also ends links that lead back to themselves.
      if (target.empty() || ++links > kMaxLinks) return false;
      // A relative target goes on from the folder that holds the link, since the link's own name
      // was never appended.
      if (target.front() == '/') folder.resize(1);  // back to the root
      PushNamesInFront(target, names);
    } else if (S_ISDIR(st.st_mode)) {
      folder.append(name).push_back('/');
    } else {
      return false;  // a file: it is no folder, and nothing can be looked up in it
    }
  }
  return true;
}

// The descriptor's bytes come first at a fixed width, so that Drop can read them back from the
// key.
std::string PathWatch::Key(int wd, std::string_view name) {
  std::string key(sizeof wd, '\0');
  std::memcpy(key.data(), &wd, sizeof wd);
  key.append(name);
  return key;
}

bool PathWatch::Follow(const std::string& path) {
  // Old uses must go first, or they would be counted twice.
  Forget(path);
  Followed::value_type& followed = *followed_.emplace(path, std::vector<Use>()).first;
  std::string lastFolder;
  int lastWd = -1;
  // When the lookup fails, the names reached so far stay followed, so a missing one is noticed
  // once it is made.
  return LeadsToFolder(path, [&](const std::string& in, std::string_view name) {
    if (in != lastFolder) {
      lastFolder = in;
      lastWd = add_(in);
    }
    if (lastWd < 0) return;  // not watched: the idle reload still covers it
    auto& [key, followers] = *pathsOfKey_.try_emplace(Key(lastWd, name)).first;
    // Only this path joins lists meanwhile: a key it already has ends with it.
    if (!followers.empty() && followers.back().path == &followed) return;
    followers.push_back({&followed, static_cast<uint32_t>(followed.second.size())});
    followed.second.push_back({&key, static_cast<uint32_t>(followers.size() - 1)});
    ++usesOfWatch_[lastWd];
  });
}

void PathWatch::Drop(Followed::iterator at) {
  for (const Use& use : at->second) {
    // Copied out now, because use.key points into a node that may be erased below.
    int wd = 0;
    std::memcpy(&wd, use.key->data(), sizeof wd);
    const auto key = pathsOfKey_.find(*use.key);
    std::vector<Follower>& followers = key->second;
    // The last follower fills the gap and its own use is told the new place: when A leaves A, B,
    // C, then C moves from 2 to 0.
    if (use.at + 1 != followers.size()) {
      followers[use.at] = followers.back();
      followers[use.at].path->second[followers[use.at].use].at = use.at;
    }
    followers.pop_back();
    if (followers.empty()) pathsOfKey_.erase(key);
    const auto uses = usesOfWatch_.find(wd);
    if (uses != usesOfWatch_.end() && --uses->second == 0) {
      usesOfWatch_.erase(uses);
      release_(wd);
    }
  }
  followed_.erase(at);
}

void PathWatch::Forget(const std::string& path) {
  if (const auto at = followed_.find(path); at != followed_.end()) Drop(at);
}

void PathWatch::ForgetBelow(const std::string& prefix) {
  // The map is sorted, so paths with this prefix lie side by side. The comparison is of text
  // alone: "/a" also takes "/ab".
  for (auto at = followed_.lower_bound(prefix);
       at != followed_.end() && at->first.starts_with(prefix);)
    Drop(at++);
}

void PathWatch::Clear() {
  followed_.clear();
  pathsOfKey_.clear();
  usesOfWatch_.clear();
}

std::vector<std::string> PathWatch::Touched(int wd, std::string_view name) const {
  std::vector<std::string> touched;
  if (const auto key = pathsOfKey_.find(Key(wd, name)); key != pathsOfKey_.end())
    for (const Follower& follower : key->second) touched.push_back(follower.path->first);
  return touched;
}

size_t PathWatch::Bytes() const {
  constexpr size_t kNode = 4 * sizeof(void*);  // a tree or hash node's own links
  size_t bytes = pathsOfKey_.bucket_count() * sizeof(void*) + usesOfWatch_.size() * kNode;
  for (const auto& [path, uses] : followed_)
    bytes += kNode + sizeof path + path.capacity() + sizeof uses + uses.capacity() * sizeof(Use);
  for (const auto& [key, followers] : pathsOfKey_)
    bytes += kNode + sizeof key + (key.capacity() > 15 ? key.capacity() : 0) + sizeof followers +
             followers.capacity() * sizeof(Follower);
  return bytes;
}

}  // namespace hopp
