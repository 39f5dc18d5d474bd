#!/usr/bin/env bash
# Started as the application menu starts it, the window shows, also where a notification area
# exists (only the start at login stays in the tray), and docks can tell which entry it belongs
# to: the window's class is the entry's StartupWMClass.
# Usage (through x_session.sh): menu_entry_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

entry=$(dirname "$0")/../../data/io.github.hopp.Hopp.desktop
# entry_key KEY: the value of KEY in the entry's main group.
entry_key() {
  sed -n '/^\[Desktop Entry\]/,/^\[/p' "$entry" | sed -n "s/^$1=//p" | head -n 1
}

make_documents_tree >/dev/null
read -r -a exec_words <<<"$(entry_key Exec)"
[ "${exec_words[0]}" = hopp ] || fail "the entry does not run hopp: ${exec_words[*]}"
app_start "$1" "${exec_words[@]:1}"
wait_tray_icon 30
wait_for 30 has_main_window || fail "started from the menu, only the tray icon showed"
wait_for 10 main_window_activated || fail "started from the menu, the window did not take the focus"

window=$(app_main_window)
wm_class=$(xprop -id "$window" -notype WM_CLASS | sed -n 's/^WM_CLASS = "[^"]*", "\([^"]*\)"$/\1/p')
[ -n "$wm_class" ] || fail "the window has no WM_CLASS"
[ "$(entry_key StartupWMClass)" = "$wm_class" ] ||
  fail "the entry's StartupWMClass '$(entry_key StartupWMClass)' is not the window's '$wm_class'"
e2e_log "ok"
