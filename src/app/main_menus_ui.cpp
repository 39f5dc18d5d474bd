/*
 * Builds the two context menus with their captions, keys and starting states, and returns plain
 * pointers to the items. No command is connected here: a caller does that through the returned
 * pointers. Each menu and item is created under the name of its field.
 */
#include "app/main_menus_ui.h"

#include <QWidget>

#include "widgets/named_menus_ui.h"

namespace hopp {

MainMenus BuildMainMenus(QWidget* owner) {
  MainMenus m;
  m.PopupMenu1 = NewNamedMenu(owner, "PopupMenu1");
  m.NReLoad = AddNamedItem(m.PopupMenu1, "NReLoad", "&ReLoad", Qt::Key_F5);
  m.NProperty =
      AddNamedItem(m.PopupMenu1, "NProperty", "&Property", QKeySequence(Qt::CTRL | Qt::Key_P));
  m.NDontHide = AddNamedItem(m.PopupMenu1, "NDontHide", "&Dont Hide", Qt::Key_F6);
  m.NDontHide->setCheckable(true);
  m.NStayOnTop = AddNamedItem(m.PopupMenu1, "NStayOnTop", "&Stay On Top", Qt::Key_F7);
  m.NStayOnTop->setCheckable(true);
  m.NPreView = AddNamedItem(m.PopupMenu1, "NPreView", "Pre&View", Qt::Key_F8);
  m.NPreView->setCheckable(true);
  m.NQuit1 = AddNamedItem(m.PopupMenu1, "NQuit1", "&Quit");
  m.NQuit1->setVisible(false);

  m.PopupMenu2 = NewNamedMenu(owner, "PopupMenu2");
  m.NSendTo = AddNamedSubmenu(m.PopupMenu2, "NSendTo", "&Send To");
  m.NCommand = AddNamedSubmenu(m.PopupMenu2, "NCommand", "Command &Line");
  m.NCommand->addAction("None")->setEnabled(false);
  // A submenu's entry in its parent menu is its menuAction, so this greys out the entry itself.
  // NCommand can still be opened, and shows a single disabled "None".
  m.NSendTo->menuAction()->setEnabled(false);
  m.PopupMenu2->addSeparator();
  m.NOpen = AddNamedItem(m.PopupMenu2, "NOpen", "&Open");
  m.NOpenUpperFolder = AddNamedItem(m.PopupMenu2, "NOpenUpperFolder", "Open &Upper Folder",
                                    QKeySequence(Qt::SHIFT | Qt::Key_Enter));
  m.PopupMenu2->addSeparator();
  m.NFileCopy =
      AddNamedItem(m.PopupMenu2, "NFileCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
  m.NFileCut = AddNamedItem(m.PopupMenu2, "NFileCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X));
  m.PopupMenu2->addSeparator();
  m.NShowAll1 = AddNamedItem(m.PopupMenu2, "NShowAll1", "Show &All");
  m.NCopyFileName = AddNamedItem(m.PopupMenu2, "NCopyFileName", "Copy &FileName");

  // A shortcut works only through a widget that holds its action. Without this, F5 to F8 and
  // Ctrl+P would do nothing in the window while the menu is closed.
  owner->addActions({m.NReLoad, m.NProperty, m.NDontHide, m.NStayOnTop, m.NPreView});
  return m;
}

}  // namespace hopp
