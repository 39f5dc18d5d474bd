#pragma once
// Finds captions that their widgets cannot show whole, for the layout tests.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include "widgets/wrapping_tab_bar_ui.h"

namespace hopp::test {

inline QString Described(const QWidget& widget, const QString& text, QSize has, QSize needs) {
  return QStringLiteral("%1 \"%2\": %3x%4, needs %5x%6")
      .arg(widget.objectName().isEmpty() ? widget.metaObject()->className() : widget.objectName(),
           text)
      .arg(has.width())
      .arg(has.height())
      .arg(needs.width())
      .arg(needs.height());
}

// The room a button's style leaves for its text and icon at the button's present size, and
// the room they need. A push button's size hint also holds the style's minimum width, which
// is no text's need.
inline std::pair<QSize, QSize> ButtonRoom(const QAbstractButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  option.icon = button.icon();
  option.iconSize = button.iconSize();
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(&button)) contents = QStyle::SE_CheckBoxContents;
  if (qobject_cast<const QRadioButton*>(&button)) contents = QStyle::SE_RadioButtonContents;
  const QRect room = button.style()->subElementRect(contents, &option, &button);
  QSize needs = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
  if (!button.icon().isNull() && contents == QStyle::SE_PushButtonContents)
    needs.rwidth() += button.iconSize().width() + 4;
  return {room.size(), needs};
}

// One line for each caption shown under `root` that is cut: a label lower or narrower than its
// text (a word-wrapped one: lower than its height for its width), a button or check box whose
// style leaves less room than its text needs, a group box narrower than its title, a tab
// narrower than its text or out of sight (tabs that scroll: the current one out of sight), a
// column of an item view narrower than its header's text.
inline QStringList ClippedCaptions(const QWidget& root) {
  QStringList clipped;
  auto check = [&](const QWidget& widget, const QString& text, QSize has, QSize needs) {
    if (text.isEmpty() || !widget.isVisibleTo(&root)) return;
    if (has.width() < needs.width() || has.height() < needs.height())
      clipped << Described(widget, text, has, needs);
  };
  for (const QLabel* label : root.findChildren<QLabel*>()) {
    QSize needs = label->sizeHint();
    if (label->wordWrap())
      needs = {label->minimumSizeHint().width(), label->heightForWidth(label->width())};
    check(*label, label->text(), label->size(), needs);
  }
  for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
    if (qobject_cast<const QPushButton*>(button) || qobject_cast<const QCheckBox*>(button) ||
        qobject_cast<const QRadioButton*>(button)) {
      const auto [room, needs] = ButtonRoom(*button);
      check(*button, button->text(), room, needs);
    } else {
      check(*button, button->text(), button->size(), button->sizeHint());
    }
  }
  for (const QGroupBox* box : root.findChildren<QGroupBox*>())
    check(*box, box->title(), box->size(), {box->minimumSizeHint().width(), 0});
  for (const QTabBar* bar : root.findChildren<QTabBar*>()) {
    if (!bar->isVisibleTo(&root)) continue;
    const auto* wrapping = qobject_cast<const WrappingTabBar*>(bar);
    for (int i = 0; i < bar->count(); ++i) {
      const QRect tab = wrapping ? wrapping->WrappedTabRect(i) : bar->tabRect(i);
      const int textWidth = bar->fontMetrics().size(Qt::TextShowMnemonic, bar->tabText(i)).width() +
                            bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
      // No tab squeezed below its text; where the tabs do not scroll, every tab in sight, and
      // where they do, the current one.
      const bool mustBeInSight = !bar->usesScrollButtons() || i == bar->currentIndex();
      if (tab.width() < textWidth || (mustBeInSight && !QRect(QPoint(), bar->size()).contains(tab)))
        clipped << Described(*bar, bar->tabText(i), tab.size(), {textWidth, 0});
    }
  }
  // Item views' headers: no section narrower than its header text needs.
  for (const QHeaderView* header : root.findChildren<QHeaderView*>()) {
    if (!header->isVisibleTo(&root) || header->orientation() != Qt::Horizontal) continue;
    for (int s = 0; s < header->count(); ++s) {
      if (header->isSectionHidden(s)) continue;
      const QString text = header->model()->headerData(s, Qt::Horizontal).toString();
      check(*header, text, {header->sectionSize(s), header->height()},
            {header->sectionSizeHint(s), 0});
    }
  }
  return clipped;
}

// The layout tests' cases: the built-in texts and each shipped language, at the system font
// and at a larger one.
inline void AddLanguageAndFontRows() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<qreal>("fontScale");
  for (const char* language : {"", "English.lng", "Japanese.lng"})
    for (qreal scale : {1.0, 1.6})
      QTest::addRow("%s %.1fx font", *language ? language : "built-in", scale)
          << QString(language) << scale;
}

// The application's font scaled for one case; the system font comes back at the end.
class ScaledApplicationFont {
 public:
  explicit ScaledApplicationFont(qreal scale) : systemFont_(QApplication::font()) {
    QFont font = systemFont_;
    font.setPointSizeF(systemFont_.pointSizeF() * scale);
    QApplication::setFont(font);
  }
  ~ScaledApplicationFont() { QApplication::setFont(systemFont_); }
  ScaledApplicationFont(const ScaledApplicationFont&) = delete;
  ScaledApplicationFont& operator=(const ScaledApplicationFont&) = delete;

 private:
  const QFont systemFont_;
};

}  // namespace hopp::test
