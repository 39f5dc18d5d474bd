#include "options/page_scroll_area_ui.h"

#include <QEvent>
#include <QScrollBar>
#include <algorithm>

namespace hopp {

PageScrollArea::PageScrollArea(QWidget* page, QWidget* parent) : QScrollArea(parent) {
  setObjectName(page->objectName());
  page->setObjectName(page->objectName() + "Body");
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidget(page);
  // A new language changes what the page needs; the dialog's layout has to ask again.
  page->installEventFilter(this);
}

QSize PageScrollArea::sizeHint() const {
  return widget()->sizeHint();  // the whole page, without the scroll area's own upper bound
}

QSize PageScrollArea::minimumSizeHint() const {
  const QSize page = widget()->minimumSizeHint();
  // The vertical scroll bar takes its width from the page once the page is cut short.
  const int width = page.width() + verticalScrollBar()->sizeHint().width();
  const int height = std::min(page.height(), 4 * fontMetrics().height());
  return {width, height};
}

bool PageScrollArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::eventFilter(watched, event);
}

}  // namespace hopp
