#include "options/language_widgets_ui.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <optional>
#include <string>
#include <vector>

#include "options/language_file.h"

namespace hopp {
namespace {

bool IsWidgetText(TextProperty property) {
  return property == TextProperty::Caption || property == TextProperty::Hint;
}

QObject* Target(QObject& root, const LanguageRow& row) {
  return root.findChild<QObject*>(QString::fromUtf8(row.object.data(), row.object.size()));
}

std::optional<QString> CaptionOf(QObject* target) {
  if (auto* action = qobject_cast<QAction*>(target)) return action->text();
  if (auto* button = qobject_cast<QAbstractButton*>(target)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(target)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(target)) return group->title();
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
}

std::optional<QString> HintOf(QObject* target) {
  if (auto* action = qobject_cast<QAction*>(target)) return action->toolTip();
  if (auto* widget = qobject_cast<QWidget*>(target)) return widget->toolTip();
  return std::nullopt;
}

void SetHint(QObject* target, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(target))
    action->setToolTip(text);
  else if (auto* widget = qobject_cast<QWidget*>(target))
    widget->setToolTip(text);
}

}  // namespace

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
        const std::optional<QString> text =
            row.property == TextProperty::Hint ? HintOf(target) : CaptionOf(target);
        return text ? text->toStdString() : std::string(row.text);
      },
      [&root](const LanguageRow& row, std::string text) {
        QObject* target = Target(root, row);
        if (!target) return;
        const QString value = QString::fromStdString(text);
        if (row.property == TextProperty::Hint)
          SetHint(target, value);
        else
          SetCaption(target, value);
      });
}

}  // namespace hopp
