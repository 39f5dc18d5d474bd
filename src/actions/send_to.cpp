/*
 * Keeps the Send To folder and judges its entries. EnsureSendToFolder makes the folder and seeds
 * it with links, ListSendToFolder turns its entries into captioned items, and ClassifySendToTarget
 * decides what one entry can do with files. The two message functions word the refusals for the
 * NoHandler and BrokenLink kinds. Nothing is kept between calls, so an entry may have changed or
 * gone between being listed and being classified.
 */
#include "actions/send_to.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/errors.h"
#include "base/text_case.h"
#include "shell/desktop_entry.h"
#include "shell/file_head.h"

namespace hopp {
namespace {

std::string BaseName(const std::string& path) {
  // Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the whole text is the name. A path
  // that ends in "/" gives an empty name.
  return path.substr(path.rfind('/') + 1);
}

bool IsListed(const std::string& folder, const std::string& name) {
  if (name.empty() || name.front() == '.') return false;
  struct stat st;
  // lstat keeps a link whose target is gone in the list, so that choosing it can explain what is
  // missing.
  if (lstat((folder + "/" + name).c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode);
}

void LinkSpecialFolder(SpecialFolders& folders, SpecialFolder which, const std::string& sendTo) {
  std::string target;
  try {
    target = folders.GetSpecialFolderPath(which);
  } catch (const UserError&) {
    return;  // no such folder here: no link to it
  }
  const std::string name = BaseName(target);
  if (name.empty()) return;
  // A link to nothing would only fail when chosen.
  struct stat st;
  if (stat(target.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  // A failure is no fault: EEXIST when Desktop and Documents are one folder.
  if (symlink(target.c_str(), (sendTo + "/" + name).c_str()) != 0) return;
}

// Makes missing parents first: for "/a/b/c" with only "/a" present, the inner call makes "/a/b"
// and the outer one "c". The test slash > 0 ends the recursion below the root.
bool MakeFolders(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    struct stat st;
    const std::string parent = path.substr(0, slash);
    if (stat(parent.c_str(), &st) != 0 && !MakeFolders(parent)) return false;
  }
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

std::string SendToCaption(std::string_view name) {
  // A dot in front is part of the name, so ".profile" stays whole, while "a.tar.gz" loses only
  // ".gz".
  const size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

std::vector<SendToItem> ListSendToFolder(const std::string& folder) {
  std::vector<SendToItem> items;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return items;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (IsListed(folder, name)) items.push_back({folder + "/" + name, SendToCaption(name)});
  }
  std::sort(items.begin(), items.end(), [](const SendToItem& a, const SendToItem& b) {
    const std::string la = LowerCase(a.caption), lb = LowerCase(b.caption);
    // Captions that differ only in case or extension fall back to the path, which keeps their
    // order the same at each listing.
    return la != lb ? la < lb : a.path < b.path;
  });
  return items;
}

std::string EnsureSendToFolder(SpecialFolders& folders) {
  const std::string sendTo = folders.GetSpecialFolderPath(SpecialFolder::SendTo);
  struct stat st;
  if (lstat(sendTo.c_str(), &st) == 0) return sendTo;
  if (!MakeFolders(sendTo))
    throw UserError("The Send To folder " + sendTo + " cannot be made: " + std::strerror(errno));
  LinkSpecialFolder(folders, SpecialFolder::DesktopDirectory, sendTo);
  LinkSpecialFolder(folders, SpecialFolder::Personal, sendTo);
  return sendTo;
}

SendToKind ClassifySendToTarget(const std::string& path) {
  struct stat own, target;
  if (lstat(path.c_str(), &own) != 0) return SendToKind::NoHandler;
  // Only a link that ends in ENOENT is broken; a loop or a denied folder on the way counts as
  // NoHandler.
  if (stat(path.c_str(), &target) != 0)
    return S_ISLNK(own.st_mode) && errno == ENOENT ? SendToKind::BrokenLink : SendToKind::NoHandler;
  if (S_ISDIR(target.st_mode))
    return S_ISLNK(own.st_mode) ? SendToKind::FolderLink : SendToKind::NoHandler;
  // A link to a desktop entry is known by its target's name.
  std::string resolved = path;
  if (S_ISLNK(own.st_mode)) {
    std::unique_ptr<char, void (*)(void*)> real(realpath(path.c_str(), nullptr), free);
    if (real) resolved = real.get();
  }
  if (HasDesktopEntryExtension(resolved)) {
    const std::optional<DesktopEntry> entry = ReadDesktopEntry(resolved);
    // Returns before the program test, so a desktop entry is judged by its Type even when its
    // execute bit is set.
    return entry && entry->type == "Application" ? SendToKind::Application : SendToKind::NoHandler;
  }
  return IsProgramFile(path) ? SendToKind::Program : SendToKind::NoHandler;
}

std::string NoSendToHandlerMessage(const std::string& path) {
  return "\"" + BaseName(path) +
         "\" cannot take files: Send To hands files to desktop entries of applications, to "
         "programs and to links to folders.";
}

std::string MissingSendToTargetMessage(const std::string& path) {
  std::string target(4096, '\0');
  const ssize_t n = readlink(path.c_str(), target.data(), target.size());
  // readlink writes no closing NUL, so its count sets the length; a failure leaves the target
  // empty.
  target.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return "\"" + BaseName(path) + "\" leads to " + target +
         ", which is missing: make that folder, or remove \"" + BaseName(path) +
         "\" from the Send To folder.";
}

}  // namespace hopp
