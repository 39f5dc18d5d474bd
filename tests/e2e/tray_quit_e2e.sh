#!/usr/bin/env bash
# "Quit" in the tray menu ends hopp after it wrote "hoppKt.ini" and "hopp.lib".
# Usage (through x_session.sh): tray_quit_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

unique=$(make_documents_tree)
app_start "$1"
show_by_tray
search_for "zebra-unique-4711"
xdotool key Down
wait_for 5 caption_is "$MAIN_WINDOW" "$unique" || fail "the search found nothing"

click_tray_icon 3 has_popup_window
read -r x y w h < <(window_frame_geometry "$(app_popup_window)")
# Open, ReLoad, Property, Quit, a thin separator, two submenus: Quit is the fourth of six rows
# of equal height.
xdotool mousemove $((x + w / 2)) $((y + h * 35 / 62))
sleep 0.3
xdotool click 1
app_wait_end 15 || fail "hopp still runs after Quit"
[ "$APP_STATUS" = 0 ] || fail "hopp ended with status $APP_STATUS after Quit"
[ -s "$HOPP_HOME/hoppKt.ini" ] || fail "no hoppKt.ini in \$HOPP_HOME"
tr -d '\r' <"$HOPP_HOME/hopp.lib" | grep -qx 'zebra-unique-4711' || fail "hopp.lib lacks the query"
e2e_log "ok"
