/*
 * Fills the Send To submenu and carries out a choice from it. BuildSendToMenu ties each item to a
 * position in sendToPaths_, SendToClick turns that position back into a path and asks for the
 * selected paths only then, and SendToTarget branches on the entry's kind to a launch, a folder
 * copy or a message. A folder copy runs on a worker thread while a local event loop keeps the
 * window alive, and its report is shown once the worker has been joined.
 */
#include "actions/send_to_ui.h"

#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <thread>

#include "actions/folder_copy.h"
#include "actions/list_message_ui.h"
#include "actions/open_shell_qt.h"
#include "actions/send_to.h"
#include "search/icon_source_qt.h"
#include "shell/shortcut.h"

namespace hopp {
namespace {

constexpr int kProgressDelayMs = 400;
// A copy that has ended is noticed up to about this much later, and a press on Cancel is passed on
// with the same delay.
constexpr int kPollMs = 50;

QString Local(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void Report(QWidget* parent, const QString& text) {
  QMessageBox::warning(parent, "Hopp", text);
}

ListMessage CopyReportText(const CopyReport& report, const std::string& folder) {
  std::vector<ListMessage> parts;
  if (report.cancelled) {
    parts.push_back(
        report.copied.empty()
            ? ListMessage{"The copy into " + folder + " was cancelled; nothing was copied.", {}}
            : CappedListMessage(
                  "The copy into " + folder + " was cancelled after these had arrived:",
                  report.copied));
  }
  parts.push_back(CappedListMessage(folder + " already holds these names, so they were not copied:",
                                    report.skipped));
  parts.push_back(CappedListMessage(
      "These are pipes, sockets or devices, which hold no data to copy, so they were left out:",
      report.leftOut));
  std::vector<std::string> failures;
  for (const CopyFailure& failure : report.failures)
    failures.push_back(failure.path + ": " + failure.reason);
  parts.push_back(CappedListMessage("These could not be copied:", failures));
  return JoinListMessages(parts);
}

}  // namespace

SendToMenu::SendToMenu(QMenu* menu, std::function<std::vector<std::string>()> currentPaths,
                       QWidget* dialogParent)
    : QObject(menu),
      menu_(menu),
      currentPaths_(std::move(currentPaths)),
      dialogParent_(dialogParent) {}

void SendToMenu::BuildSendToMenu(const std::string& folder) {
  // Clearing the menu deletes the actions it owns together with their connections, so no old item
  // can use its position on the new list.
  menu_->clear();
  sendToPaths_.clear();
  for (const SendToItem& item : ListSendToFolder(folder)) {
    // Taken before the push_back, so it is the index that this item's path is about to get.
    const size_t position = sendToPaths_.size();
    sendToPaths_.push_back(item.path);
    QAction* action = menu_->addAction(PathIcon(ResolveShortcut(item.path)), Local(item.caption));
    // "&" in a file name is no mnemonic.
    action->setText(Local(item.caption).replace("&", "&&"));
    connect(action, &QAction::triggered, this, [this, position] { SendToClick(position); });
  }
  menu_->menuAction()->setEnabled(!sendToPaths_.empty());
}

void SendToMenu::SendToClick(size_t position) {
  if (position >= sendToPaths_.size()) return;
  SendToTarget(dialogParent_, sendToPaths_[position], currentPaths_());
}

void SendToTarget(QWidget* parent, const std::string& target,
                  const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  switch (ClassifySendToTarget(target)) {
    case SendToKind::Application:
    case SendToKind::Program:
      // The verdict comes later, on the UI thread: the window may be gone by then.
      ShellOpenWithFilesThen(paths, target,
                             [parent = QPointer<QWidget>(parent)](std::string failure) {
                               if (!failure.empty() && parent) Report(parent, Local(failure));
                             });
      return;
    case SendToKind::FolderLink:
      FolderCopyWithProgress(parent, paths, ResolveShortcut(target));
      return;
    case SendToKind::BrokenLink:
      Report(parent, Local(MissingSendToTargetMessage(target)));
      return;
    case SendToKind::NoHandler:
      Report(parent, Local(NoSendToHandlerMessage(target)));
      return;
  }
}

void FolderCopyWithProgress(QWidget* parent, const std::vector<std::string>& paths,
                            const std::string& folder) {
  CopyProgress progress;
  CopyReport report;
  // The worker writes report before it sets done, and this thread reads report only after the
  // join, so the report needs no lock.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    report = CopyIntoFolder(paths, folder, progress);
    done = true;
  });
  {
    // The dialog counts in KiB, so that a copy of many gigabytes fits its int range.
    const uint64_t total = CopySize(paths);
    // The + 1 keeps the maximum above 0, which Qt would show as a busy indicator without an end. A
    // copy of 1 MiB gives 1048576 / 1024 + 1 = 1025.
    const int maximum = static_cast<int>(std::min<uint64_t>(total / 1024 + 1, INT32_MAX));
    QProgressDialog dialog(QString("Copying into %1 ...").arg(Local(folder)), "Cancel", 0, maximum,
                           parent);
    dialog.setWindowTitle("Hopp");
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(kProgressDelayMs);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (done) {
        loop.quit();
        return;
      }
      if (dialog.wasCanceled()) {
        // This only asks the worker to stop. The loop runs on until done is set, so the report
        // covers what had been copied by then.
        progress.cancel = true;
        return;  // a value set now would show the dialog again
      }
      // Stops one short of the maximum, at 1024 of 1025 for 1 MiB, so the bar is not full while
      // the worker still runs.
      dialog.setValue(static_cast<int>(std::min<uint64_t>(progress.bytesDone / 1024, maximum - 1)));
    });
    poll.start(kPollMs);
    loop.exec();
  }
  // The worker holds references to the locals of this function, so it must have ended before they
  // are read or go out of scope.
  worker.join();
  ShowListMessage(parent, CopyReportText(report, folder));
}

}  // namespace hopp
