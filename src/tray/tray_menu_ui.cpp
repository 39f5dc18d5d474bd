#include "tray/tray_menu_ui.h"

#include <QAction>
#include <QMenu>

namespace hopp {
namespace {

QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QLatin1String(name));
  return action;
}

QMenu* AddSubmenu(QMenu* menu, const char* name, const QString& caption) {
  QMenu* submenu = menu->addMenu(caption);
  submenu->setObjectName(QLatin1String(name));
  submenu->menuAction()->setObjectName(QLatin1String(name));
  submenu->setSeparatorsCollapsible(false);
  submenu->menuAction()->setEnabled(false);
  return submenu;
}

}  // namespace

TrayMenu BuildTrayMenu(QWidget* parent) {
  TrayMenu tray;
  tray.PopupTaskBar = new QMenu(parent);
  tray.PopupTaskBar->setObjectName(QStringLiteral("PopupTaskBar"));
  tray.PopupTaskBar->setSeparatorsCollapsible(false);
  tray.NOpen2 = AddItem(tray.PopupTaskBar, "NOpen2", QStringLiteral("Open"));
  tray.NReLoad2 = AddItem(tray.PopupTaskBar, "NReLoad2", QStringLiteral("ReLoad"));
  tray.NProperty2 = AddItem(tray.PopupTaskBar, "NProperty2", QStringLiteral("Property"));
  tray.NProperty2->setEnabled(false);
  tray.NQuit = AddItem(tray.PopupTaskBar, "NQuit", QStringLiteral("Quit"));
  tray.N8 = tray.PopupTaskBar->addSeparator();
  tray.N8->setObjectName(QStringLiteral("N8"));
  tray.NRecentFolder = AddSubmenu(tray.PopupTaskBar, "NRecentFolder", "Recent Folders");
  tray.NRecentFile = AddSubmenu(tray.PopupTaskBar, "NRecentFile", "Resent Files");
  return tray;
}

}  // namespace hopp
