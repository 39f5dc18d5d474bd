#!/usr/bin/env bash
# The GNU-style long options and an absolute path argument reach the running copy as the
# switches they stand for; --help and --version answer without reaching it.
# Usage (through x_session.sh): long_options_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

hopp=$1
make_documents_tree >/dev/null
mkdir -p "$HOME/Documents/srv"
app_start "$hopp"
wait_tray_icon 30

# Answered by the later start itself: the running copy shows nothing.
[ "$(timeout 5 "$hopp" --version)" = "hopp $(timeout 5 "$hopp" --version | cut -d' ' -f2)" ] ||
  fail "--version did not answer"
timeout 5 "$hopp" --help | grep -q -- '--list-all' || fail "--help does not list the long options"
# A start that reached the copy ends only once the copy has run its switches: a window they
# showed would be on screen now.
has_no_visible_window || fail "--help or --version reached the running copy"

timeout 30 "$hopp" --search=zebra-unique || fail "--search=TEXT did not end cleanly"
wait_for 5 has_main_window || fail "--search=TEXT did not show the window"
# An existing absolute path searches its name: "srv", not "/s" with "rv".
timeout 30 "$hopp" "$HOME/Documents/srv" || fail "the path argument did not end cleanly"
printf 'new\n' >"$HOME/Documents/kiwi-long.txt"
timeout 60 "$hopp" --rebuild --search=kiwi-long || fail "--rebuild did not end cleanly"

app_stop TERM 15
words=$(tr -d '\r' <"$HOPP_HOME/hopp.lib")
grep -qx 'zebra-unique' <<<"$words" || fail "--search=TEXT did not search: $words"
grep -qx 'srv' <<<"$words" || fail "the path argument did not search its name: $words"
! grep -qx 'rv' <<<"$words" || fail "the path argument was read as /s: $words"
grep -qx 'kiwi-long' <<<"$words" || fail "--rebuild did not rebuild before the search: $words"
e2e_log "ok"
