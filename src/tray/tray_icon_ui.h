#pragma once
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

class QMenu;

namespace hopp {

// The notification-area icon (object name "TrayIcon1"): a ready and a busy look with their
// tips, a single left click reported as leftClicked(), a context menu on the right button.
class TrayIcon : public QObject {
  Q_OBJECT

 public:
  static inline const QString kReadyTip = QStringLiteral("Hopp");

  explicit TrayIcon(QObject* parent = nullptr);

  // Puts the icon into the notification area with the tip "Hopp"; the look (busy or ready)
  // stays what SetTrayReady last chose.
  void ShowTrayIcon();
  void HideTrayIcon();
  // false: the busy icon with `busyTip`; true: the program's icon with the tip "Hopp".
  void SetTrayReady(bool ready, const QString& busyTip);
  // Opened by the right button; the menu stays owned by the caller.
  void SetMenu(QMenu* menu);
  // Whether the desktop offers a notification area at all.
  static bool IsAvailable();

  bool IsShown() const { return icon_->isVisible(); }
  bool IsReady() const { return ready_; }
  QString Tip() const { return icon_->toolTip(); }
  QIcon Icon() const { return icon_->icon(); }

 signals:
  // A single click of the left button (a double click is not a second single click).
  void leftClicked();

 private:
  void OnActivated(QSystemTrayIcon::ActivationReason reason);

  QSystemTrayIcon* icon_;
  bool ready_ = true;
};

}  // namespace hopp
