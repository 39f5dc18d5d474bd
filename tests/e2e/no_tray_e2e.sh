#!/usr/bin/env bash
# Without a notification area the window is all there is: it shows at start, as a normal window
# that does not stay above the others (a built-in "Stay On Top" is the tray's), and stays on
# screen when the focus goes elsewhere; once a tray appears it hides on focus loss again; when
# the tray goes away it comes back; its close box then saves and ends the program.
# Usage (through x_session.sh): no_tray_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

# main_window_type_is TYPE: the main window's _NET_WM_WINDOW_TYPE is _NET_WM_WINDOW_TYPE_TYPE
# (a tool window is a UTILITY one, a normal one NORMAL).
main_window_type_is() {
  local window
  window=$(app_main_window) && [ -n "$window" ] || return 1
  xprop -id "$window" -notype _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "= _NET_WM_WINDOW_TYPE_$1\b"
}

# main_window_is_above: the window manager keeps the main window above the others.
main_window_is_above() {
  local window
  window=$(app_main_window) && [ -n "$window" ] || return 1
  xprop -id "$window" -notype _NET_WM_STATE 2>/dev/null | grep -q "_NET_WM_STATE_ABOVE"
}

make_documents_tree >/dev/null
tray_stop
app_start "$1"
wait_for 30 has_main_window || fail "without a tray nothing showed"
main_window_type_is NORMAL || fail "without a tray the window is not a normal one"
! main_window_is_above || fail "without a tray the window stays above every other one"
focus_other_window
sleep 1
has_main_window || fail "without a tray the window hid on focus loss"
close_other_window

tray_start
wait_tray_icon 30
wait_for 10 main_window_type_is UTILITY || fail "the window did not become a tool window"
wait_for 10 main_window_is_above || fail "with a tray the built-in Stay On Top was lost"
wait_for 10 main_window_activated || fail "the window did not take the focus"
focus_other_window
wait_for 10 has_no_visible_window || fail "with a tray the window stayed on focus loss"
close_other_window

tray_stop
wait_for 10 has_main_window || fail "the window did not come back when the tray went away"
wait_for 10 main_window_type_is NORMAL || fail "the window did not become a normal one"
! main_window_is_above || fail "back without a tray the window stays above every other one"
wait_for 10 main_window_activated || fail "the window did not take the focus"
search_for "zebra"
xdotool key alt+F4
app_wait_end 15 || fail "the close box did not end the program"
[ "$APP_STATUS" = 0 ] || fail "ended with status $APP_STATUS"
tr -d '\r' <"$HOPP_HOME/hopp.lib" | grep -qx zebra || fail "the close box did not save hopp.lib"
ini=$(tr -d '\r' <"$HOPP_HOME/hoppKt.ini")
grep -qx "StayOnTop=1" <<<"$ini" || fail "the tray's Stay On Top was not kept: $ini"
grep -qx "StayOnTopWithoutTray=0" <<<"$ini" || fail "Stay On Top without a tray not saved: $ini"
e2e_log "ok"
