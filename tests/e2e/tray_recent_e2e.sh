#!/usr/bin/env bash
# The real tray menu opened by a right click on the icon lists the recent folders and files of
# recently-used.xbel; choosing a recent folder opens it with the desktop's handler (a desktop
# entry around a recording script) and refreshes its bookmark.
# Usage (through x_session.sh): tray_recent_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

make_documents_tree >/dev/null
place="$HOME/Recent Place"
mkdir -p "$place"
printf 'a\n' >"$HOME/Documents/first.txt"
printf 'b\n' >"$HOME/Documents/second.txt"
url() { printf 'file://%s' "$(printf '%s' "$1" | sed 's/ /%20/g')"; }
cat >"$XDG_DATA_HOME/recently-used.xbel" <<XBEL
<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks">
  <bookmark href="$(url "$place")" added="2024-01-01T10:00:00Z" modified="2024-01-01T10:00:00Z" visited="2024-01-01T10:00:00Z"/>
  <bookmark href="$(url "$HOME/Documents/first.txt")" added="2024-01-01T09:00:00Z" modified="2024-01-01T09:00:00Z" visited="2024-01-01T09:00:00Z"/>
  <bookmark href="$(url "$HOME/Documents/second.txt")" added="2024-01-01T11:00:00Z" modified="2024-01-01T11:00:00Z" visited="2024-01-01T11:00:00Z"/>
</xbel>
XBEL

# Folders open with the recording entry: xdg-open's generic mode reads mimeapps.list.
record=$HOME/record
mkdir -p "$HOME/bin" "$XDG_DATA_HOME/applications"
printf '#!/bin/sh\nfor a; do printf "%%s\\n" "$a" >> "%s"; done\n' "$record" >"$HOME/bin/record"
chmod +x "$HOME/bin/record"
printf '[Desktop Entry]\nType=Application\nName=Record\nExec=%s %%f\n' "$HOME/bin/record" \
  >"$XDG_DATA_HOME/applications/hopp-record.desktop"
printf '[Default Applications]\ninode/directory=hopp-record.desktop\n' >"$XDG_CONFIG_HOME/mimeapps.list"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION

app_start "$1"
click_tray_icon 3 has_popup_window
menu=$(app_popup_window)
read -r x y w h < <(window_frame_geometry "$menu")
# Open, ReLoad, Property, Quit, a thin separator, then the two submenus: "Recent Folders" is
# the fifth of six rows of equal height.
xdotool mousemove $((x + w / 2)) $((y + h * 47 / 62))
two_popups() { [ "$(visible_app_windows | wc -l)" -ge 2 ]; }
wait_for 5 two_popups || fail "Recent Folders opened no submenu"
sleep 0.3
screenshot "$HOPP_E2E_LOGS/$E2E_NAME-menu.png"
submenu=$(visible_app_windows | grep -vx "$menu" | head -n 1)
read -r sx sy sw sh < <(window_frame_geometry "$submenu")
[ "$sx" -ne "$x" ] || fail "no submenu beside the tray menu"
# One folder: its only row.
xdotool mousemove $((sx + sw / 2)) $((sy + sh / 2))
sleep 0.3
xdotool click 1
recorded() { [ -s "$record" ]; }
wait_for 10 recorded || fail "choosing the recent folder opened nothing"
[ "$(cat "$record")" = "$place" ] || fail "the handler got: $(cat "$record")"
refreshed() { grep -q 'name="Hopp"' "$XDG_DATA_HOME/recently-used.xbel"; }
wait_for 10 refreshed || fail "the folder's bookmark was not refreshed"
grep -q 'first.txt' "$XDG_DATA_HOME/recently-used.xbel" || fail "other bookmarks were lost"
e2e_log "ok"
