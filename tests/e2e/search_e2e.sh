#!/usr/bin/env bash
# Typing a query and Enter lists the hits: Down selects the first row, and the caption shows
# that hit's full path in its on-disk spelling (the newest hit comes first; with several words
# the folder paths are searched too).
# Usage (through x_session.sh): search_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

unique=$(make_documents_tree)
reports=$HOME/Documents/reports/2023
touch -d '2023-03-31 12:00' "$reports/Report-Q1.txt"
touch -d '2023-06-30 12:00' "$reports/Report-Q2.txt"
touch -d '2023-01-02 12:00' "$reports"  # the folder itself matches "report 2023" too
app_start "$1"

# query | the path that the first row must show
cases=(
  "zebra-unique-4711|$unique"
  "report 2023|$reports/Report-Q2.txt"
  "report-Q1|$reports/Report-Q1.txt"
)
show_by_tray
window=$MAIN_WINDOW
for case in "${cases[@]}"; do
  query=${case%%|*} expected=${case#*|}
  search_for "$query"
  xdotool key Down
  wait_for 5 caption_is "$window" "$expected" ||
    fail "'$query': first row shows '$(window_caption "$window")', want '$expected'"
  # Away and back, so the next query starts in a fresh search box.
  reshow_by_tray
  window=$MAIN_WINDOW
done
app_running || fail "hopp ended"
e2e_log "ok"
