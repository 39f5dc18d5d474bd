#include "index/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/text_case.h"
#include "index/entry.h"

namespace hopp {
namespace {

struct Task {
  int32_t node;
  std::string path;  // ends with "/"
  dev_t device;
};

// A child folder to walk next, with its device so that mount points are noticed.
struct Enter {
  uint32_t child;
  dev_t device;
};

bool IsPseudoFileSystem(const std::string& path) {
  struct statfs fs {};
  if (statfs(path.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x9fa0:      // proc
    case 0x62656572:  // sysfs
    case 0x1cd1:      // devpts
    case 0x27e0eb:    // cgroup
    case 0x63677270:  // cgroup2
    case 0x73636673:  // securityfs
    case 0x64626720:  // debugfs
    case 0x74726163:  // tracefs
    case 0x6165676c:  // pstore
    case 0xcafe4a11:  // bpf
    case 0x62656570:  // configfs
    case 0x65735543:  // fusectl
    case 0x19800202:  // mqueue
    case 0x958458f6:  // hugetlbfs
    case 0x42494e4d:  // binfmt_misc
    case 0xde5e81e4:  // efivarfs
    case 0xf97cff8c:  // selinuxfs
    case 0x0187:      // autofs: entering it would mount
    case 0x6e736673:  // nsfs
    case 0x67596969:  // rpc_pipefs
      return true;
    default:
      return false;
  }
}

bool NeedsLowering(std::string_view name) {
  for (unsigned char c : name)
    if (c >= 0x80 || (c >= 'A' && c <= 'Z')) return true;
  return false;
}

int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

class FolderLister {
 public:
  FolderLister(const ExclusionList& exclusions, bool onlyFolders)
      : exclusions_(exclusions), onlyFolders_(onlyFolders) {}

  // Fills `out` with the folder's entries; `enter` receives the children to walk next.
  void List(const Task& task, FolderListing& out, std::vector<Enter>& enter) {
    const int fd = open(task.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // no access, vanished or too long: the folder keeps its own entry only
    DIR* dir = fdopendir(fd);
    if (!dir) {
      close(fd);
      return;
    }
    while (const dirent* d = readdir(dir)) Record(task, fd, *d, out, enter);
    closedir(dir);
  }

 private:
  void Record(const Task& task, int fd, const dirent& d, FolderListing& out,
              std::vector<Enter>& enter) {
    const std::string_view name(d.d_name);
    if (name.empty() || name.front() == '.') return;  // ".", ".." and hidden names
    if (d.d_type != DT_UNKNOWN && d.d_type != DT_DIR && d.d_type != DT_REG && d.d_type != DT_LNK)
      return;  // devices, sockets and pipes count as system entries
    if (onlyFolders_ && d.d_type == DT_REG) return;
    struct stat st {};
    if (fstatat(fd, d.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;  // vanished meanwhile

    ListedChild child;
    child.time = Nanoseconds(st.st_mtim);
    if (S_ISDIR(st.st_mode)) {
      child.attr = kAttrFolder;
    } else if (S_ISLNK(st.st_mode)) {
      struct stat target {};
      const bool toFolder = fstatat(fd, d.d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
      child.attr = kAttrLink | (toFolder ? kAttrFolder : 0);
    } else if (S_ISREG(st.st_mode)) {
      child.size = st.st_size;
      child.attr = (st.st_mode & S_IWUSR) ? 0 : kAttrReadOnly;
    } else {
      return;
    }
    if (onlyFolders_ && !(child.attr & kAttrFolder)) return;

    child.nameOffset = static_cast<uint32_t>(out.names.size());
    child.nameLength = static_cast<uint16_t>(name.size());
    out.names.append(name);
    if (NeedsLowering(name)) {
      const size_t before = out.names.size();
      AppendLowerCase(out.names, name);
      const std::string_view lowered(out.names.data() + before, out.names.size() - before);
      if (lowered == name)
        out.names.resize(before);
      else
        child.lowerLength = static_cast<uint16_t>(lowered.size());
    }
    out.children.push_back(child);

    if (child.attr != kAttrFolder) return;  // files and links are never entered
    std::string path = task.path;
    path.append(name);
    if (exclusions_.MatchExclusion(path)) return;
    if (st.st_dev != task.device && IsPseudoFileSystem(path)) return;
    enter.push_back({static_cast<uint32_t>(out.children.size() - 1), st.st_dev});
  }

  const ExclusionList& exclusions_;
  const bool onlyFolders_;
};

class WalkQueue {
 public:
  explicit WalkQueue(WalkedTree& tree) : tree_(tree) {}

  void AddTarget(std::string path, dev_t device) {
    const auto node = static_cast<int32_t>(tree_.nodes.size());
    tree_.nodes.emplace_back();
    tree_.targetNodes.push_back(node);
    tasks_.push_back({node, std::move(path), device});
  }

  bool Pop(Task& task) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !tasks_.empty() || active_ == 0; });
    if (tasks_.empty()) return false;
    task = std::move(tasks_.back());
    tasks_.pop_back();
    ++active_;
    return true;
  }

  // Stores a finished listing and queues the children it found to enter.
  void Finish(const Task& task, std::unique_ptr<FolderListing> listing,
              const std::vector<Enter>& enter) {
    std::lock_guard lock(mutex_);
    // Queued in reverse so that the stack pops them in listing order, which keeps memory low.
    for (auto it = enter.rbegin(); it != enter.rend(); ++it) {
      ListedChild& child = listing->children[it->child];
      child.folderNode = static_cast<int32_t>(tree_.nodes.size());
      tree_.nodes.emplace_back();
      std::string path = task.path;
      path.append(listing->Name(child));
      path.push_back('/');
      tasks_.push_back({child.folderNode, std::move(path), it->device});
    }
    tree_.entryCount += listing->children.size();
    tree_.nodes[task.node] = std::move(listing);
    --active_;
    if (!tasks_.empty() || active_ == 0) ready_.notify_all();
  }

  void Drop() {
    std::lock_guard lock(mutex_);
    tasks_.clear();
  }

 private:
  WalkedTree& tree_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Task> tasks_;
  size_t active_ = 0;
};

void RunWorker(WalkQueue& queue, const ExclusionList& exclusions, const WalkOptions& options) {
  FolderLister lister(exclusions, options.onlyFolders);
  std::vector<Enter> enter;
  Task task;
  while (queue.Pop(task)) {
    auto listing = std::make_unique<FolderListing>();
    enter.clear();
    if (options.cancel && options.cancel->load(std::memory_order_relaxed))
      queue.Drop();
    else
      lister.List(task, *listing, enter);
    queue.Finish(task, std::move(listing), enter);
  }
}

}  // namespace

WalkedTree WalkFolders(const std::vector<std::string>& targets, const ExclusionList& exclusions,
                       const WalkOptions& options) {
  WalkedTree tree;
  WalkQueue queue(tree);
  for (const auto& target : targets) {
    struct stat st {};
    const std::string folder = target.empty() ? "/" : target;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || IsPseudoFileSystem(folder)) {
      tree.targetNodes.push_back(-1);
      continue;
    }
    queue.AddTarget(folder == "/" ? folder : folder + "/", st.st_dev);
  }
  unsigned threads = options.threads ? options.threads : std::thread::hardware_concurrency();
  if (threads == 0) threads = 1;
  std::vector<std::thread> workers;
  for (unsigned i = 1; i < threads; ++i)
    workers.emplace_back(RunWorker, std::ref(queue), std::cref(exclusions), std::cref(options));
  RunWorker(queue, exclusions, options);
  for (auto& w : workers) w.join();
  return tree;
}

}  // namespace hopp
