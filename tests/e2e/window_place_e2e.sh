#!/usr/bin/env bash
# The window's stored geometry under a real window manager: "/m" shows the frame where the
# settings put it and Quit saves that same position (no creeping by a title bar); values that
# no screen can hold come back on the 1280x1024 screen, and so does a window stored at another
# scale; with no stored size the window opens wider than the old 464 pixels and tall enough for
# a page, on screen.
# Usage (through x_session.sh): window_place_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

hopp=$1
make_documents_tree >/dev/null
ini=$HOPP_HOME/hoppKt.ini

# saved KEY: the value of KEY in [Location].
saved() {
  tr -d '\r' <"$ini" | awk -F= -v key="$1" '/^\[/ { in_location = ($0 == "[Location]") }
    in_location && $1 == key { print $2 }'
}

# run_case LOCATION_LINES SWITCH: starts with those [Location] lines, shows the window through a
# second start with SWITCH, reads its frame into FX FY FW FH, then ends the program by SIGTERM.
run_case() {
  printf '[Property]\r\nStayOnTop=0\r\n[Location]\r\n%b' "$1" >"$ini"
  app_start "$hopp"
  wait_tray_icon 30
  timeout 30 "$hopp" "$2" || fail "the second start with $2 did not end cleanly"
  wait_for 5 has_main_window || fail "$2 did not show the window"
  local window
  window=$(app_main_window)
  wait_for 15 frame_settled "$window" || fail "$2: the frame never came to rest"
  read -r FX FY FW FH < <(window_frame_geometry "$window")
  app_stop TERM 15
}

# Case: stored position kept exactly, through "/m" (collapsed) and "/s" (full height).
for position in "200 150" "300 400"; do
  for switch in /m /s; do
    read -r left top <<<"$position"
    run_case "Left=$left\r\nTop=$top\r\nWidth=464\r\nHeight=236\r\n" "$switch"
    [ "$FX $FY" = "$left $top" ] || fail "$switch put the frame at $FX,$FY instead of $left,$top"
    [ "$(saved Left) $(saved Top)" = "$left $top" ] ||
      fail "$switch: saved $(saved Left),$(saved Top) instead of $left,$top"
  done
done

# Case: title bar above the screen, and values at the integer limit.
for location in "Left=0\r\nTop=-20\r\nWidth=464\r\nHeight=236\r\n" \
  "Left=2147483647\r\nTop=2147483647\r\nWidth=2147483647\r\nHeight=2147483647\r\n" \
  "Left=-3\r\nTop=-30\r\nWidth=464\r\nHeight=236\r\n"; do
  run_case "$location" /s
  [ "$FX" -ge 0 ] && [ "$FY" -ge 0 ] || fail "$location: the frame starts at $FX,$FY"
  [ $((FX + FW)) -le 1280 ] && [ $((FY + FH)) -le 1024 ] ||
    fail "$location: the frame $FX,$FY ${FW}x$FH leaves the screen"
  [ "$(saved Top)" -ge 0 ] && [ "$(saved Width)" -le 1280 ] && [ "$(saved Height)" -le 1024 ] ||
    fail "$location: saved $(saved Left),$(saved Top) $(saved Width)x$(saved Height)"
done

# Case: a position stored at 100 % read at 200 % (the screen is 640x512 then): the frame moves
# wholly onto the screen, Search button included, where before only its title bar was kept on.
export QT_SCALE_FACTOR=2
run_case "Left=400\r\nTop=300\r\nWidth=464\r\nHeight=236\r\n" /s
unset QT_SCALE_FACTOR
[ "$FX" -ge 0 ] && [ "$FY" -ge 0 ] && [ $((FX + FW)) -le 1280 ] && [ $((FY + FH)) -le 1024 ] ||
  fail "at 200 %: the frame $FX,$FY ${FW}x$FH leaves the screen"

# Case: nothing stored: wider than the old default, whole on screen, and taller than a page of
# 21 rows of the least height a row has (18 pixels: its icon and a pixel either side).
run_case "" /s
[ "$FW" -gt 500 ] && [ $((FX + FW)) -le 1280 ] && [ "$FX" -ge 0 ] ||
  fail "the first window is ${FW} wide at $FX"
[ "$FH" -gt $((21 * 18)) ] && [ $((FY + FH)) -le 1024 ] && [ "$FY" -ge 0 ] ||
  fail "the first window is ${FH} high at $FY: no room for a page"
e2e_log "ok"
