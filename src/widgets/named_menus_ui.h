#pragma once
#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace hopp {

// Menus and items carry object names, so that language files find their captions. Separators
// are never collapsed: the menus keep the layout they were given.
QMenu* NewNamedMenu(QWidget* parent, const char* name);
QAction* AddNamedItem(QMenu* menu, const char* name, const QString& caption,
                      const QKeySequence& key = {});
QMenu* AddNamedSubmenu(QMenu* menu, const char* name, const QString& caption);

}  // namespace hopp
