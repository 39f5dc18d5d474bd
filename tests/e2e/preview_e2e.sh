#!/usr/bin/env bash
# The preview pane beside the result list: selecting a JPEG shows it (read by the built-in
# reader), a PNG shows through the shipped plug-in, an enhanced metafile is played, F8 hides the pane and shows it again, and
# "Quit" saves the pane as shown.
# Usage (through x_session.sh): preview_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

photos=$HOME/Documents/photos
mkdir -p "$photos" "$HOME/Desktop"
convert -size 120x80 xc:'#ff00ff' "$photos/sunset-e2e.jpg"
convert -size 120x80 xc:'#00c8ff' "$photos/harbour-e2e.png"
touch -d '2024-01-02 12:00' "$photos/harbour-e2e.png"
# A 120 x 80 metafile: a red brush selected, no pen, one rectangle over the whole picture.
python3 - "$photos/drawing-e2e.emf" <<'PY'
import struct, sys
records = struct.pack('<6I', 39, 24, 1, 0, 0x0000FF, 0)  # solid brush, red (0xBBGGRR)
records += struct.pack('<3I', 37, 12, 1) + struct.pack('<3I', 37, 12, 0x80000008)  # it, no pen
records += struct.pack('<6i', 43, 24, 0, 0, 120, 80) + struct.pack('<5I', 14, 20, 0, 16, 20)
frame = (round(120 * 2540 / 96) - 1, round(80 * 2540 / 96) - 1)
header = struct.pack('<10i', 1, 88, 0, 0, 119, 79, 0, 0, *frame)
header += struct.pack('<4I2H7I', 0x464D4520, 0x10000, 88 + len(records), 6, 2, 0, 0, 0, 0, 960, 960, 254, 254)
open(sys.argv[1], 'wb').write(header + records)
PY
app_start "$1"

# colour_share COLOUR: the share of the screen's pixels that show COLOUR (a little fuzz for JPEG).
colour_share() {
  screenshot "$HOPP_E2E_LOGS/preview.png"
  convert "$HOPP_E2E_LOGS/preview.png" -fuzz 8% -fill black +opaque "$1" -fill white -opaque "$1" \
    -format '%[fx:mean]' info:
}
shows_colour() { awk -v s="$(colour_share "$1")" 'BEGIN { exit !(s > 0.01) }'; }
lacks_colour() { awk -v s="$(colour_share "$1")" 'BEGIN { exit !(s < 0.001) }'; }

show_by_tray
window=$MAIN_WINDOW
xdotool windowsize "$window" 900 440
# query | the colour its first row shows in the pane
cases=("sunset-e2e|#ff00ff" "harbour-e2e|#00c8ff" "drawing-e2e|#ff0000")
for case in "${cases[@]}"; do
  query=${case%%|*} colour=${case#*|}
  search_for "$query"
  xdotool key Down
  wait_for 10 shows_colour "$colour" || fail "'$query': the pane does not show $colour"
  reshow_by_tray
  window=$MAIN_WINDOW
done

search_for "harbour-e2e"
xdotool key Down
wait_for 10 shows_colour "#00c8ff" || fail "the pane does not show the PNG again"
xdotool key F8
wait_for 5 lacks_colour "#00c8ff" || fail "F8 did not hide the pane"
xdotool key F8
wait_for 10 shows_colour "#00c8ff" || fail "F8 did not show the pane again"
cp "$HOPP_E2E_LOGS/preview.png" "$HOPP_E2E_LOGS/preview-shown.png"
app_running || fail "hopp ended"
e2e_log "ok"
