#pragma once

class QAction;
class QMenu;
class QWidget;

namespace hopp {

// The tray icon's menu, PopupTaskBar: Open, ReLoad, Property, Quit, a separator, then the
// Recent Folders and Resent Files submenus. Every item carries its object name (NOpen2 ...) so
// that a language file can replace its caption. The window connects the actions.
struct TrayMenu {
  QMenu* PopupTaskBar = nullptr;
  QAction* NOpen2 = nullptr;
  QAction* NReLoad2 = nullptr;
  QAction* NProperty2 = nullptr;  // disabled until the options dialog exists
  QAction* NQuit = nullptr;
  QAction* N8 = nullptr;  // the separator
  // The submenus; their menuAction() carries the same object name. Disabled while empty.
  QMenu* NRecentFolder = nullptr;
  QMenu* NRecentFile = nullptr;
};

// Builds the menu as a child of `parent`, which owns it.
TrayMenu BuildTrayMenu(QWidget* parent);

}  // namespace hopp
