#!/usr/bin/env bash
# "--toggle" shows the running copy's window and hides it again when it is the active window;
# a later start's DESKTOP_STARTUP_ID reaches the window (_NET_STARTUP_ID);
# "--quit" ends the running copy with its files saved, and the start returns once it has ended.
# Usage (through x_session.sh): window_commands_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

hopp=$1
make_documents_tree >/dev/null
app_start "$hopp"
wait_tray_icon 30
has_no_visible_window || fail "the first start showed a window"

timeout 30 "$hopp" --toggle || fail "--toggle did not end cleanly"
wait_for 5 has_main_window || fail "--toggle did not show the hidden window"
window=$(app_main_window)
wait_for 5 is_active_window "$window" || fail "the window shown by --toggle is not active"
timeout 30 "$hopp" --toggle || fail "the second --toggle did not end cleanly"
wait_for 5 has_no_visible_window || fail "--toggle did not hide the active window"

# The launcher's id travels with the hand-over and is put on the window before it is shown.
DESKTOP_STARTUP_ID=e2e-launch-77_TIME4242 timeout 30 "$hopp" --search=beach ||
  fail "the start with a start-up id did not end cleanly"
wait_for 5 has_main_window || fail "--search did not show the window"
window=$(app_main_window)
startup=$(xprop -id "$window" _NET_STARTUP_ID)
[ "$startup" = '_NET_STARTUP_ID(UTF8_STRING) = "e2e-launch-77_TIME4242"' ] ||
  fail "the window does not carry the start's id: $startup"
# Another window active (ours hides on losing the focus): the toggle brings ours back.
focus_other_window
timeout 30 "$hopp" --toggle || fail "--toggle over another window did not end cleanly"
wait_for 5 is_active_window "$window" || fail "--toggle did not bring the inactive window up"
close_other_window

# The copy saves before it answers and lets go of its lock before --quit returns; its process may
# still be tearing down then, so its end is awaited, not assumed.
timeout 30 "$hopp" --quit || fail "--quit did not end cleanly"
words=$(tr -d "\r" <"$HOPP_HOME/hopp.lib")
grep -qx beach <<<"$words" || fail "--quit did not save the word list: $words"
[ -f "$HOPP_HOME/hoppKt.ini" ] || fail "--quit did not save the settings"
app_wait_end 5 || fail "the running copy did not end"
[ "$APP_STATUS" = 0 ] || fail "the running copy ended with status $APP_STATUS"

# Without a running copy "--quit" starts nothing.
timeout 10 "$hopp" --quit || fail "--quit without a running copy failed"
has_no_visible_window || fail "--quit without a running copy showed a window"
e2e_log "ok"
