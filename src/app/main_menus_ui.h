#pragma once
#include <QAction>
#include <QMenu>

namespace hopp {

// The window's own context menu (PopupMenu1) and the result list's (PopupMenu2). Items whose
// commands are not available yet are present and disabled.
struct MainMenus {
  QMenu* PopupMenu1 = nullptr;
  QAction* NReLoad = nullptr;
  QAction* NProperty = nullptr;
  QAction* NDontHide = nullptr;
  QAction* NStayOnTop = nullptr;
  QAction* NPreView = nullptr;
  QAction* NQuit1 = nullptr;  // shown only while no notification area holds the tray's "Quit"

  QMenu* PopupMenu2 = nullptr;
  QMenu* NSendTo = nullptr;
  QMenu* NCommand = nullptr;
  QAction* NOpen = nullptr;
  QAction* NOpenUpperFolder = nullptr;
  QAction* NFileCopy = nullptr;
  QAction* NFileCut = nullptr;
  QAction* NShowAll1 = nullptr;
  QAction* NCopyFileName = nullptr;
};

// Builds both menus owned by `owner`; the shortcut-carrying actions are added to `owner` so that
// their keys work while it has the focus.
MainMenus BuildMainMenus(QWidget* owner);

}  // namespace hopp
