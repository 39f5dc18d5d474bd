#include "tray/tray_icon_ui.h"

#include <QMenu>

#include "tray/tray_icons_ui.h"

namespace hopp {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), icon_(new QSystemTrayIcon(this)) {
  setObjectName(QStringLiteral("TrayIcon1"));
  icon_->setIcon(HoppIcon());
  connect(icon_, &QSystemTrayIcon::activated, this, &TrayIcon::OnActivated);
}

void TrayIcon::ShowTrayIcon() {
  icon_->setToolTip(kReadyTip);
  icon_->show();
}

void TrayIcon::HideTrayIcon() {
  icon_->hide();
}

void TrayIcon::SetTrayReady(bool ready, const QString& busyTip) {
  ready_ = ready;
  icon_->setIcon(ready ? HoppIcon() : HoppBusyIcon());
  icon_->setToolTip(ready ? kReadyTip : busyTip);
}

void TrayIcon::SetMenu(QMenu* menu) {
  icon_->setContextMenu(menu);
}

bool TrayIcon::IsAvailable() {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

// Qt reports a single left click as Trigger and the second press of a double click as
// DoubleClick; only the single click shows the window. The right button's menu is Qt's job.
void TrayIcon::OnActivated(QSystemTrayIcon::ActivationReason reason) {
  if (reason == QSystemTrayIcon::Trigger) emit leftClicked();
}

}  // namespace hopp
