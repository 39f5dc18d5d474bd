/*
 * Creates menus, items and submenus with their object names set at once.
 */
#include "widgets/named_menus_ui.h"

namespace hopp {

QMenu* NewNamedMenu(QWidget* parent, const char* name) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QLatin1String(name));
  menu->setSeparatorsCollapsible(false);
  return menu;
}

QAction* AddNamedItem(QMenu* menu, const char* name, const QString& caption,
                      const QKeySequence& key) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QLatin1String(name));
  // Without a key the action's shortcut and its context stay untouched.
  if (!key.isEmpty()) {
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
  }
  return action;
}

QMenu* AddNamedSubmenu(QMenu* menu, const char* name, const QString& caption) {
  QMenu* submenu = menu->addMenu(caption);
  submenu->setObjectName(QLatin1String(name));
  // The submenu and its entry in the parent menu are separate objects; the caption shows on the
  // entry, so both carry the name.
  submenu->menuAction()->setObjectName(QLatin1String(name));
  submenu->setSeparatorsCollapsible(false);
  return submenu;
}

}  // namespace hopp
