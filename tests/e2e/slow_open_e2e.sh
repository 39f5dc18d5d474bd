#!/usr/bin/env bash
# While a slow default handler decides (an xdg-open that takes 3 s and then fails), the window
# keeps answering: its menu opens and closes. The handler's failure still reaches the user in a
# message (its text is checked by open_shell_qt_test), and the file does not join the recent
# documents.
# Usage (through x_session.sh): slow_open_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

docs=$HOME/Documents
mkdir -p "$docs" "$HOME/Desktop" "$HOME/bin"
file="$docs/slowopen-4711.txt"
printf 'slow\n' >"$file"
started=$HOME/opener-started
ended=$HOME/opener-ended
cat >"$HOME/bin/xdg-open" <<SCRIPT
#!/bin/sh
touch "$started"
sleep 3
echo "xdg-open: the viewer gave up on \$1" >&2
touch "$ended"
exit 4
SCRIPT
chmod 755 "$HOME/bin/xdg-open"
export PATH="$HOME/bin:$PATH"

app_start "$1"
show_by_tray
search_for "slowopen-4711"
xdotool key Down
sleep 0.3
xdotool key Return
wait_for 5 eval '[ -f "$started" ]' || fail "the opener did not start"

# The window answers while the opener runs.
xdotool key Menu
wait_for 2 has_popup_window || fail "the list's menu did not open while the opener ran"
xdotool key Escape
wait_for 2 eval '! has_popup_window' || fail "the list's menu did not close while the opener ran"
[ ! -f "$ended" ] || fail "the opener ended before the window was tried (the check proves nothing)"
has_no_dialog || fail "a message showed before the opener had answered"

wait_for 10 has_dialog || fail "the slow opener's failure gave no message"
screenshot "$HOPP_E2E_LOGS/$E2E_NAME-report.png"
xdotool key Return
wait_for 5 has_no_dialog || fail "the report stayed"
if grep -q "slowopen-4711" "$XDG_DATA_HOME/recently-used.xbel" 2>/dev/null; then
  fail "a file that did not open joined the recent documents"
fi
app_running || fail "hopp ended"
e2e_log "ok"
