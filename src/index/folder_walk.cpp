#include "index/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "base/long_path.h"
#include "base/unique_fd.h"
#include "index/entry.h"
#include "index/scan_targets.h"

namespace hopp {
namespace {

// An open folder that its sub-folders are opened relative to, so that no path length limits
// the walk; closed when the last of them is open.
class FolderHandle {
 public:
  FolderHandle(UniqueFd fd, std::atomic<int>& held) : fd_(std::move(fd)), held_(held) {}
  ~FolderHandle() { held_.fetch_sub(1, std::memory_order_relaxed); }
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  int Get() const { return fd_.Get(); }

 private:
  UniqueFd fd_;
  std::atomic<int>& held_;
};

struct Task {
  int32_t node;
  std::string path;  // ends with "/"
  dev_t device;
  bool checkFileSystem = false;          // mounted from a device the mount table does not know
  std::shared_ptr<FolderHandle> parent;  // null: opened by its path
  const NamedFolder* named = nullptr;    // set: only these children are listed
};

// A child folder to walk next, with its device so that mount points are noticed.
struct Enter {
  uint32_t child;
  uint32_t nameOffset;  // of its length byte in FolderEntries::names
  dev_t device;
  bool checkFileSystem;
};

// The statfs magic numbers of pseudo file systems, for devices the mount table does not list.
bool IsPseudoFileSystemMagic(unsigned long type) {
  switch (type) {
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

bool IsPseudoFolder(int fd) {
  struct statfs fs {};
  return fstatfs(fd, &fs) == 0 && IsPseudoFileSystemMagic(static_cast<unsigned long>(fs.f_type));
}

int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The folders that are held open for their sub-folders; beyond the bound, sub-folders are
// opened by their paths, so a wide and deep tree cannot exhaust the process's descriptors.
int HeldFolderBound() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 256;
  return static_cast<int>(std::clamp<rlim_t>(limit.rlim_cur / 4, 16, 1024));
}

// A folder's names in the byte order of their bytes, gathered before any of them is looked at.
// The walk records them in that order: its pre-order is then the same on every file system,
// whatever order it lists a folder in, and so is the order of entries of equal time, which
// follows it.
class NameOrder {
 public:
  struct Name {
    const char* text;  // NUL-terminated
    unsigned char type;
    bool walk;
  };
  void Clear() {
    keys_.clear();
    bytes_.clear();
  }
  void Add(std::string_view name, unsigned char type, bool walk) {
    if (name.size() > UINT8_MAX) return;  // beyond NAME_MAX: no such entry
    keys_.push_back({Prefix(name), static_cast<uint32_t>(bytes_.size()),
                     static_cast<uint16_t>(name.size()), type, walk});
    bytes_.append(name).push_back('\0');
  }
  // Calls f(name) for every name added, in order.
  template <typename F>
  void ForEachSorted(F&& f) {
    // Bytes compare as unsigned char, so names that are not UTF-8 sort too; a name never holds
    // NUL, so the zeros that pad a short prefix go before every byte.
    const auto less = [this](const Key& a, const Key& b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      return Rest(a) < Rest(b);
    };
    std::sort(keys_.begin(), keys_.end(), less);
    for (const Key& k : keys_) f(Name{bytes_.data() + k.offset, k.type, k.walk});
  }

 private:
  struct Key {
    uint64_t prefix;  // the first eight bytes, most significant first
    uint32_t offset;
    uint16_t length;
    unsigned char type;
    bool walk;
  };
  std::string_view Rest(const Key& k) const {
    const size_t skip = std::min<size_t>(8, k.length);
    return {bytes_.data() + k.offset + skip, k.length - skip};
  }
  static uint64_t Prefix(std::string_view name) {
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i)
      prefix = (prefix << 8) | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
    return prefix;
  }

  std::vector<Key> keys_;
  std::string bytes_;
};

class FolderLister {
 public:
  FolderLister(const ExclusionList& exclusions, const MountTable& mounts, bool onlyFolders)
      : exclusions_(exclusions), mounts_(mounts), onlyFolders_(onlyFolders) {}

  // Fills `out` with the folder's entries; `enter` receives the children to walk next. The
  // folder stays open (returned) for them.
  UniqueFd List(const Task& task, FolderEntries& out, std::vector<Enter>& enter) {
    UniqueFd fd = Open(task);
    // No access, vanished or replaced by a link: the folder keeps its own entry only.
    if (!fd || (task.checkFileSystem && IsPseudoFolder(fd.Get()))) return {};
    names_.Clear();
    if (task.named) {
      for (const NamedChild& child : task.named->children)
        names_.Add(child.name, DT_UNKNOWN, child.walk);
    } else {
      ReadNames(fd.Get());
    }
    names_.ForEachSorted([&](const NameOrder::Name& name) {
      Record(task, fd.Get(), name.text, name.type, name.walk, out, enter);
    });
    return fd;
  }

 private:
  void ReadNames(int fd) {
    for (;;) {
      const ssize_t n = getdents64(fd, buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* d = reinterpret_cast<const struct dirent64*>(buffer_.data() + at);
        // ".", ".." and hidden names are never recorded: not worth sorting.
        if (d->d_name[0] != '.') names_.Add(d->d_name, d->d_type, true);
        at += d->d_reclen;
      }
    }
  }

  static UniqueFd Open(const Task& task) {
    if (!task.parent) return OpenFolderByPath(task.path);
    const size_t nameStart = task.path.rfind('/', task.path.size() - 2) + 1;
    const std::string name = task.path.substr(nameStart, task.path.size() - 1 - nameStart);
    return UniqueFd(
        openat(task.parent->Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }

  // `walk` false: a folder the walk would enter is recorded only.
  void Record(const Task& task, int fd, const char* cName, unsigned char type, bool walk,
              FolderEntries& out, std::vector<Enter>& enter) {
    const std::string_view name(cName);
    if (name.empty() || name.front() == '.') return;  // ".", ".." and hidden names
    if (name.size() > UINT8_MAX) return;              // beyond NAME_MAX: no such entry
    if (name.find('/') != std::string_view::npos) return;
    if (type != DT_UNKNOWN && type != DT_DIR && type != DT_REG && type != DT_LNK)
      return;  // devices, sockets and pipes count as system entries
    if (onlyFolders_ && type == DT_REG) return;
    struct stat st {};
    if (fstatat(fd, cName, &st, AT_SYMLINK_NOFOLLOW) != 0) return;  // vanished meanwhile

    ListedChild child;
    child.time = Nanoseconds(st.st_mtim);
    if (S_ISDIR(st.st_mode)) {
      child.folder = 1;
    } else if (S_ISLNK(st.st_mode)) {
      struct stat target {};
      child.folder = fstatat(fd, cName, &target, 0) == 0 && S_ISDIR(target.st_mode);
      child.link = 1;
    } else if (S_ISREG(st.st_mode)) {
      child.size = static_cast<uint64_t>(std::clamp<int64_t>(st.st_size, 0, kMaxEntrySize));
      child.readOnly = (st.st_mode & S_IWUSR) ? 0 : 1;
    } else {
      return;
    }
    if (onlyFolders_ && !child.folder) return;

    const auto nameOffset = static_cast<uint32_t>(out.names.size());
    out.Add(child, name);
    if (!child.folder || child.link || !walk) return;  // files and links are never entered
    path_.assign(task.path).append(name);
    if (exclusions_.MatchExclusion(path_)) return;
    bool checkFileSystem = false;
    if (st.st_dev != task.device) {
      const std::string_view type = mounts_.TypeOf(st.st_dev);
      if (IsPseudoFileSystemType(type)) return;
      checkFileSystem = type.empty();
    }
    out.children.back().entered = 1;
    enter.push_back(
        {static_cast<uint32_t>(out.children.size() - 1), nameOffset, st.st_dev, checkFileSystem});
  }

  const ExclusionList& exclusions_;
  const MountTable& mounts_;
  const bool onlyFolders_;
  std::string path_;
  NameOrder names_;
  std::array<char, 64 * 1024> buffer_;
};

// What a worker thread keeps between folders.
struct WorkerScratch {
  explicit WorkerScratch(WalkedTree& tree) : writers(tree) {}
  WalkedTree::Writers writers;
  FolderEntries entries;
  std::vector<Enter> enter;
  std::vector<uint32_t> indexes, nameHandles;
  std::vector<Task> next;
};

class WalkQueue {
 public:
  WalkQueue(WalkedTree& tree, int heldBound) : tree_(tree), heldBound_(heldBound) {}

  void AddTarget(std::string path, dev_t device, const NamedFolder* named) {
    const auto node = static_cast<int32_t>(tree_.nodes.size());
    tree_.nodes.emplace_back();  // parent -1: a target
    tree_.targetNodes.push_back(node);
    tasks_.push_back({node, std::move(path), device, false, nullptr, named});
  }

  // The folder's descriptor, shared by the sub-folders to open, while the bound allows.
  std::shared_ptr<FolderHandle> Hold(UniqueFd fd) {
    if (!fd || held_.fetch_add(1, std::memory_order_relaxed) >= heldBound_) {
      if (fd) held_.fetch_sub(1, std::memory_order_relaxed);
      return nullptr;
    }
    return std::make_shared<FolderHandle>(std::move(fd), held_);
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

  // Stores a finished listing and queues the children it found to enter. Throws (before it
  // changes anything) only when the listing cannot be stored.
  void Finish(const Task& task, UniqueFd folder, WorkerScratch& scratch) {
    const FolderEntries& entries = scratch.entries;
    const std::vector<Enter>& enter = scratch.enter;
    FolderListing stored;
    WalkedTree::Store(entries, scratch.writers, stored);
    std::vector<uint32_t>& indexes = scratch.indexes;
    std::vector<uint32_t>& nameHandles = scratch.nameHandles;
    std::vector<Task>& next = scratch.next;
    indexes.clear();
    nameHandles.clear();
    next.clear();
    std::shared_ptr<FolderHandle> parent = enter.empty() ? nullptr : Hold(std::move(folder));
    // Queued in reverse so that the stack pops them in listing order, which keeps memory low.
    for (auto it = enter.rbegin(); it != enter.rend(); ++it) {
      const std::string_view name(entries.names.data() + it->nameOffset + 1,
                                  static_cast<unsigned char>(entries.names[it->nameOffset]));
      std::string path = task.path;
      path.append(name).push_back('/');
      next.push_back({0, std::move(path), it->device, it->checkFileSystem, parent});
    }
    for (const Enter& e : enter) {
      indexes.push_back(e.child);
      nameHandles.push_back(stored.names + e.nameOffset);
    }
    std::lock_guard lock(mutex_);
    FolderListing& node = tree_.nodes[task.node];
    node.children = stored.children;
    node.records = stored.records;
    node.names = stored.names;
    const auto first = static_cast<int32_t>(tree_.nodes.size());
    if (!enter.empty()) tree_.AddSubFolders(task.node, indexes, nameHandles);
    for (size_t k = 0; k < next.size(); ++k) {
      next[k].node = first + static_cast<int32_t>(next.size() - 1 - k);
      tasks_.push_back(std::move(next[k]));
    }
    tree_.entryCount += entries.children.size();
    --active_;
    if (!tasks_.empty() || active_ == 0) ready_.notify_all();
  }

  // A listing that could not be stored ends the walk; WalkFolders passes the error on.
  void Fail(std::exception_ptr failure) {
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = failure;
    tasks_.clear();
    --active_;
    ready_.notify_all();
  }
  std::exception_ptr Failure() const { return failure_; }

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
  std::exception_ptr failure_;
  std::atomic<int> held_ = 0;
  const int heldBound_;
};

void RunWorker(WalkQueue& queue, WalkedTree& tree, const ExclusionList& exclusions,
               const MountTable& mounts, const WalkOptions& options) {
  auto lister = std::make_unique<FolderLister>(exclusions, mounts, options.onlyFolders);
  auto scratch = std::make_unique<WorkerScratch>(tree);
  Task task;
  while (queue.Pop(task)) {
    scratch->entries.Clear();
    scratch->enter.clear();
    try {
      UniqueFd folder;
      if (options.cancel && options.cancel->load(std::memory_order_relaxed))
        queue.Drop();
      else
        folder = lister->List(task, scratch->entries, scratch->enter);
      task.parent.reset();  // the parent closes as soon as its last sub-folder is open
      queue.Finish(task, std::move(folder), *scratch);
    } catch (...) {
      task.parent.reset();
      queue.Fail(std::current_exception());
    }
  }
}

// A target on a pseudo file system is not walked at all.
bool IsPseudoTarget(const std::string& folder, dev_t device, const MountTable& mounts) {
  const std::string_view type = mounts.TypeOf(device);
  if (!type.empty()) return IsPseudoFileSystemType(type);
  struct statfs fs {};
  return statfs(folder.c_str(), &fs) == 0 &&
         IsPseudoFileSystemMagic(static_cast<unsigned long>(fs.f_type));
}

}  // namespace

void WalkedTree::Store(const FolderEntries& entries, Writers& writers, FolderListing& listing) {
  listing.children = static_cast<uint32_t>(entries.children.size());
  listing.records = writers.records.Append(entries.children.data(),
                                           entries.children.size() * sizeof(ListedChild));
  listing.names = writers.names.Append(entries.names.data(), entries.names.size());
}

void WalkedTree::AddSubFolders(int32_t parent, const std::vector<uint32_t>& indexes,
                               const std::vector<uint32_t>& nameHandles) {
  const auto first = static_cast<int32_t>(nodes.size());
  nodes[static_cast<size_t>(parent)].firstFolder = first;
  nodes[static_cast<size_t>(parent)].folders = static_cast<uint32_t>(indexes.size());
  for (size_t k = 0; k < indexes.size(); ++k) {
    FolderListing& child = nodes.emplace_back();
    child.parent = parent;
    child.indexInParent = indexes[k];
    child.name = nameHandles[k];
  }
}

namespace {

// `named`, when given, holds one entry per target: the children to list there.
WalkedTree Walk(const std::vector<std::string>& targets, const std::vector<NamedFolder>* named,
                const ExclusionList& exclusions, const WalkOptions& options) {
  WalkedTree tree;
  WalkQueue queue(tree, options.maxHeldFolders > 0 ? options.maxHeldFolders : HeldFolderBound());
  const MountTable ownMounts = options.mounts ? MountTable() : MountTable::ReadOwn();
  const MountTable& mounts = options.mounts ? *options.mounts : ownMounts;
  for (size_t t = 0; t < targets.size(); ++t) {
    const std::string& target = targets[t];
    struct stat st {};
    const std::string folder = target.empty() ? "/" : target;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        IsPseudoTarget(folder, st.st_dev, mounts)) {
      tree.targetNodes.push_back(-1);
      continue;
    }
    queue.AddTarget(folder == "/" ? folder : folder + "/", st.st_dev,
                    named ? &(*named)[t] : nullptr);
  }
  unsigned threads = options.threads ? options.threads : std::thread::hardware_concurrency();
  if (threads == 0) threads = 1;
  std::vector<std::thread> workers;
  for (unsigned i = 1; i < threads; ++i)
    workers.emplace_back(RunWorker, std::ref(queue), std::ref(tree), std::cref(exclusions),
                         std::cref(mounts), std::cref(options));
  RunWorker(queue, tree, exclusions, mounts, options);
  for (auto& w : workers) w.join();
  if (queue.Failure()) std::rethrow_exception(queue.Failure());
  return tree;
}

}  // namespace

WalkedTree WalkFolders(const std::vector<std::string>& targets, const ExclusionList& exclusions,
                       const WalkOptions& options) {
  return Walk(targets, nullptr, exclusions, options);
}

WalkedTree WalkNamedChildren(const std::vector<NamedFolder>& folders,
                             const ExclusionList& exclusions, const WalkOptions& options) {
  std::vector<std::string> paths;
  paths.reserve(folders.size());
  for (const NamedFolder& folder : folders) paths.emplace_back(WithoutTrailingSlash(folder.path));
  return Walk(paths, &folders, exclusions, options);
}

}  // namespace hopp
