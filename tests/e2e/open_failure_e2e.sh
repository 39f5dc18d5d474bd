#!/usr/bin/env bash
# Enter on a file that no application opens reports the opener's reason in a message, and the
# file does not join the recent documents; the window stays usable.
# Usage (through x_session.sh): open_failure_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

docs=$HOME/Documents
mkdir -p "$docs" "$HOME/Desktop"
head -c 256 /dev/urandom >"$docs/openfail-4711.hopp-nomethod"
export BROWSER=false  # no browser fallback opens it either

app_start "$1"
show_by_tray
search_for "openfail-4711"
xdotool key Down
sleep 0.3
xdotool key Return
wait_for 10 has_dialog || fail "a file that nothing opens gave no message"
screenshot "$HOPP_E2E_LOGS/$E2E_NAME-report.png"
xdotool key Return
wait_for 5 has_no_dialog || fail "the report stayed"
if grep -q "openfail-4711" "$XDG_DATA_HOME/recently-used.xbel" 2>/dev/null; then
  fail "a file that did not open joined the recent documents"
fi
app_running || fail "hopp ended"
e2e_log "ok"
