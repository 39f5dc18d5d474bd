#include "app/main_menus_ui.h"

#include <QWidget>

namespace hopp {
namespace {

QAction* Item(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key = {}) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  if (!key.isEmpty()) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
  }
  return action;
}

QMenu* SubMenu(QMenu* menu, const char* name, const QString& caption) {
  QMenu* sub = menu->addMenu(caption);
  sub->setObjectName(name);
  sub->menuAction()->setObjectName(name);
  return sub;
}

}  // namespace

MainMenus BuildMainMenus(QWidget* owner) {
  MainMenus m;
  m.PopupMenu1 = new QMenu(owner);
  m.PopupMenu1->setObjectName("PopupMenu1");
  m.NReLoad = Item(m.PopupMenu1, "NReLoad", "ReLoad", Qt::Key_F5);
  m.NProperty = Item(m.PopupMenu1, "NProperty", "Property", QKeySequence(Qt::CTRL | Qt::Key_P));
  m.NDontHide = Item(m.PopupMenu1, "NDontHide", "Dont Hide", Qt::Key_F6);
  m.NDontHide->setCheckable(true);
  m.NStayOnTop = Item(m.PopupMenu1, "NStayOnTop", "Stay On Top", Qt::Key_F7);
  m.NStayOnTop->setCheckable(true);
  m.NPreView = Item(m.PopupMenu1, "NPreView", "PreView", Qt::Key_F8);
  m.NProperty->setEnabled(false);  // the options dialog is not built yet
  m.NPreView->setEnabled(false);   // nor the preview pane

  m.PopupMenu2 = new QMenu(owner);
  m.PopupMenu2->setObjectName("PopupMenu2");
  m.NSendTo = SubMenu(m.PopupMenu2, "NSendTo", "Send To");
  m.NCommand = SubMenu(m.PopupMenu2, "NCommand", "Command Line");
  m.NCommand->addAction("None")->setEnabled(false);
  m.NSendTo->menuAction()->setEnabled(false);
  m.NCommand->menuAction()->setEnabled(false);
  m.PopupMenu2->addSeparator();
  m.NOpen = Item(m.PopupMenu2, "NOpen", "Open");
  m.NOpenUpperFolder = Item(m.PopupMenu2, "NOpenUpperFolder", "Open Upper Folder",
                            QKeySequence(Qt::SHIFT | Qt::Key_Return));
  m.PopupMenu2->addSeparator();
  m.NFileCopy = Item(m.PopupMenu2, "NFileCopy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C));
  m.NFileCut = Item(m.PopupMenu2, "NFileCut", "Cut", QKeySequence(Qt::CTRL | Qt::Key_X));
  m.NFileCopy->setEnabled(false);  // clipboard actions are not built yet
  m.NFileCut->setEnabled(false);
  m.PopupMenu2->addSeparator();
  m.NShowAll1 = Item(m.PopupMenu2, "NShowAll1", "Show All");
  m.NCopyFileName = Item(m.PopupMenu2, "NCopyFileName", "Copy FileName");
  m.NCopyFileName->setEnabled(false);

  owner->addActions({m.NReLoad, m.NProperty, m.NDontHide, m.NStayOnTop, m.NPreView});
  return m;
}

}  // namespace hopp
