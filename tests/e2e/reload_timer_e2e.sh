#!/usr/bin/env bash
# TimerSafty with a tick every second over readings from a stand-in for /proc (HOPP_PROC_DIR):
# while the processor is busy no idle reload starts; once it is idle, one does (the caption turns
# back to "File List Complete" and the rows go, without a search); with 40 MiB free the memory
# guard's message hides the shown window, and the next one ends the program with hoppKt.ini and
# hopp.lib written.
# Usage (through x_session.sh): reload_timer_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

unique=$(make_documents_tree)
export HOPP_PROC_DIR=$HOME/proc
mkdir -p "$HOPP_PROC_DIR"
plenty() { printf 'MemTotal: 8000000 kB\nMemAvailable: 4000000 kB\n' >"$HOPP_PROC_DIR/meminfo"; }
plenty
printf 'cpu  100 0 0 900 0 0 0 0 0 0\n' >"$HOPP_PROC_DIR/stat"
# A negative idle time counts as always exceeded: every still tick may reload.
printf '[Property]\r\nCheckMemoryTime=1\r\nCheckSleepTime=-1\r\nCpuUsage=70\r\n' \
  >"$HOPP_HOME/hoppKt.ini"

WRITER_PID=
# The processor at 99 %: counters that keep growing between the two readings of a sample. One
# process writes every 5 ms with counters taken from the clock, so a writer that was held up for
# a while still moves them on, and no fork per write can stall it under load.
busy_start() {
  python3 - "$HOPP_PROC_DIR" <<'PY' &
import os, sys, time
folder = sys.argv[1]
while True:
    i = 1000 + int(time.monotonic() * 1000)
    with open(os.path.join(folder, "stat.new"), "w") as f:
        f.write("cpu  %d 0 0 %d 0 0 0 0 0 0\n" % (i * 99, i))
    os.replace(os.path.join(folder, "stat.new"), os.path.join(folder, "stat"))
    time.sleep(0.005)
PY
  WRITER_PID=$!
}
busy_stop() {
  if [ -n "$WRITER_PID" ]; then
    kill "$WRITER_PID" 2>/dev/null || true
    wait "$WRITER_PID" 2>/dev/null || true
  fi
  WRITER_PID=
}
trap 'busy_stop; app_kill' EXIT

busy_start
app_start "$1"
show_by_tray
search_for "zebra-unique-4711"
xdotool key Down
wait_for 5 caption_is "$MAIN_WINDOW" "$unique" || fail "the search found nothing"
sleep 3
caption_is "$MAIN_WINDOW" "$unique" || fail "a reload ran while the processor was busy"

busy_stop # the counters stand still: 0 % use
wait_for 10 caption_is "$MAIN_WINDOW" "File List Complete" || fail "no idle reload"
busy_start
sleep 1.5 # a reload that had already started is over
xdotool key Escape Escape
show_by_tray
search_for "zebra-unique-4711"
xdotool key Down
wait_for 5 caption_is "$MAIN_WINDOW" "$unique" || fail "the search after the idle reload found nothing"
sleep 3
caption_is "$MAIN_WINDOW" "$unique" || fail "another reload ran while the processor was busy"

# The memory guard: a message, then the shown window hides.
printf 'MemTotal: 8000000 kB\nMemAvailable: 40960 kB\n' >"$HOPP_PROC_DIR/meminfo"
message_box() {
  visible_app_windows | while read -r id; do
    [ "$id" != "$MAIN_WINDOW" ] && [ "$(xdotool getwindowname "$id")" = Hopp ] && echo "$id"
  done | head -n 1
}
has_message_box() { [ -n "$(message_box)" ]; }
dismiss_message_box() {
  wait_for 10 has_message_box || fail "no memory message: $1"
  local box
  box=$(message_box)
  xdotool windowactivate "$box" 2>/dev/null || true
  wait_for 5 is_active_window "$box" || fail "the memory message did not get the focus"
  xdotool key Return
}
dismiss_message_box "window shown"
main_hidden() { ! visible_app_windows | grep -qx "$MAIN_WINDOW"; }
wait_for 5 main_hidden || fail "the window stayed on screen after the memory message"
app_running || fail "the first memory message ended the program"
dismiss_message_box "window hidden"
app_wait_end 15 || fail "hopp still runs after the second memory message"
[ "$APP_STATUS" = 0 ] || fail "hopp ended with status $APP_STATUS"
tr -d '\r' <"$HOPP_HOME/hoppKt.ini" | grep -qx 'CheckMemoryTime=1' || fail "hoppKt.ini not written"
tr -d '\r' <"$HOPP_HOME/hopp.lib" | grep -qx 'zebra-unique-4711' || fail "hopp.lib lacks the query"
e2e_log "ok"
