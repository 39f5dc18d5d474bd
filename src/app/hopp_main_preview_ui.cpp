// THoppMain: the preview part beside the result list, wired to the menu and the file actions.
#include <QAction>
#include <QMenu>

#include "app/hopp_main_ui.h"
#include "app/preview_part_ui.h"
#include "preview/location_list_ui.h"
#include "preview/preview_pane_ui.h"
#include "search/result_list_view_ui.h"

namespace hopp {

void THoppMain::ConnectPreviewPane() {
  TWListBox* location = preview_->Pane()->LocationList();
  location->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(location, &QWidget::customContextMenuRequested, this,
          [this, location](const QPoint& pos) {
            menus_.PopupMenu2->popup(location->viewport()->mapToGlobal(pos));
          });
  connect(menus_.NPreView, &QAction::triggered, preview_.get(), &PreviewPart::NPreViewClick);
  connect(preview_.get(), &PreviewPart::shownChanged, this, [this](bool shown) {
    menus_.NPreView->setChecked(shown);
    // A pane that comes on screen shows the current row at once.
    const int row = list_->currentIndex().row();
    if (shown && row >= 0) ListView1Change(row);
  });
}

}  // namespace hopp
