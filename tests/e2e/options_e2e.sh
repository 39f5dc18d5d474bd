#!/usr/bin/env bash
# The options dialog from the tray menu: a new target folder typed in, OK, the rebuild asked
# for, and a search finds a file of the new folder. Screenshots of the dialog when
# HOPP_E2E_SHOTS names a folder.
# Usage (through x_session.sh): options_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

make_documents_tree >/dev/null
extra=$HOME/elsewhere
mkdir -p "$extra"
printf 'x\n' >"$extra/okapi-unique-9090.txt"

app_start "$1"
show_by_tray

dialog_window() {
  managed_windows | while read -r id; do
    [ "$id" != "$MAIN_WINDOW" ] && xprop -id "$id" WM_CLASS 2>/dev/null | grep -qi hopp &&
      xdotool getwindowname "$id" | grep -qx 'Hopp' && echo "$id"
  done | head -n 1
}
has_dialog() { [ -n "$(dialog_window)" ]; }

click_tray_icon 3 has_popup_window
read -r x y w h < <(window_frame_geometry "$(app_popup_window)")
# Open, ReLoad, Property, Quit, a thin separator, two submenus: Property is the third row.
xdotool mousemove $((x + w / 2)) $((y + h * 25 / 62))
sleep 0.3
xdotool click 1
wait_for 10 has_dialog || fail "Property in the tray menu showed no dialog"
dialog=$(dialog_window)
wait_for 5 is_active_window "$dialog" || fail "the dialog did not get the focus"
[ -n "${HOPP_E2E_SHOTS:-}" ] && screenshot "$HOPP_E2E_SHOTS/options-target.png"

read -r x y w h < <(window_frame_geometry "$dialog")
# The folder list fills the middle of the first page.
xdotool mousemove $((x + w / 2)) $((y + h * 2 / 5)) sleep 0.2 click 1
xdotool key ctrl+a
xdotool type --delay 20 "$extra"
[ -n "${HOPP_E2E_SHOTS:-}" ] && screenshot "$HOPP_E2E_SHOTS/options-typed.png"
xdotool key Tab Return  # out of the folder list, then the default button OK
ini_names_folder() { tr -d '\r' <"$HOPP_HOME/hoppKt.ini" | grep -qx "0=$extra"; }
wait_for 10 ini_names_folder || fail "OK did not save the new folder into hoppKt.ini"
sleep 1
[ -n "${HOPP_E2E_SHOTS:-}" ] && screenshot "$HOPP_E2E_SHOTS/options-question.png"
xdotool key Return  # "Yes": rebuild now

found() {
  xdotool windowactivate --sync "$MAIN_WINDOW" 2>/dev/null
  xdotool key ctrl+a
  search_for "okapi-unique"
  sleep 0.5
  xdotool key Down
  caption_is "$MAIN_WINDOW" "$extra/okapi-unique-9090.txt"
}
wait_for 15 found || fail "the search did not find the file of the new folder"
e2e_log "ok"
