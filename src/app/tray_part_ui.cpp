/*
 * Joins the tray icon, its menu, the recent submenus and the watch for a notification area, and
 * passes their events on as signals. Requests for the window go out as signals; the icon's own
 * state is changed here directly. Settings, language and session are held by reference and read
 * when needed, so later changes take effect without notice.
 */
#include "app/tray_part_ui.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "options/language_slots.h"
#include "options/settings_data.h"
#include "search/search_session.h"
#include "tray/recent_menus_ui.h"
#include "tray/recent_source_qt.h"
#include "tray/tray_icon_ui.h"
#include "tray/tray_presence_ui.h"

namespace hopp {

// Members are initialised in declaration order, and `recentMenus_` needs both `menu_` and
// `recentSource_` to exist before it.
TrayPart::TrayPart(const Settings& settings, const LanguageSlots& language,
                   const SearchSession& session, std::function<bool()> probe, QWidget* window)
    : QObject(window),
      settings_(settings),
      language_(language),
      session_(session),
      presence_(new TrayPresence(this, std::move(probe))),
      icon_(new TrayIcon(this)),
      menu_(BuildTrayMenu(window)),
      recentSource_(new RecentSource({}, this)),
      recentMenus_(new RecentMenus(menu_.NRecentFolder, menu_.NRecentFile, *recentSource_, this)) {
  icon_->SetMenu(menu_.PopupTaskBar);
  connect(icon_, &TrayIcon::leftClicked, this, &TrayPart::showWindowRequested);
  connect(menu_.NOpen2, &QAction::triggered, this, &TrayPart::showWindowRequested);
  connect(menu_.NReLoad2, &QAction::triggered, this, &TrayPart::rebuildRequested);
  connect(menu_.NProperty2, &QAction::triggered, this, &TrayPart::propertyRequested);
  connect(menu_.NQuit, &QAction::triggered, this, &TrayPart::quitRequested);
  // The submenus are rebuilt at each opening, so a changed count or sort order shows the next
  // time.
  connect(menu_.PopupTaskBar, &QMenu::aboutToShow, this, [this] {
    recentMenus_->BuildRecentMenus(settings_.RecentShowCount, session_.State().SortReversed);
  });
  connect(recentMenus_, &RecentMenus::itemChosen, this, &TrayPart::recentChosen);
  connect(presence_, &TrayPresence::availabilityChanged, this, &TrayPart::AvailabilityChanged);
}

bool TrayPart::WithoutTray() const {
  return !presence_->Available();
}

void TrayPart::ShowTrayIcon() {
  icon_->ShowTrayIcon();
}

void TrayPart::HideTrayIcon() {
  icon_->HideTrayIcon();
}

void TrayPart::SetTrayReady(bool ready) {
  icon_->SetTrayReady(ready, QString::fromStdString(language_.PrepareingHopp));
}

void TrayPart::RefreshRecent() {
  recentSource_->Refresh();
}

void TrayPart::AvailabilityChanged(bool available) {
  // Slots connected directly run before the icon is touched. When the area goes away, the icon is
  // left as it is.
  emit availabilityChanged(available);
  if (available) {
    icon_->HideTrayIcon();  // into the new notification area
    icon_->ShowTrayIcon();
  }
}

}  // namespace hopp
