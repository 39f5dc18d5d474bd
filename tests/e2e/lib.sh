# shellcheck shell=bash disable=SC2034  # APP_STATUS and the like are read by the tests
# Helpers for the end-to-end tests; source it from a test that runs under x_session.sh.
#
# A test starts the program with app_start, finds it by its X window class (the base name of the
# executable, as Qt sets it) and drives it with xdotool. On failure a screenshot of the screen is
# saved next to the session's logs (keep them with HOPP_E2E_KEEP=1).

set -euo pipefail
# HOPP_E2E_TRACE=1 traces every command with a time stamp.
if [ "${HOPP_E2E_TRACE:-}" = 1 ]; then
  PS4='+ $EPOCHREALTIME '
  set -x
fi

if [ -z "${DISPLAY:-}" ] || [ -z "${HOPP_E2E_SESSION:-}" ]; then
  echo "e2e: run this test through tests/e2e/x_session.sh" >&2
  exit 2
fi

E2E_NAME=$(basename "$0" .sh)
APP_PID=
APP_CLASS=
APP_LOG=
APP_STATUS=
OTHER_PID=
TRAY_PID=
MAIN_WINDOW=
trap app_kill EXIT

e2e_log() { echo "$E2E_NAME: $*" >&2; }

screenshot() { import -window root "$1"; }

fail() {
  e2e_log "FAIL: $*"
  screenshot "$HOPP_E2E_LOGS/$E2E_NAME-failure.png" 2>/dev/null || true
  if [ -n "$APP_LOG" ] && [ -s "$APP_LOG" ]; then
    e2e_log "--- program output"
    tail -n 30 "$APP_LOG" >&2
  fi
  exit 1
}

# shellcheck source=tests/e2e/wait_for.sh
. "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"

# --- the program under test -------------------------------------------------------------------

# app_start PROGRAM [ARG...]: starts it in the background; its window class is its base name.
app_start() {
  APP_CLASS=$(basename "$1")
  APP_LOG=$HOPP_E2E_LOGS/$APP_CLASS.log
  "$@" >"$APP_LOG" 2>&1 &
  APP_PID=$!
}

app_running() { [ -n "$APP_PID" ] && app_alive; }
# A process that has ended but is not yet reaped (a zombie) no longer runs.
app_alive() {
  [ -r "/proc/$APP_PID/stat" ] && [ "$(sed 's/.*) //' "/proc/$APP_PID/stat" | cut -c1)" != Z ]
}

# app_wait_end SECONDS: waits for the program to end; its exit status goes to APP_STATUS.
app_wait_end() {
  wait_for "$1" eval '! app_alive' || return 1
  local status=0
  wait "$APP_PID" || status=$?
  APP_STATUS=$status
  APP_PID=
}

# app_stop SIGNAL SECONDS: sends SIGNAL and waits for the end (app_wait_end).
app_stop() {
  kill -"$1" "$APP_PID" 2>/dev/null || fail "the program is not running"
  app_wait_end "$2" || fail "the program did not end after SIG$1"
}

# Run on exit. Only the test's own shell kills: a subshell that ends must leave them alone.
app_kill() {
  [ "$BASHPID" = "$$" ] || return 0
  local pid
  for pid in $APP_PID $OTHER_PID $TRAY_PID; do
    if kill -KILL "$pid" 2>/dev/null; then wait "$pid" 2>/dev/null || true; fi
  done
  return 0
}

# --- notification area ------------------------------------------------------------------------

# tray_stop: the notification area goes away (the session's trayer, or one of tray_start).
tray_stop() {
  local pid
  for pid in ${TRAY_PID:-$HOPP_E2E_TRAYER_PID}; do
    if kill -TERM "$pid" 2>/dev/null; then wait "$pid" 2>/dev/null || true; fi
  done
  TRAY_PID=
  wait_for 10 eval '[ -z "$(trayer_window)" ]' || fail "trayer did not end"
}

# tray_start: a notification area appears, as x_session.sh starts it.
tray_start() {
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
    --transparent false >>"$HOPP_E2E_LOGS/trayer.log" 2>&1 &
  TRAY_PID=$!
  wait_for 20 eval '[ -n "$(trayer_window)" ]' || fail "trayer did not start"
}

# x_search ARG...: the windows `xdotool search ARG...` finds, one decimal id a line; fails when
# it finds none. xdotool walks the window tree and ends with an X error (BadWindow) when a
# window goes meanwhile, as the window manager's frames do whenever a window is hidden or
# closed: the walk is then made again.
x_search() {
  local try found errors=$HOPP_E2E_LOGS/x_search.$BASHPID.err
  for try in 1 2 3 4 5; do
    found=$(xdotool search "$@" 2>"$errors") || true
    if ! grep -q 'X Error' "$errors"; then
      rm -f "$errors"
      [ -n "$found" ] || return 1
      printf '%s\n' "$found"
      return 0
    fi
  done
  rm -f "$errors"
  return 1
}

trayer_window() { x_search --onlyvisible --class '^trayer$' | head -n 1; }

# Windows inside trayer (the embedded tray icons and trayer's own), one decimal id a line.
trayer_tree_ids() {
  local id
  id=$(trayer_window) || return 0
  [ -n "$id" ] || return 0
  xwininfo -tree -id "$id" 2>/dev/null | grep -o '^ *0x[0-9a-f]*' | while read -r hex; do
    printf '%d\n' "$hex"
  done
  echo "$id"
}

# tray_icon_geometry: "X Y WIDTH HEIGHT" on screen of the program's tray icon, once trayer has
# embedded it; fails while there is none.
tray_icon_geometry() {
  local id
  id=$(trayer_window)
  [ -n "$id" ] || return 1
  xwininfo -tree -id "$id" | awk -v class="(\"$APP_CLASS\"" '
    index($0, class) {
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^[0-9]+x[0-9]+[+-]/) { split($i, size, /[x+-]/); w = size[1]; h = size[2] }
        if ($i ~ /^[+-][0-9-]+[+-][0-9-]+$/) { split(substr($i, 2), pos, /[+]/); x = pos[1]; y = pos[2] }
      }
      if (w > 0) { print x, y, w, h; found = 1; exit }
    }
    END { exit !found }'
}

# The icon first sits at (0,0) until trayer has taken it in.
tray_icon_on_screen() {
  local x y w h
  read -r x y w h < <(tray_icon_geometry) || return 1
  [ "$x" != 0 ] || [ "$y" != 0 ]
}

wait_tray_icon() {
  wait_for "${1:-30}" tray_icon_on_screen || fail "no tray icon of $APP_CLASS in the notification area"
}

# click_tray_icon BUTTON CHECK [ARG...]: clicks the tray icon until CHECK holds, at most three
# times (a click that lands while the icon is still moving into place is lost).
click_tray_icon() {
  local button=$1 try x y w h
  shift
  for try in 1 2 3; do
    wait_tray_icon 20
    read -r x y w h < <(tray_icon_geometry)
    # No --sync: it waits forever (15 s) when the pointer is already there.
    xdotool mousemove $((x + w / 2)) $((y + h / 2))
    sleep 0.2
    xdotool click "$button"
    if wait_for 5 "$@"; then return 0; fi
    e2e_log "tray click $try had no effect"
  done
  fail "clicking the tray icon never achieved: $*"
}

# --- windows ----------------------------------------------------------------------------------

# Visible windows of the program (decimal ids) outside the notification area.
visible_app_windows() {
  local tray
  tray=" $(trayer_tree_ids | tr '\n' ' ') "
  x_search --onlyvisible --classname "^$APP_CLASS\$" | while read -r id; do
    case "$tray" in *" $id "*) ;; *) echo "$id" ;; esac
  done
}

# Windows that the window manager manages (top-level windows, no pop-ups), decimal ids.
managed_windows() {
  xprop -root -notype _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*' | while read -r hex; do
    printf '%d\n' "$hex"
  done
}

# The program's visible top-level window: its main window.
app_main_window() {
  local managed
  managed=" $(managed_windows | tr '\n' ' ') "
  visible_app_windows | while read -r id; do
    case "$managed" in *" $id "*) echo "$id" ;; esac
  done | head -n 1
}

# A visible window of the program that the window manager does not manage: a menu or pop-up.
app_popup_window() {
  local managed
  managed=" $(managed_windows | tr '\n' ' ') "
  visible_app_windows | while read -r id; do
    case "$managed" in *" $id "*) ;; *) echo "$id" ;; esac
  done | head -n 1
}

has_main_window() { [ -n "$(app_main_window)" ]; }
has_popup_window() { [ -n "$(app_popup_window)" ]; }
has_no_main_window() { [ -z "$(app_main_window)" ]; }
has_no_visible_window() { [ -z "$(visible_app_windows)" ]; }

window_caption() { xdotool getwindowname "$1"; }

# wm_state ID: "Normal", "Iconic" or "Withdrawn", as the window manager keeps it in WM_STATE.
wm_state() {
  xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'
}
is_normal_state() { [ "$(wm_state "$1")" = Normal ]; }
is_not_normal_state() { ! is_normal_state "$1"; }

# window_frame_geometry ID: "X Y WIDTH HEIGHT" of the window with the frame that openbox draws.
window_frame_geometry() {
  local x y w h left right top bottom
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { print $NF }')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ { print $NF }')
  w=$(xwininfo -id "$1" | awk '/^ *Width:/ { print $NF }')
  h=$(xwininfo -id "$1" | awk '/^ *Height:/ { print $NF }')
  read -r left right top bottom < <(xprop -id "$1" -notype _NET_FRAME_EXTENTS |
    grep -o '[0-9][0-9, ]*$' | tr -d ',') || { left=0 right=0 top=0 bottom=0; }
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# frame_settled ID: the window manager has framed the window and the frame stood still for
# half a second (it places a new window in more than one move, later under load).
frame_settled() {
  local before after
  xprop -id "$1" -notype _NET_FRAME_EXTENTS | grep -q '[0-9]' || return 1
  before=$(window_frame_geometry "$1") || return 1
  sleep 0.5
  after=$(window_frame_geometry "$1") || return 1
  [ "$before" = "$after" ]
}

# The caption, without the " — application name" that Qt appends when a display name is set.
caption_is() {
  local caption
  caption=$(window_caption "$1") || return 1
  [ "$caption" = "$2" ] || [ "${caption% — *}" = "$2" ]
}

is_active_window() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# main_window_activated: asks for the program's main window to be activated; succeeds once it
# is the active one. The id is read afresh each time: a window whose type changes is a new X
# window, and xdotool ends with an X error when the window it was given goes meanwhile.
main_window_activated() {
  local window
  window=$(app_main_window)
  [ -n "$window" ] || return 1
  is_active_window "$window" && return 0
  xdotool windowactivate "$window" 2>/dev/null || return 1
  is_active_window "$window"
}

# --- test data --------------------------------------------------------------------------------

# make_documents_tree: a small tree in the Documents folder that the program indexes by default;
# prints the path of its one file with a unique name. Every entry, folders included, has one
# time, as a coarse clock leaves files made at once: their order must not depend on the clock.
make_documents_tree() {
  local docs=$HOME/Documents
  mkdir -p "$docs/reports/2023" "$docs/photos" "$HOME/Desktop"
  printf 'quarterly\n' >"$docs/reports/2023/Report-Q1.txt"
  printf 'quarterly\n' >"$docs/reports/2023/Report-Q2.txt"
  printf 'notes\n' >"$docs/notes.md"
  printf 'jpeg?\n' >"$docs/photos/beach.jpg"
  printf 'zebra\n' >"$docs/reports/zebra-unique-4711.txt"
  same_time "$docs" "$HOME/Desktop"
  echo "$docs/reports/zebra-unique-4711.txt"
}

# same_time PATH...: gives every entry below the paths, and the paths themselves, one instant.
same_time() {
  find "$@" -exec touch -h -d '2024-02-03 04:05:06' {} +
}

# show_by_tray: clicks the tray icon until the main window is on screen and has the focus; its
# id goes to MAIN_WINDOW. (These helpers start and stop processes: call them in the test's own
# shell, never inside $(...).)
show_by_tray() {
  wait_tray_icon 30
  click_tray_icon 1 has_main_window
  MAIN_WINDOW=$(app_main_window)
  wait_for 5 is_active_window "$MAIN_WINDOW" || fail "the shown window did not get the focus"
}

# search_for TEXT: types TEXT into the focused search box and presses Enter.
search_for() {
  xdotool type --delay 30 "$1"
  xdotool key Return
}

# focus_other_window: opens a window of another program (xmessage) and clicks into it, so that
# the focus leaves the program under test.
focus_other_window() {
  xmessage -name hopp-e2e-other -geometry 300x80+500+600 "another program" \
    >>"$HOPP_E2E_LOGS/xmessage.log" 2>&1 &
  OTHER_PID=$!
  local other
  wait_for 10 other_window_shown || fail "xmessage did not show a window"
  other=$(other_window_shown | head -n 1)
  wait_for 5 is_active_window "$other" || {
    xdotool mousemove 650 610 sleep 0.2 click 1
    wait_for 5 is_active_window "$other" || fail "the other window did not get the focus"
  }
}

other_window_shown() { x_search --onlyvisible --classname '^hopp-e2e-other$'; }

close_other_window() {
  if [ -n "$OTHER_PID" ]; then
    if kill -TERM "$OTHER_PID" 2>/dev/null; then wait "$OTHER_PID" 2>/dev/null || true; fi
    OTHER_PID=
  fi
  return 0
}

# reshow_by_tray: moves the focus away (the window hides) and brings the window back through
# the tray, so that its search box starts afresh with its text selected; sets MAIN_WINDOW.
reshow_by_tray() {
  focus_other_window
  wait_for 5 has_no_visible_window || fail "$APP_CLASS stayed on screen after losing the focus"
  close_other_window
  show_by_tray
}

# A managed window of the program besides the main window: a question or a report.
app_dialog() {
  local managed id
  managed=" $(managed_windows | tr '\n' ' ') "
  for id in $(visible_app_windows); do
    case "$managed" in *" $id "*) [ "$id" != "$MAIN_WINDOW" ] && echo "$id" ;; esac
  done | head -n 1
}
has_dialog() { [ -n "$(app_dialog)" ]; }
has_no_dialog() { [ -z "$(app_dialog)" ]; }
