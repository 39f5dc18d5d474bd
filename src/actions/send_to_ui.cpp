#include "actions/send_to_ui.h"

#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <thread>

#include "actions/folder_copy.h"
#include "actions/open_shell_qt.h"
#include "actions/send_to.h"
#include "search/icon_source_qt.h"
#include "shell/shortcut.h"

namespace hopp {
namespace {

constexpr int kProgressDelayMs = 400;
constexpr int kPollMs = 50;
constexpr size_t kNamesShown = 10;

QString Local(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void Report(QWidget* parent, const QString& text) {
  QMessageBox::warning(parent, "Hopp", text);
}

QString NameList(const std::vector<std::string>& paths) {
  QString text;
  for (size_t i = 0; i < paths.size() && i < kNamesShown; ++i) text += "\n" + Local(paths[i]);
  if (paths.size() > kNamesShown)
    text += QString("\n(and %1 more)").arg(paths.size() - kNamesShown);
  return text;
}

QString CopyReportText(const CopyReport& report, const std::string& folder) {
  QStringList parts;
  if (report.cancelled) {
    parts
        << (report.copied.empty()
                ? QString("The copy into %1 was cancelled; nothing was copied.").arg(Local(folder))
                : QString("The copy into %1 was cancelled after these had arrived:%2")
                      .arg(Local(folder), NameList(report.copied)));
  }
  if (!report.skipped.empty())
    parts << QString("%1 already holds these names, so they were not copied:%2")
                 .arg(Local(folder), NameList(report.skipped));
  if (!report.leftOut.empty())
    parts << QString(
                 "These are pipes, sockets or devices, which hold no data to copy, so they "
                 "were left out:%1")
                 .arg(NameList(report.leftOut));
  if (!report.failures.empty()) {
    QString failures = "These could not be copied:";
    for (size_t i = 0; i < report.failures.size() && i < kNamesShown; ++i)
      failures += "\n" + Local(report.failures[i].path) + ": " +
                  QString::fromStdString(report.failures[i].reason);
    parts << failures;
  }
  return parts.join("\n\n");
}

}  // namespace

SendToMenu::SendToMenu(QMenu* menu, std::function<std::vector<std::string>()> currentPaths,
                       QWidget* dialogParent)
    : QObject(menu),
      menu_(menu),
      currentPaths_(std::move(currentPaths)),
      dialogParent_(dialogParent) {}

void SendToMenu::BuildSendToMenu(const std::string& folder) {
  menu_->clear();
  sendToPaths_.clear();
  for (const SendToItem& item : ListSendToFolder(folder)) {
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
  std::atomic<bool> done{false};
  std::thread worker([&] {
    report = CopyIntoFolder(paths, folder, progress);
    done = true;
  });
  {
    // The dialog counts in KiB, so that a copy of many gigabytes fits its int range.
    const uint64_t total = CopySize(paths);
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
        progress.cancel = true;
        return;  // a value set now would show the dialog again
      }
      dialog.setValue(static_cast<int>(std::min<uint64_t>(progress.bytesDone / 1024, maximum - 1)));
    });
    poll.start(kPollMs);
    loop.exec();
  }
  worker.join();
  const QString text = CopyReportText(report, folder);
  if (!text.isEmpty()) Report(parent, text);
}

}  // namespace hopp
