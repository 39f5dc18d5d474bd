#!/usr/bin/env bash
# hopp-find asks the running program: the same output in every format and the same exit codes
# as its own walk over the same folders, a reader that stops early or stalls holds up neither
# the program's window nor the next hopp-find; without a running program, or with another
# settings file than the program's, it walks.
# Usage (through x_session.sh): find_client_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

find_bin=$(dirname "$1")/hopp-find
unique=$(make_documents_tree)
bulk=$HOME/Documents/bulk
mkdir -p "$bulk"
(cd "$bulk" && seq -f 'bulk-%06g-a-name-long-enough-to-overflow-every-buffer.txt' 1 30000 | xargs touch)
same_time "$bulk"
touch -d '2023-03-31 12:00' "$HOME/Documents/reports/2023/Report-Q1.txt"

from_copy() { "$find_bin" --stats --count zebra 2>&1 >/dev/null | grep -q 'from=running-copy'; }
from_copy && fail "a running copy answered before the program started"
walked=$("$find_bin" --stats --count zebra 2>&1 >/dev/null)
case "$walked" in *walk_ms=*search_ms=*hits=1) ;; *) fail "no walk without the program: $walked" ;; esac

app_start "$1"
wait_for 30 from_copy || fail "the running program does not answer hopp-find"

# asked_as_walked FORMAT: the program's answer and the walk's have the same bytes and the same
# exit status.
asked_as_walked() {
  local format=$1 asked_status=0 walked_status=0
  read -r -a args <<<"$format"
  "$find_bin" "${args[@]}" >"$HOPP_E2E_LOGS/asked.out" || asked_status=$?
  "$find_bin" --no-daemon "${args[@]}" >"$HOPP_E2E_LOGS/walked.out" || walked_status=$?
  cmp -s "$HOPP_E2E_LOGS/asked.out" "$HOPP_E2E_LOGS/walked.out" ||
    fail "'$format': the program's answer differs from the walk: $(diff "$HOPP_E2E_LOGS/asked.out" "$HOPP_E2E_LOGS/walked.out" | head -5)"
  [ "$asked_status" = "$walked_status" ] ||
    fail "'$format': exit status $asked_status from the program, $walked_status from the walk"
}
formats=("zebra" "report 2023" "--long report" "--long -0 report" "-0 bulk-00001" "--count bulk"
  "--count" "no-such-name-at-all" "--long \"notes.md\"" "\$f")
for format in "${formats[@]}"; do asked_as_walked "$format"; done
[ "$("$find_bin" zebra)" = "$unique" ] || fail "the program's hit is not the unique file"
# A file made while the program runs is found by hopp-find through the program's live index.
fresh=$HOME/Documents/reports/fresh-quokka-2718.txt
: >"$fresh"
found_fresh() { [ "$("$find_bin" quokka-2718 2>/dev/null)" = "$fresh" ] && from_copy; }
wait_for 5 found_fresh || fail "a new file was not found through the program within 5 s"
# A folder moved in whose entries have the instant of the indexed ones: the live index merges
# them in the walk's order.
made=$HOME/made-2024
mkdir -p "$made"
for name in Report-Z Report-B report-a Report-Q3; do : >"$made/$name.txt"; done
same_time "$made"
mv "$made" "$HOME/Documents/reports/2024"
found_2024() { [ "$("$find_bin" --count report 2024 2>/dev/null)" = 5 ] && from_copy; }
wait_for 5 found_2024 || fail "the new folder was not found through the program within 5 s"
asked_as_walked "--long report"
asked_as_walked "\$f"
mkdir -p "$HOPP_HOME-other"
HOPP_HOME=$HOPP_HOME-other from_copy && fail "the program answered for another settings file"
stats=$("$find_bin" --stats report 2>&1 >/dev/null)
case "$stats" in entries=*search_ms=*hits=7\ from=running-copy) ;; *) fail "stats: $stats" ;; esac

# A reader that closes at once, and one that stops reading for a while: 30,000 long paths
# overflow its pipe, hopp-find's output buffer and the socket, so the program has to wait.
first=$( ("$find_bin" bulk || true) | head -n 1)  # hopp-find ends by SIGPIPE
[ -n "$first" ] || fail "the early-closing reader got no line"
("$find_bin" bulk || true) | (sleep 4; head -c 1 >/dev/null) &
stalled=$!
sleep 1
[ "$("$find_bin" --count bulk)" = 30001 ] || fail "a query waits for the stalled reader"
show_by_tray
search_for "zebra-unique"
xdotool key Down
wait_for 5 caption_is "$MAIN_WINDOW" "$unique" || fail "the window is held up by the stalled reader"
wait "$stalled" || true
app_running || fail "hopp ended"
e2e_log "ok"
