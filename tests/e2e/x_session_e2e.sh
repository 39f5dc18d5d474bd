#!/usr/bin/env bash
# The X session itself, driven through a stand-in program (tray_probe): private folders, tray
# icon in trayer, its menu, a click that shows the window, typing, focus moving to another program, a
# screenshot, SIGTERM. Usage (through x_session.sh): x_session_e2e.sh PATH/TO/tray_probe
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
probe=$1

for dir in "$HOME" "$HOPP_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" \
  "$XDG_RUNTIME_DIR"; do
  case "$dir" in "$HOPP_E2E_SESSION"/*) ;; *) fail "$dir is not inside the session folder" ;; esac
  [ -d "$dir" ] || fail "$dir is not a folder"
  [ -w "$dir" ] || fail "$dir is not writable"
done
[ "$(stat -c %a "$XDG_RUNTIME_DIR")" = 700 ] || fail "XDG_RUNTIME_DIR is not private"
case ":$XDG_DATA_DIRS:" in *:/usr/share:*) ;; *) fail "XDG_DATA_DIRS lacks /usr/share" ;; esac
[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "the caller's session bus leaked in"

app_start "$probe"
wait_tray_icon 30
app_running || fail "the probe ended: $(cat "$APP_LOG")"
sleep 0.5
has_no_visible_window || fail "the probe showed a window before any click"

click_tray_icon 3 has_popup_window
xdotool key Escape
wait_for 5 has_no_visible_window || fail "the tray menu did not close on Escape"

show_by_tray
window=$MAIN_WINDOW
search_for "hello probe"
wait_for 5 caption_is "$window" "hello probe" ||
  fail "typed text did not reach the caption: '$(window_caption "$window")'"

focus_other_window
wait_for 5 has_no_visible_window || fail "the probe stayed on screen after losing the focus"
close_other_window

show_by_tray
screenshot "$HOPP_E2E_LOGS/probe.png"
[ -s "$HOPP_E2E_LOGS/probe.png" ] || fail "no screenshot"

app_stop TERM 10
[ "$APP_STATUS" = 0 ] || fail "the probe ended with status $APP_STATUS on SIGTERM"
[ "$(cat "$HOPP_HOME/probe.txt")" = "hello probe" ] || fail "the probe did not save its text"
e2e_log "ok"
