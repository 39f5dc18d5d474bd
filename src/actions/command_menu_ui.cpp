/*
 * Fills a submenu with the command table's rows and shows those that apply to the current path.
 * Build creates one action per item, tagged with the number that runRequested later carries, and
 * collects the shortcuts in rowKeys_. Update then switches visibility before the submenu opens or
 * a shortcut runs, if currentPath is set. Shortcuts arrive through an event filter on the key
 * targets, not through the actions.
 */
#include "actions/command_menu_ui.h"

#include <sys/stat.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>
#include <algorithm>

#include "actions/command_keys_qt.h"
#include "actions/command_rows.h"
#include "search/icon_source_qt.h"
#include "shell/shortcut.h"

namespace hopp {
namespace {

constexpr const char* kTag = "commandTag";

bool IsExistingFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString MenuText(const std::string& name) {
  // "&" would make the next letter a mnemonic.
  return QString::fromStdString(name).replace('&', QStringLiteral("&&"));
}

}  // namespace

CommandMenu::CommandMenu(QMenu* submenu, QList<QWidget*> keyTargets, QObject* parent)
    : QObject(parent), submenu_(submenu), keyTargets_(std::move(keyTargets)) {
  // A disabled action that outlasts rebuilding: Clear keeps it, and Update shows it when no row
  // applies.
  placeholder_ =
      submenu_->actions().isEmpty() ? submenu_->addAction(QString()) : submenu_->actions().front();
  placeholder_->setObjectName(QStringLiteral("dummy1"));
  placeholder_->setEnabled(false);
  placeholder_->setProperty(kTag, -1);
  connect(submenu_, &QMenu::aboutToShow, this, [this] {
    if (currentPath) Update(currentPath());
  });
  for (QWidget* target : keyTargets_) target->installEventFilter(this);
}

void CommandMenu::Clear() {
  // actions() returns a list of its own, so deleting an action, which also takes it out of the
  // menu, does not disturb the loop.
  for (QAction* action : submenu_->actions()) {
    if (action != placeholder_) delete action;
  }
  rowKeys_.clear();
}

void CommandMenu::Build(const std::vector<std::string>& table, const QString& placeholderText) {
  Clear();
  table_ = table;
  placeholder_->setText(placeholderText);
  // Build leaves the placeholder and the new rows visible together; the next Update hides what
  // does not apply.
  placeholder_->setVisible(true);
  for (const CommandMenuItem& item : CommandMenuItems(table_))
    AddItem(item.tag, item.name, item.application, item.shortcut);
}

void CommandMenu::AddItem(size_t tag, const std::string& name, const std::string& application,
                          const std::string& shortcut) {
  const QList<QKeySequence> keys = CommandKeySequences(shortcut);
  QString text = MenuText(name);
  // The key is shown, not bound, here: the binding lives on the result list.
  if (!keys.isEmpty()) text += '\t' + keys.front().toString(QKeySequence::NativeText);
  QAction* item = submenu_->addAction(PathIcon(ResolveShortcut(application)), text);
  item->setProperty(kTag, static_cast<qulonglong>(tag));
  connect(item, &QAction::triggered, this, [this, tag] { emit runRequested(tag); });
  if (!keys.isEmpty()) rowKeys_.push_back({keys, tag});
}

bool CommandMenu::eventFilter(QObject* watched, QEvent* event) {
  const bool override = event->type() == QEvent::ShortcutOverride;
  if (!keyTargets_.contains(qobject_cast<QWidget*>(watched)) ||
      (!override && event->type() != QEvent::KeyPress))
    return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Keypad keys carry KeypadModifier, which the stored sequences lack; without removing it, the
  // keypad's Enter would not match.
  const QKeySequence pressed(
      QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key->key())));
  // If two rows share a key, the one added first takes it, as the loop returns at the first match.
  for (const RowKey& row : rowKeys_) {
    if (!row.keys.contains(pressed)) continue;
    // Claimed at the override, so that no window shortcut of the same key takes it; run at
    // the key press that follows.
    event->accept();
    if (!override) {
      if (currentPath) Update(currentPath());
      emit runRequested(row.tag);
    }
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void CommandMenu::Update(const std::string& path) {
  // Starts from everything hidden, placeholder included, so only what is switched on below
  // remains.
  for (QAction* action : submenu_->actions()) action->setVisible(false);
  // An empty path is passed on as no folder, without a stat call.
  const std::vector<size_t> tags =
      ApplicableCommandTags(table_, path, !path.empty() && IsExistingFolder(path));
  bool shown = false;
  for (QAction* action : Items()) {
    const size_t tag = action->property(kTag).toULongLong();
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) continue;
    action->setVisible(true);
    shown = true;
  }
  if (!shown) placeholder_->setVisible(true);
}

std::vector<QAction*> CommandMenu::Items() const {
  std::vector<QAction*> items;
  for (QAction* action : submenu_->actions()) {
    if (action != placeholder_) items.push_back(action);
  }
  return items;
}

}  // namespace hopp
