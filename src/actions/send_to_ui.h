#pragma once
#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace hopp {

// The "Send To" submenu: one item per entry of the Send To folder, each with the icon of what
// it resolves to; choosing one hands the current paths to that entry (SendToTarget).
class SendToMenu : public QObject {
  Q_OBJECT
 public:
  // `currentPaths` gives what the window has selected; `dialogParent` carries the messages.
  SendToMenu(QMenu* menu, std::function<std::vector<std::string>()> currentPaths,
             QWidget* dialogParent);

  // Fills the submenu from `folder` (read once: later changes show after a restart). An empty
  // folder leaves the submenu empty and disabled.
  void BuildSendToMenu(const std::string& folder);
  const std::vector<std::string>& SendToPaths() const { return sendToPaths_; }

  // The item at `position` was chosen.
  void SendToClick(size_t position);

 private:
  QMenu* menu_;
  std::function<std::vector<std::string>()> currentPaths_;
  QWidget* dialogParent_;
  std::vector<std::string> sendToPaths_;
};

// Hands `paths` to the Send To entry `target` by its kind: a desktop entry launches its
// application with them, a program gets them as arguments, a link to a folder copies them into
// that folder (FolderCopyWithProgress); anything else reports that it cannot take files.
// Problems are shown in message boxes over `parent`. Nothing happens without paths.
void SendToTarget(QWidget* parent, const std::string& target,
                  const std::vector<std::string>& paths);

// Copies `paths` into `folder` on a worker thread; a progress dialog that can cancel shows when
// it takes longer than a moment. Names already there, failures and a cancel are reported.
void FolderCopyWithProgress(QWidget* parent, const std::vector<std::string>& paths,
                            const std::string& folder);

}  // namespace hopp
