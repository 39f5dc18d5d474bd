// THoppMain: the options part, wired to the window and to the items that open the dialog.
#include <QAction>
#include <QPushButton>

#include "app/hopp_main_ui.h"
#include "app/options_part_ui.h"
#include "app/preview_part_ui.h"
#include "app/search_bar_ui.h"
#include "app/timer_safty_part_ui.h"
#include "app/tray_part_ui.h"
#include "app/window_index.h"
#include "app/window_presence_ui.h"
#include "base/errors.h"
#include "options/autostart_entry.h"
#include "options/language_list.h"
#include "options/options_dialog_ui.h"
#include "options/settings.h"
#include "preview/preview_pane_ui.h"
#include "preview/spi_host.h"
#include "preview/spi_property_ui.h"
#include "search/names_merge.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"
#include "tray/tray_menu_ui.h"

namespace hopp {

// Creates the options part and ties it to the window in both directions: it receives the shared
// settings, session and parts by reference, and callbacks through which it has the window rebuild
// the index, change language or columns, and store settings. The preview, timer, actions and
// rebuilder are dereferenced here, and the search bar and tray are connected here, so all of them
// must exist first. presence_ and index_ are read only when a callback runs, so they need to be
// set by then, not yet at this call.
void THoppMain::BuildOptionsPart() {
  options_ =
      new OptionsPart({.window = this,
                       .view = *this,
                       .settings = settings_,
                       .dataFolder = dataFolder_,
                       .specialFolders = specialFolders_,
                       .texts = slots_,
                       .rowTexts = rowTexts_,
                       .session = session_,
                       .words = words_,
                       .rebuilder = *rebuilder_,
                       .preview = *preview_,
                       .timer = *timerSafty_,
                       .actions = *actions_,
                       .post = UiPost(),
                       .show = [this] { presence_->ShowWindow(); },
                       .rebuild = [this] { index_->BScanClick(); },
                       .applyLanguage = [this] { ApplyLanguage(); },
                       .captionNamesRow = [this] { return captionNamesRow_; },
                       .applyColumns =
                           [this](bool newColumns) {
                             // A changed column set needs the columns built anew; otherwise
                             // redrawing the rows on screen is enough.
                             if (newColumns)
                               BuildColumns();
                             else
                               model_->RefreshShownRows();
                           },
                       .followChanges = [this] { index_->FollowChanges(); },
                       .storeSettings = [this] { StoreSettings(); },
                       .reportError = [this](const QString& message) { ReportError(message); }},
                      this);
  // The search bar's button, the menu item and the tray all lead to the same slot, so the dialog
  // opens the same way from each.
  connect(panel1_->BProperty(), &QPushButton::clicked, options_, &OptionsPart::NPropertyClick);
  connect(menus_.NProperty, &QAction::triggered, options_, &OptionsPart::NPropertyClick);
  connect(tray_, &TrayPart::propertyRequested, options_, &OptionsPart::NPropertyClick);
  // The window emits this signal from the callback it gives the index part, so the options part
  // hears of a rebuild without being connected to the index part itself.
  connect(this, &THoppMain::rebuildStarted, options_, &OptionsPart::RebuildStarted);
}

}  // namespace hopp
