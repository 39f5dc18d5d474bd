#!/usr/bin/env bash
# A second start hands its switches to the running copy and ends: "/s" searches and shows the
# window, "/r" rebuilds before the next switch, "/S" is no switch and only shows; two first
# starts at the same instant leave one copy running.
# Usage (through x_session.sh): second_start_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

hopp=$1
make_documents_tree >/dev/null
app_start "$hopp"
wait_tray_icon 30
has_no_visible_window || fail "the first start showed a window"

# "/sTEXT": the first copy searches and shows its window; the second start ends with status 0.
timeout 30 "$hopp" "/szebra-unique" || fail "the second start did not end cleanly"
wait_for 5 has_main_window || fail "/s did not show the first copy's window"
app_running || fail "the first copy ended"

# A file made after the first rebuild is found only after "/r"; the sender waits for the
# rebuild, so the search that follows sees it.
printf 'new\n' >"$HOME/Documents/kiwi-after-start.txt"
timeout 60 "$hopp" "/r" "/skiwi-after" || fail "the second start with /r did not end cleanly"
# "/S" is no switch (the tests are case-sensitive): it only shows the window.
timeout 30 "$hopp" "/Sbanana-not-searched" || fail "the second start with /S did not end cleanly"

app_stop TERM 15
words=$(tr -d '\r' <"$HOPP_HOME/hopp.lib")
grep -qx 'zebra-unique' <<<"$words" || fail "/s did not search: $words"
grep -qx 'kiwi-after' <<<"$words" || fail "/r did not rebuild before the next switch: $words"
! grep -q 'banana' <<<"$words" || fail "/S searched: $words"

# Two first starts at the same instant: exactly one stays, the other hands over and ends.
"$hopp" >"$HOPP_E2E_LOGS/first-a.log" 2>&1 &
first_a=$!
"$hopp" >"$HOPP_E2E_LOGS/first-b.log" 2>&1 &
first_b=$!
running() {
  local n=0
  for pid in $first_a $first_b; do kill -0 "$pid" 2>/dev/null && n=$((n + 1)); done
  echo "$n"
}
# The one that hands over ends once it is answered; two first copies would both stay.
wait_for 20 eval '[ "$(running)" = 1 ]' || fail "$(running) copies run after two simultaneous first starts"
for pid in $first_a $first_b; do
  if kill -0 "$pid" 2>/dev/null; then kill -TERM "$pid"; wait "$pid" || true; fi
done
e2e_log "ok"
