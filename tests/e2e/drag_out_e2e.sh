#!/usr/bin/env bash
# Rows dragged out of the result list arrive as files (text/uri-list) in another program's
# window (drop_probe, built beside the program): a press on the selection and a move of 10
# pixels starts nothing, 11 pixels start the drag, and an entry that has vanished since the
# index was built is left out. A press beside the selection and a move select rows instead.
# Usage (through x_session.sh): drag_out_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

probe=$(dirname "$1")/drop_probe
[ -x "$probe" ] || fail "no drop_probe beside $1"
docs=$HOME/Documents/drag
mkdir -p "$docs" "$HOME/Desktop"
printf 'a\n' >"$docs/dragx a b.txt"
printf 'g\n' >"$docs/dragx gone.txt"
touch -d '2024-01-02' "$docs/dragx a b.txt"
touch -d '2024-01-01' "$docs/dragx gone.txt"
dropped=$HOME/dropped

app_start "$1"
show_by_tray
search_for "dragx"
xdotool key Down ctrl+a
sleep 0.3
rm "$docs/dragx gone.txt"  # listed, but gone

# A point on the first row's name: the rows start below the search bar and the header.
read -r wx wy < <(xwininfo -id "$MAIN_WINDOW" |
  awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')
px=$((wx + 40)) py=$((wy + 55))
# The drop target begins 10 pixels to the right of the press, so that a drag begun too early
# would drop there too.
"$probe" "$dropped" $((px + 10)) $((py - 30)) 200 120 >"$HOPP_E2E_LOGS/drop_probe.log" 2>&1 &
OTHER_PID=$!
sleep 1

xdotool mousemove "$px" "$py" sleep 0.2 mousedown 1 sleep 0.2 mousemove $((px + 5)) "$py" \
  sleep 0.2 mousemove $((px + 10)) "$py" sleep 0.5 mouseup 1
sleep 1
[ ! -e "$dropped" ] || fail "a move of 10 pixels dropped: $(cat "$dropped")"

xdotool key ctrl+a
sleep 0.3
xdotool mousemove "$px" "$py" sleep 0.2 mousedown 1 sleep 0.2 mousemove $((px + 5)) "$py" \
  sleep 0.2 mousemove $((px + 11)) "$py" sleep 0.3 mousemove $((px + 11)) $((py + 2)) \
  sleep 0.3 mousemove $((px + 11)) $((py + 4)) sleep 0.5 mouseup 1
wait_for 5 eval '[ -e "$dropped" ]' || fail "a move of 11 pixels started no drag"
[ "$(cat "$dropped")" = "file://$docs/dragx%20a%20b.txt"$'\r' ] ||
  fail "the drop held: $(od -c "$dropped" | head)"

# The right button is the menu's: a click opens it (a right drag is the drag unit test's).
rm -f "$dropped"
xdotool mousemove "$px" "$py" sleep 0.2 click 3
wait_for 5 has_popup_window || fail "a right click opened no menu"
xdotool key Escape
wait_for 5 eval '! has_popup_window' || fail "the menu stayed"

# A press below the rows, off the selection, and a move into the drop target: a band selects
# both rows, nothing is dragged.
rm -f "$dropped"
xdotool mousemove "$px" "$py" sleep 0.2 click 1
xdotool mousemove "$px" $((py + 60)) sleep 0.2 mousedown 1 sleep 0.2 mousemove "$px" $((py + 30)) \
  sleep 0.2 mousemove $((px + 30)) "$py" sleep 0.3 mousemove $((px + 30)) $((py + 2)) \
  sleep 0.5 mouseup 1
sleep 1
[ ! -e "$dropped" ] || fail "a band dragged: $(cat "$dropped")"
app_running || fail "hopp ended"
e2e_log "ok"
