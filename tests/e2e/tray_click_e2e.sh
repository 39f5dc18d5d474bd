#!/usr/bin/env bash
# A left click on the tray icon brings the main window up with the focus; after the first
# index build its caption reports the finished file list.
# Usage (through x_session.sh): tray_click_e2e.sh PATH/TO/hopp
. "$(dirname "$0")/lib.sh"

make_documents_tree >/dev/null
app_start "$1"
window=$(show_by_tray)
wait_for 5 caption_is "$window" "File List Complete" ||
  fail "caption after the first build: '$(window_caption "$window")'"
sleep 1
[ "$(app_main_window)" = "$window" ] || fail "the window did not stay on screen"
app_running || fail "hopp ended"
e2e_log "ok"
