#pragma once

namespace hopp {

// Whether the desktop wants recently used files remembered: GNOME's privacy switch
// (org.gnome.desktop.privacy remember-recent-files), read through gsettings where that and the
// schema are installed; true where nothing says otherwise. Starts a process and waits for it:
// never call it on the window's thread.
bool RememberRecentFiles();

}  // namespace hopp
