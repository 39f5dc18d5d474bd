#!/usr/bin/env bash
# When the focus moves to another program the window hides; the tray brings it back.
# Usage (through x_session.sh): focus_hide_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

make_documents_tree >/dev/null
app_start "$1"
for round in 1 2; do
  show_by_tray
  focus_other_window
  wait_for 5 has_no_visible_window || fail "round $round: hopp stayed on screen: $(visible_app_windows)"
  close_other_window
done
app_running || fail "hopp ended when it lost the focus"
e2e_log "ok"
