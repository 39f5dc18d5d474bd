#include "preview/preview_splitter_ui.h"

#include <algorithm>

#include "preview/pane_width.h"

namespace hopp {

PreviewSplitter::PreviewSplitter(QWidget* list, QWidget* pane, int minPaneWidth, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent),
      list_(list),
      pane_(pane),
      minPaneWidth_(minPaneWidth),
      paneWidth_(minPaneWidth) {
  setChildrenCollapsible(false);
  setHandleWidth(5);
  addWidget(list_);
  addWidget(pane_);
  setCollapsible(indexOf(pane_), true);  // dragged shut, the pane hides
  connect(this, &QSplitter::splitterMoved, this, &PreviewSplitter::PaneDragged);
}

void PreviewSplitter::ShowPane(bool onLeft, int width) {
  insertWidget(onLeft ? 0 : 1, pane_);
  pane_->show();
  // The result list takes what the window gains; the pane keeps its width.
  setStretchFactor(indexOf(list_), 1);
  setStretchFactor(indexOf(pane_), 0);
  paneWidth_ = std::max(width, minPaneWidth_);
  FitPane();
}

void PreviewSplitter::resizeEvent(QResizeEvent* event) {
  QSplitter::resizeEvent(event);
  FitPane();
}

void PreviewSplitter::FitPane() {
  if (pane_->isHidden()) return;
  const int available = Available();
  const int pane = FittedPaneWidth(paneWidth_, available, minPaneWidth_, kMinListWidth);
  if (pane_->width() == pane && list_->width() == available - pane) return;
  setSizes(indexOf(pane_) == 0 ? QList<int>{pane, available - pane}
                               : QList<int>{available - pane, pane});
}

void PreviewSplitter::PaneDragged() {
  // A pane dragged shut is the window's to hide; its width before is kept for the next show.
  if (pane_->isHidden() || pane_->width() == 0) return;
  paneWidth_ = FittedPaneWidth(std::max(pane_->width(), minPaneWidth_), Available(), minPaneWidth_,
                               kMinListWidth);
  FitPane();
}

}  // namespace hopp
