// THoppMain: opening the selected hits and their folders.
#include <QPointer>

#include "actions/folder_reveal_qt.h"
#include "actions/hit_path.h"
#include "actions/list_message_ui.h"
#include "actions/open_actions.h"
#include "actions/open_question_ui.h"
#include "actions/open_shell_qt.h"
#include "app/hopp_main_ui.h"
#include "search/result_list_view_ui.h"

namespace hopp {
namespace {

// Answers come back on the UI thread, later; they reach the batch only while the window,
// which owns the recent documents, lives.
class WindowPathOpener : public PathOpener {
 public:
  explicit WindowPathOpener(QObject* window, PathOpener& opener)
      : window_(window), opener_(opener) {}
  void Open(const std::string& path, Done done) override {
    // The callback holds its own copies of the guarded pointer and of done, not this wrapper, so
    // the wrapper may be a local that ends before the answer comes.
    opener_.Open(path, [window = window_, done = std::move(done)](std::string failure) {
      if (window) done(std::move(failure));
    });
  }

 private:
  QPointer<QObject> window_;
  PathOpener& opener_;
};

// The same guard for showing folders, where the answer is a list of failures for the paths handed
// over together.
class WindowItemRevealer : public ItemRevealer {
 public:
  explicit WindowItemRevealer(QObject* window, ItemRevealer& revealer)
      : window_(window), revealer_(revealer) {}
  void Reveal(const std::vector<std::string>& paths, Done done) override {
    revealer_.Reveal(paths,
                     [window = window_, done = std::move(done)](std::vector<std::string> failures) {
                       if (window) done(std::move(failures));
                     });
  }

 private:
  QPointer<QObject> window_;
  ItemRevealer& revealer_;
};

// At file level so that they outlast the wrappers, which are locals of the click handlers and
// refer to them.
ShellPathOpener shellOpener;
FolderRevealer folderRevealer;

}  // namespace

std::vector<std::string> THoppMain::SelectedPaths() const {
  // With the focus in neither list, as in the search box, CurrentSelection names nothing; the
  // result list's rows are used then.
  if (CurrentFocus() == ActionFocus::LocationList) return CurrentPaths(CurrentSelection());
  std::vector<size_t> rows;
  for (int row : list_->SelectedRowsTopFirst()) rows.push_back(static_cast<size_t>(row));
  // Rows count from the top of the page, so the page's start goes along: with a start of 200, row
  // 3 stands for hit 203.
  return SelectedHitPaths(session_.Index(), session_.Hits(),
                          static_cast<size_t>(session_.Page().first), rows);
}

void THoppMain::NOpenClick() {
  if (list_->IsEditingName()) return;
  const std::vector<std::string> paths = SelectedPaths();
  // The paths are already copied, so a selection that changes during the question does not change
  // what is opened. A refusal ends here, before anything is opened.
  if (!GoAheadAfter(this, OpenManyQuestion(paths.size()))) return;
  WindowPathOpener opener(this, shellOpener);
  OpenPaths(paths, opener, recentDocs_,
            [this](std::vector<std::string> failures) { ReportOpenFailures(failures); });
}

void THoppMain::NOpenUpperFolderClick() {
  if (list_->IsEditingName()) return;
  const std::vector<std::string> paths = SelectedPaths();
  if (!GoAheadAfter(this, OpenManyQuestion(paths.size()))) return;
  WindowItemRevealer revealer(this, folderRevealer);
  OpenUpperFolders(paths, revealer, recentDocs_,
                   [this](std::vector<std::string> failures) { ReportOpenFailures(failures); });
}

void THoppMain::OpenRecentItem(const std::string& path) {
  WindowPathOpener opener(this, shellOpener);
  OpenPaths({path}, opener, recentDocs_,
            [this](std::vector<std::string> failures) { ReportOpenFailures(failures); });
}

void THoppMain::ReportOpenFailures(const std::vector<std::string>& messages) {
  // A hidden window is not used as the message's parent, as when a recent item is opened from the
  // tray.
  ShowListMessage(isVisible() ? this : nullptr, CappedListMessage("", messages));
}

}  // namespace hopp
