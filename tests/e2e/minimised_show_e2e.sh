#!/usr/bin/env bash
# A window that the user minimised comes back un-minimised and in front, whichever way it is
# called up: a tray click, a second start, a second start with "/s".
# Usage (through x_session.sh): minimised_show_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

hopp=$1
make_documents_tree >/dev/null
app_start "$hopp"
show_by_tray
window=$MAIN_WINDOW

for way in tray second-start search; do
  xdotool windowminimize "$window"
  wait_for 5 is_not_normal_state "$window" || fail "$way: the window manager did not minimise it"
  case $way in
    tray) click_tray_icon 1 is_normal_state "$window" ;;
    second-start) timeout 30 "$hopp" || fail "the second start did not end cleanly" ;;
    search) timeout 30 "$hopp" /sreport || fail "the second start with /s did not end cleanly" ;;
  esac
  wait_for 10 is_normal_state "$window" || fail "$way left the window $(wm_state "$window")"
  wait_for 5 has_main_window || fail "$way did not show the window"
  wait_for 10 is_active_window "$window" || fail "$way did not bring the window to the front"
done
e2e_log "ok"
