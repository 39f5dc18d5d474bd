/*
 * Lays out the search box and its three buttons in one row by hand, without a Qt layout. Positions
 * are worked out anew on each resize and whenever a child's preferred size changes.
 */
#include "app/search_bar_ui.h"

#include <QEvent>
#include <QIcon>
#include <QStyle>

namespace hopp {
namespace {

constexpr int kFindWidth = 69, kScanWidth = 69, kPropertyWidth = 26;

QPushButton* MakeButton(const char* name, const QString& caption, const QIcon& icon,
                        QWidget* parent) {
  auto* b = new QPushButton(icon, caption, parent);
  b->setObjectName(name);
  // Tab reaches the button, but a click leaves the focus where it was, for instance in the search
  // box.
  b->setFocusPolicy(Qt::TabFocus);
  // Enter presses a focused button as Space does; outside a dialog Qt's buttons take only Space.
  b->setAutoDefault(true);
  return b;
}

}  // namespace

Panel1::Panel1(QLineEdit* edit1, QWidget* parent) : QWidget(parent), edit1_(edit1) {
  setObjectName("Panel1");
  // The box is created by the caller; from here on the panel is its parent and deletes it.
  edit1_->setParent(this);
  bFind_ = MakeButton(
      "BFind", "Search",
      QIcon::fromTheme("edit-find", style()->standardIcon(QStyle::SP_FileDialogContentsView)),
      this);
  bScan_ = MakeButton(
      "BScan", "ReLoad",
      QIcon::fromTheme("view-refresh", style()->standardIcon(QStyle::SP_BrowserReload)), this);
  bProperty_ =
      MakeButton("BProperty", "",
                 QIcon::fromTheme("preferences-system",
                                  style()->standardIcon(QStyle::SP_FileDialogDetailedView)),
                 this);
  bProperty_->setToolTip("Property");
  // The 4 pixels are the box's margins above and below; LayOut subtracts the same 4.
  setFixedHeight(edit1_->sizeHint().height() + 4);
}

void Panel1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

bool Panel1::event(QEvent* event) {
  // Qt posts this event to the parent when a child's size hint changes, as with a longer caption.
  if (event->type() == QEvent::LayoutRequest) LayOut();
  return QWidget::event(event);
}

void Panel1::LayOut() {
  const int boxHeight = height() - 4;
  // At least the built-in widths, wider where the font or a language's caption needs it.
  const int findWidth = std::max(kFindWidth, bFind_->sizeHint().width());
  const int scanWidth = std::max(kScanWidth, bScan_->sizeHint().width());
  const int propertyWidth = std::max(kPropertyWidth, bProperty_->sizeHint().width());
  // The 10 is five gaps of 2. At width 400 with the built-in widths the box gets 226 and the
  // buttons start at 230, 301 and 372, ending at 398. Below the minimum of 40 the buttons run past
  // the right edge.
  const int boxWidth = std::max(40, width() - findWidth - scanWidth - propertyWidth - 10);
  edit1_->setGeometry(2, 2, boxWidth, boxHeight);
  int x = 2 + boxWidth + 2;
  for (auto [button, w] :
       {std::pair{bFind_, findWidth}, {bScan_, scanWidth}, {bProperty_, propertyWidth}}) {
    button->setGeometry(x, 1, w, boxHeight + 2);
    x += w + 2;
  }
}

}  // namespace hopp
