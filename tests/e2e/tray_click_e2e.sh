#!/usr/bin/env bash
# The right button on the tray icon opens its menu; a left click brings the main window up
# with the focus, and after the first index build its caption reports the finished file list.
# Usage (through x_session.sh): tray_click_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

make_documents_tree >/dev/null
app_start "$1"
wait_tray_icon 30
# The right button opens the tray menu and leaves the window hidden.
click_tray_icon 3 has_popup_window
has_no_main_window || fail "the right button showed the window"
xdotool key Escape
wait_for 5 has_no_visible_window || fail "the tray menu did not close on Escape"

show_by_tray
window=$MAIN_WINDOW
wait_for 5 caption_is "$window" "File List Complete" ||
  fail "caption after the first build: '$(window_caption "$window")'"
sleep 1
[ "$(app_main_window)" = "$window" ] || fail "the window did not stay on screen"
app_running || fail "hopp ended"
e2e_log "ok"
