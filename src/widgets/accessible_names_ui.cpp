/*
 * Keeps a control's accessible name in step with a caption object. NameAfter stores a guarded
 * pointer to the caption in a dynamic property of the control and names it at once;
 * RenameAfterCaptions finds the marked controls by that property and reads their captions afresh.
 */
#include "widgets/accessible_names_ui.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>

#include "widgets/access_key_qt.h"

namespace hopp {
namespace {

constexpr char kNamedAfter[] = "hoppNamedAfter";

// The caption of the tab that shows `page`, also where the page sits inside a scroll area.
QString TabTextOf(QWidget* page) {
  // The tab widget knows the page that sits directly in its stacked widget, so the climb ends at
  // the ancestor whose parent is that stack.
  for (QWidget* shown = page; shown; shown = shown->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(shown->parentWidget());
    if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr)
      return tabs->tabText(tabs->indexOf(shown));
  }
  return {};
}

QString CaptionText(QObject* caption) {
  if (auto* action = qobject_cast<QAction*>(caption)) return action->text();
  if (auto* button = qobject_cast<QAbstractButton*>(caption)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(caption)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(caption)) return group->title();
  // Buttons, labels and group boxes are widgets too, so this general case has to come after them.
  if (auto* page = qobject_cast<QWidget*>(caption)) return TabTextOf(page);
  return {};
}

void Rename(QWidget& control) {
  // The pointer turns null once the caption is destroyed; the control then keeps its last name.
  const auto caption = control.property(kNamedAfter).value<QPointer<QObject>>();
  if (caption) control.setAccessibleName(WithoutAccessKey(CaptionText(caption)).trimmed());
}

}  // namespace

void NameAfter(QWidget& control, QObject& caption) {
  control.setProperty(kNamedAfter, QVariant::fromValue(QPointer<QObject>(&caption)));
  Rename(control);
}

void RenameAfterCaptions(QObject& root) {
  if (auto* widget = qobject_cast<QWidget*>(&root);
      widget && widget->property(kNamedAfter).isValid())
    Rename(*widget);
  for (QWidget* control : root.findChildren<QWidget*>())
    if (control->property(kNamedAfter).isValid()) Rename(*control);
}

}  // namespace hopp
