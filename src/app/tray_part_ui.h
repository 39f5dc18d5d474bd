#pragma once
#include <QByteArray>
#include <QObject>
#include <functional>

#include "tray/tray_menu_ui.h"

class QWidget;

namespace hopp {

class RecentMenus;
class RecentSource;
class SearchSession;
class TrayIcon;
class TrayPresence;
struct LanguageSlots;
struct Settings;

// The window's side in the notification area: the icon, its menu with the recent submenus, and
// the watch on whether an area exists at all. What the menu asks for is told as signals; the
// window's flags for a mode with or without an area stay the window's.
class TrayPart : public QObject {
  Q_OBJECT
 public:
  // `probe` tells whether a notification area exists (the desktop's answer when empty). The menu
  // is a child of `window`, where a language file finds its items. `settings`, `language` and
  // `session` are read as the menu opens and the icon changes: they must outlive the part.
  TrayPart(const Settings& settings, const LanguageSlots& language, const SearchSession& session,
           std::function<bool()> probe, QWidget* window);

  // Whether the window stands alone, without a notification area to come back from.
  bool WithoutTray() const;
  void ShowTrayIcon();
  void HideTrayIcon();
  // false: the busy look, with the language's tip, while the index is being built.
  void SetTrayReady(bool ready);
  // A reading of the recent entries, so that the menu's first opening has its items.
  void RefreshRecent();

  const TrayMenu& Menu() const { return menu_; }
  RecentSource& Recent() { return *recentSource_; }

 signals:
  // A notification area came or went. The icon moves into a new one once the window has been
  // told, so that it shows beside the window's new flags.
  void availabilityChanged(bool available);
  void showWindowRequested();  // a left click on the icon, "Open"
  void rebuildRequested();     // "ReLoad"
  void propertyRequested();    // "Property"
  void quitRequested();        // "Quit"
  // A recent folder or file was chosen: its path, bytes as on disk.
  void recentChosen(const QByteArray& path);

 private:
  void AvailabilityChanged(bool available);

  const Settings& settings_;
  const LanguageSlots& language_;
  const SearchSession& session_;
  TrayPresence* presence_;
  TrayIcon* icon_;
  TrayMenu menu_;  // widgets of the window's, which deletes them
  RecentSource* recentSource_;
  RecentMenus* recentMenus_;
};

}  // namespace hopp
