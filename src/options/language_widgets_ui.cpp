#include "options/language_widgets_ui.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <optional>
#include <string>
#include <vector>

#include "options/language_file.h"
#include "widgets/language_text.h"

namespace hopp {
namespace {

// Slot and Filter are left out because SetIndexedText would take a row of either kind for a memo
// line.
bool IsWidgetText(TextProperty property) {
  return property == TextProperty::Caption || property == TextProperty::Hint ||
         property == TextProperty::ListItem || property == TextProperty::ColumnHeader ||
         property == TextProperty::MemoLine;
}

// The tab widget that shows `page` as one of its pages, with the page's index.
std::pair<QTabWidget*, int> TabOf(QObject* page) {
  // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
  // grandparent. A null or unrelated object fails one of the casts and gives a null tab widget and
  // -1.
  auto* widget = qobject_cast<QWidget*>(page);
  auto* stack = widget ? qobject_cast<QStackedWidget*>(widget->parentWidget()) : nullptr;
  auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  return {tabs, tabs ? tabs->indexOf(widget) : -1};
}

// List entries and memo lines give nullopt, as does a target that is no tree; the caller then uses
// the row's own text.
std::optional<QString> IndexedTextOf(QObject* target, const LanguageRow& row) {
  if (row.property == TextProperty::ColumnHeader)
    if (auto* tree = qobject_cast<QTreeWidget*>(target)) return tree->headerItem()->text(row.index);
  return std::nullopt;
}

// Lists and memos are emptied before their entry 0, so a language replaces them whole.
void SetIndexedText(QObject* target, const LanguageRow& row, const QString& text) {
  if (row.property == TextProperty::ColumnHeader) {
    if (auto* tree = qobject_cast<QTreeWidget*>(target))
      tree->headerItem()->setText(row.index, text);
  } else if (row.property == TextProperty::ListItem) {
    if (auto* combo = qobject_cast<QComboBox*>(target)) {
      // Qt selects the first entry added to an empty combo box; setting the index read beforehand
      // keeps a combo with nothing chosen at -1.
      const int chosen = combo->currentIndex();
      if (row.index == 0) combo->clear();
      combo->addItem(text);
      combo->setCurrentIndex(chosen < combo->count() ? chosen : -1);
    }
  } else if (auto* label = qobject_cast<QLabel*>(target)) {
    label->setText(row.index == 0 ? text : label->text() + "\n" + text);
  }
}

// The walk begins at the parent, so a marked frame itself still belongs to `root`. It ends before
// `root`, so a frame passed as `root` can reach its own children.
bool InsideFrame(const QObject* object, const QObject& root) {
  for (const QObject* up = object->parent(); up && up != &root; up = up->parent())
    if (up->property(kLanguageFrame).toBool()) return true;
  return false;
}

// A submenu shares its name with the item that opens it; the item carries the caption.
QObject* CaptionHolder(QObject* object) {
  if (auto* menu = qobject_cast<QMenu*>(object)) return menu->menuAction();
  return object;
}

QObject* Target(QObject& root, const LanguageRow& row) {
  const QString name = QString::fromUtf8(row.object.data(), row.object.size());
  for (QObject* object : root.findChildren<QObject*>(name))
    if (!InsideFrame(object, root)) return CaptionHolder(object);
  return nullptr;
}

std::optional<QString> CaptionOf(QObject* target) {
  if (auto* action = qobject_cast<QAction*>(target)) return action->text();
  if (auto* button = qobject_cast<QAbstractButton*>(target)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(target)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(target)) return group->title();
  if (auto [tabs, index] = TabOf(target); tabs) return tabs->tabText(index);
  if (target && target->property(kLanguageText).isValid())
    return target->property(kLanguageText).toString();
  return std::nullopt;
}

void SetCaption(QObject* target, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(target))
    action->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(target))
    button->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(target))
    label->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(target))
    group->setTitle(text);
  else if (auto [tabs, index] = TabOf(target); tabs)
    tabs->setTabText(index, text);
  else if (target->property(kLanguageText).isValid())
    target->setProperty(kLanguageText, text);
}

std::optional<QString> HintOf(QObject* target) {
  if (auto* action = qobject_cast<QAction*>(target)) return action->toolTip();
  if (auto* widget = qobject_cast<QWidget*>(target)) return widget->toolTip();
  return std::nullopt;
}

// The placeholder is compared before the tooltip changes: with both "old", both become the new
// hint, but after setToolTip they would no longer match.
void SetHint(QObject* target, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(target)) return action->setToolTip(text);
  // An edit that shows its hint while empty shows the new one.
  if (auto* edit = qobject_cast<QLineEdit*>(target);
      edit && edit->placeholderText() == edit->toolTip())
    edit->setPlaceholderText(text);
  if (auto* widget = qobject_cast<QWidget*>(target)) widget->setToolTip(text);
}

}  // namespace

// `owner` is not checked, so `rows` should hold only those meant for `root`: given both BtnReLoad
// rows, the dialog's button would end with the "PreView" text, which comes later.
void ApplyLanguageToWidgets(const LanguageFile& language, std::span<const LanguageRow> rows,
                            QObject& root) {
  // Only this function's own rows go through ApplyLanguageRows, so that a row of another
  // property never reads or writes a widget here.
  std::vector<LanguageRow> own;
  for (const LanguageRow& row : rows)
    if (IsWidgetText(row.property)) own.push_back(row);
  ApplyLanguageRows(
      language, own,
      [&root](const LanguageRow& row) -> std::string {
        QObject* target = Target(root, row);
        const std::optional<QString> text = row.property == TextProperty::Hint ? HintOf(target)
                                            : row.property == TextProperty::Caption
                                                ? CaptionOf(target)
                                                : IndexedTextOf(target, row);
        return text ? text->toStdString() : std::string(row.text);
      },
      [&root](const LanguageRow& row, std::string text) {
        QObject* target = Target(root, row);
        if (!target) return;
        const QString value = QString::fromStdString(text);
        if (row.property == TextProperty::Hint)
          SetHint(target, value);
        else if (row.property == TextProperty::Caption)
          SetCaption(target, value);
        else
          SetIndexedText(target, row, value);
      });
}

}  // namespace hopp
