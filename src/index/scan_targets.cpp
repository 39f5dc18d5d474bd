/*
 * Settles which paths a rebuild walks and which it leaves out. PlanScan sorts the lines into
 * targets and exclusions, adds the folders the options ask for, reduces both lists through
 * DropNestedPaths and discards exclusions that match nothing. The comparisons rest on
 * IsSameOrBelow, which looks at the text alone: links and ".." are not resolved.
 */
#include "index/scan_targets.h"

#include <algorithm>

namespace hopp {

const std::vector<std::string>& SystemFolders() {
  static const std::vector<std::string> folders = {"/usr",  "/etc",  "/var",   "/boot",  "/bin",
                                                   "/sbin", "/lib",  "/lib32", "/lib64", "/libx32",
                                                   "/snap", "/proc", "/sys",   "/dev",   "/run"};
  return folders;
}

std::string_view WithoutTrailingSlash(std::string_view path) {
  if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

bool IsSameOrBelow(std::string_view path, std::string_view folder) {
  path = WithoutTrailingSlash(path);
  folder = WithoutTrailingSlash(folder);
  // The root keeps its slash, so the component test below would look for a second slash in "/usr"
  // and wrongly reject it.
  if (folder == "/") return !path.empty() && path.front() == '/';
  if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  // The next character decides: with folder "/usr", "/usr/lib" has a slash there and matches,
  // while "/usrlocal" has an "l" and does not.
  return path.size() == folder.size() || path[folder.size()] == '/';
}

void DropNestedPaths(std::vector<std::string>& paths) {
  std::vector<std::string> kept;
  for (auto& p : paths) {
    const bool nested = std::any_of(kept.begin(), kept.end(),
                                    [&](const std::string& k) { return IsSameOrBelow(p, k); });
    if (nested) continue;
    // A parent that comes later displaces its children already kept: "/a/b", "/c", "/a" ends as
    // "/c", "/a".
    std::erase_if(kept, [&](const std::string& k) { return IsSameOrBelow(k, p); });
    kept.push_back(std::move(p));
  }
  paths = std::move(kept);
}

ScanPlan PlanScan(const std::vector<std::string>& dirList, const ScanOptions& options,
                  SpecialFolders& specialFolders) {
  ScanPlan plan;
  for (const auto& line : dirList) {
    if (line.empty()) continue;
    if (line.front() == '-') {
      std::string_view excluded(line);
      excluded.remove_prefix(1);
      // Strips even a lone slash, unlike WithoutTrailingSlash, so the line "-/" leaves nothing and
      // adds no exclusion.
      if (!excluded.empty() && excluded.back() == '/') excluded.remove_suffix(1);
      if (!excluded.empty()) plan.exclusions.emplace_back(excluded);
    } else {
      plan.targets.emplace_back(WithoutTrailingSlash(line));
    }
  }
  if (options.ScanMyDocument)
    plan.targets.push_back(specialFolders.GetSpecialFolderPath(SpecialFolder::Personal));
  if (options.ScanDeskTop)
    plan.targets.push_back(specialFolders.GetSpecialFolderPath(SpecialFolder::Desktop));
  if (options.IgnoreSystem)
    plan.exclusions.insert(plan.exclusions.end(), SystemFolders().begin(), SystemFolders().end());

  // File systems here are case-sensitive: paths keep their spelling, nothing is lowered.
  DropNestedPaths(plan.targets);
  DropNestedPaths(plan.exclusions);
  // An exclusion above a target goes too: if "/usr/share" is the single target, "/usr" is dropped
  // and the target is still walked.
  std::erase_if(plan.exclusions, [&](const std::string& e) {
    return std::none_of(plan.targets.begin(), plan.targets.end(),
                        [&](const std::string& t) { return IsSameOrBelow(e, t); });
  });
  return plan;
}

}  // namespace hopp
