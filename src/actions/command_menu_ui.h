#pragma once
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace hopp {

// The "Command Line" submenu (NCommand) over the command table: one item per valid row, the
// placeholder "None" when none applies, and each row's shortcut key on `keyTargets` (the result
// list and the preview's location list), where it works only while one of them itself has the
// focus, so never while a name is edited in the list. A row's key comes before the window's own
// shortcuts: the user chose it.
class CommandMenu : public QObject {
  Q_OBJECT
 public:
  CommandMenu(QMenu* submenu, QList<QWidget*> keyTargets, QObject* parent = nullptr);

  // BuildCommandMenu: the items and shortcut keys for `table`; the placeholder gets
  // `placeholderText`.
  void Build(const std::vector<std::string>& table, const QString& placeholderText);
  // UpdateCommandMenu: only the items whose rows apply to `path` are shown (the placeholder
  // when none does, or when the path is empty).
  void Update(const std::string& path);

  // The entry the submenu is about: called as it opens and before a shortcut runs its row.
  std::function<std::string()> currentPath;

  QAction* Placeholder() const { return placeholder_; }
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The items of the rows, top first (tag = the row's table position).
  std::vector<QAction*> Items() const;

 signals:
  // Run the row at table position `tag` on the selection.
  void runRequested(size_t tag);

 private:
  void Clear();
  void AddItem(size_t tag, const std::string& name, const std::string& application,
               const std::string& shortcut);

  QMenu* submenu_;
  QList<QWidget*> keyTargets_;
  QAction* placeholder_;
  std::vector<std::string> table_;
  struct RowKey {
    QList<QKeySequence> keys;
    size_t tag;
  };
  std::vector<RowKey> rowKeys_;
};

}  // namespace hopp
