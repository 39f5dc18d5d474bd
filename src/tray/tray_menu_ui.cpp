#include "tray/tray_menu_ui.h"

#include <QAction>
#include <QMenu>

#include "widgets/named_menus_ui.h"

namespace hopp {

TrayMenu BuildTrayMenu(QWidget* parent) {
  TrayMenu tray;
  tray.PopupTaskBar = NewNamedMenu(parent, "PopupTaskBar");
  tray.NOpen2 = AddNamedItem(tray.PopupTaskBar, "NOpen2", QStringLiteral("&Open"));
  tray.NReLoad2 = AddNamedItem(tray.PopupTaskBar, "NReLoad2", QStringLiteral("&ReLoad"));
  tray.NProperty2 = AddNamedItem(tray.PopupTaskBar, "NProperty2", QStringLiteral("&Property"));
  tray.PopupTaskBar->setToolTipsVisible(true);
  tray.NQuit = AddNamedItem(tray.PopupTaskBar, "NQuit", QStringLiteral("&Quit"));
  tray.N8 = tray.PopupTaskBar->addSeparator();
  tray.N8->setObjectName(QStringLiteral("N8"));
  // Filled by RecentMenus each time the menu opens; disabled while empty.
  tray.NRecentFolder = AddNamedSubmenu(tray.PopupTaskBar, "NRecentFolder", "Recent &Folders");
  tray.NRecentFile = AddNamedSubmenu(tray.PopupTaskBar, "NRecentFile", "Resent F&iles");
  tray.NRecentFolder->menuAction()->setEnabled(false);
  tray.NRecentFile->menuAction()->setEnabled(false);
  return tray;
}

}  // namespace hopp
