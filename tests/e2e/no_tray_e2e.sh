#!/usr/bin/env bash
# Without a notification area the window is all there is: it shows at start and stays on
# screen when the focus goes elsewhere; once a tray appears it hides on focus loss again; when
# the tray goes away it comes back; its close box then saves and ends the program.
# Usage (through x_session.sh): no_tray_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

make_documents_tree >/dev/null
tray_stop
app_start "$1"
wait_for 30 has_main_window || fail "without a tray nothing showed"
window=$(app_main_window)
focus_other_window
sleep 1
has_main_window || fail "without a tray the window hid on focus loss"
close_other_window

tray_start
wait_tray_icon 30
# The window becomes a tool window again, which gives it a new X window.
wait_for 10 eval '[ "$(app_main_window)" != "$window" ]' || true
wait_for 10 has_main_window || fail "the window went away when the tray appeared"
window=$(app_main_window)
xdotool windowactivate "$window"
wait_for 10 is_active_window "$window" || fail "the window did not take the focus"
focus_other_window
wait_for 10 has_no_visible_window || fail "with a tray the window stayed on focus loss"
close_other_window

tray_stop
wait_for 10 has_main_window || fail "the window did not come back when the tray went away"
window=$(app_main_window)
xdotool windowactivate "$window"
wait_for 10 is_active_window "$window" || fail "the window did not take the focus"
search_for "zebra"
xdotool key alt+F4
app_wait_end 15 || fail "the close box did not end the program"
[ "$APP_STATUS" = 0 ] || fail "ended with status $APP_STATUS"
tr -d '\r' <"$HOPP_HOME/hopp.lib" | grep -qx zebra || fail "the close box did not save hopp.lib"
e2e_log "ok"
