#include "app/status_bar_ui.h"

#include <QStyle>

namespace hopp {
namespace {

constexpr std::array<int, 3> kPanelWidths{130, 200, 200};
constexpr int kButtonWidth = 19, kButtonHeight = 15, kButtonTop = 3, kRightGap = 15;

}  // namespace

StatusBar1::StatusBar1(QWidget* parent) : QWidget(parent) {
  setObjectName("StatusBar1");
  setFixedHeight(std::max(19, fontMetrics().height() + 4));
  const char* initial[3] = {"hit", "time", "lastUpdate"};
  for (size_t i = 0; i < panels_.size(); ++i) {
    panels_[i] = new QLabel(initial[i], this);
    panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panels_[i]->setIndent(2);
  }
  const struct {
    const char* name;
    Qt::ArrowType arrow;
    const char* tip;
    PageButton button;
  } specs[4] = {{"SBtnTop", Qt::UpArrow, "First page", PageButton::Top},
                {"SBtnBack", Qt::LeftArrow, "Previous page", PageButton::Back},
                {"SBtnNext", Qt::RightArrow, "Next page", PageButton::Next},
                {"SBtnLast", Qt::DownArrow, "Last page", PageButton::Last}};
  for (size_t i = 0; i < buttons_.size(); ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(specs[i].name);
    b->setArrowType(specs[i].arrow);
    b->setAutoRaise(true);
    b->setToolTip(specs[i].tip);
    b->setAccessibleName(specs[i].tip);  // an arrow alone says nothing to a screen reader
    b->setFocusPolicy(Qt::NoFocus);
    const PageButton which = specs[i].button;
    connect(b, &QToolButton::clicked, this, [this, which] { emit pageButtonClicked(which); });
    buttons_[i] = b;
  }
}

void StatusBar1::SetTexts(const QString& hits, const QString& time, const QString& lastUpdate) {
  panels_[0]->setText(hits);
  panels_[1]->setText(time);
  panels_[2]->setText(lastUpdate);
  for (QLabel* panel : panels_) panel->setToolTip(panel->text());  // whole where cut short
  LayOut();
}

int StatusBar1::PanelWidth(size_t panel) const {
  // At least the built-in width, and wide enough for the text in the font it is drawn in.
  const QLabel* label = panels_[panel];
  const int text = label->fontMetrics().horizontalAdvance(label->text());
  return std::max(kPanelWidths[panel], text + 2 * label->frameWidth() + 2 * label->indent() + 4);
}

void StatusBar1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void StatusBar1::LayOut() {
  // SBtnLast ends 15 pixels left of the right edge; the others follow leftwards, touching.
  // Panels that reach the buttons are cut short there, so no text runs under them.
  const int buttonsLeft = width() - kRightGap - kButtonWidth * static_cast<int>(buttons_.size());
  int x = 0;
  for (size_t i = 0; i < panels_.size(); ++i) {
    const int w = PanelWidth(i);
    panels_[i]->setGeometry(x, 0, std::max(0, std::min(w, buttonsLeft - x)), height());
    x += w;
  }
  int right = width() - kRightGap;
  for (size_t i = buttons_.size(); i-- > 0;) {
    buttons_[i]->setGeometry(right - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight);
    right -= kButtonWidth;
  }
}

}  // namespace hopp
