/*
 * Opens paths, or shows them in their folders, and turns the answers into one report. OpenPaths
 * gathers separate answers in a shared OpenBatch, which finishes when its count of waiting answers
 * reaches zero; OpenUpperFolders gets all answers in one callback. In both, successes join the
 * recent documents before the report goes out, so a failure to record one is reported too.
 */
#include "actions/open_actions.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "actions/hit_path.h"
#include "base/errors.h"

namespace hopp {
namespace {

// The answers of one "Open", gathered until the last path has answered.
struct OpenBatch {
  std::vector<std::string> paths;        // what is opened
  std::vector<std::string> recentPaths;  // what joins the recent documents, path by path
  std::vector<std::optional<std::string>> failures;  // per path; nullopt: not answered yet
  size_t waiting = 0;
  RecentDocuments* recent = nullptr;
  OpenReport report;

  void Answer(size_t index, std::string failure) {
    if (failures[index]) return;  // an opener that answers twice is heard once
    failures[index] = std::move(failure);
    if (--waiting == 0) Finish();
  }

  void Finish() {
    std::vector<std::string> messages;
    for (size_t i = 0; i < paths.size(); ++i) {
      // Each entry holds a value by now, since `waiting` reaches zero only after every path has
      // answered.
      if (!failures[i]->empty()) {
        messages.push_back(std::move(*failures[i]));
        continue;
      }
      try {
        recent->AddToRecentDocs(recentPaths[i]);
      } catch (const UserError& error) {
        messages.emplace_back(error.what());
      }
    }
    report(std::move(messages));
  }
};

void OpenEach(const std::vector<std::string>& paths, std::vector<std::string> recentPaths,
              PathOpener& opener, RecentDocuments& recent, OpenReport report) {
  auto batch = std::make_shared<OpenBatch>();
  batch->paths = paths;
  batch->recentPaths = std::move(recentPaths);
  batch->failures.resize(paths.size());
  batch->waiting = paths.size() + 1;  // and this loop, so that no early answer finishes it
  batch->recent = &recent;
  batch->report = std::move(report);
  for (size_t i = 0; i < paths.size(); ++i) {
    // The callback shares ownership of the batch, which thus outlives this function; `recent` is
    // only pointed to and must last until the final answer.
    opener.Open(paths[i],
                [batch, i](std::string failure) { batch->Answer(i, std::move(failure)); });
  }
  // Gives up the loop's own share. This finishes the batch when every answer came during the loop,
  // or when there were no paths.
  if (--batch->waiting == 0) batch->Finish();
}

}  // namespace

void OpenPaths(const std::vector<std::string>& paths, PathOpener& opener, RecentDocuments& recent,
               OpenReport report) {
  OpenEach(paths, paths, opener, recent, std::move(report));
}

void OpenUpperFolders(const std::vector<std::string>& paths, ItemRevealer& revealer,
                      RecentDocuments& recent, OpenReport report) {
  if (paths.empty()) return report({});
  // The callback may run after this function returns, so it holds its own copy of the paths, but
  // only a reference to `recent`.
  revealer.Reveal(
      paths, [paths, &recent, report = std::move(report)](std::vector<std::string> failures) {
        std::vector<std::string> messages;
        std::vector<std::string> shown;
        for (size_t i = 0; i < paths.size() && i < failures.size(); ++i) {
          std::vector<std::string>& into = failures[i].empty() ? shown : messages;
          std::string item = failures[i].empty() ? UpperFolder(paths[i]) : std::move(failures[i]);
          // Two shown paths with the same upper folder add it once; the linear search keeps path
          // order.
          if (std::find(into.begin(), into.end(), item) == into.end())
            into.push_back(std::move(item));
        }
        for (const std::string& folder : shown) {
          try {
            recent.AddToRecentDocs(folder);
          } catch (const UserError& error) {
            messages.emplace_back(error.what());
          }
        }
        report(std::move(messages));
      });
}

}  // namespace hopp
