#!/usr/bin/env bash
# x_session.sh CMD [ARG...]
#
# Runs CMD inside a private X session and returns its exit status: an Xvfb server (1280x1024,
# or HOPP_E2E_SCREEN such as 2560x1600; no TCP, cookie authorisation), the openbox window
# manager and a trayer notification area at the top right. HOME, HOPP_HOME and the XDG folders
# point into a fresh temporary folder, so nothing touches the user's data. Everything started
# here is stopped by its process id on exit.
#
# HOPP_E2E_KEEP=1 keeps the temporary folder (logs, screenshots) and prints where it is.
set -uo pipefail

if [ $# -lt 1 ]; then
  echo "usage: x_session.sh CMD [ARG...]" >&2
  exit 2
fi

for tool in Xvfb xauth openbox trayer xdotool xwininfo xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "x_session: $tool is missing (scripts/setup-deps installs it)" >&2
    exit 1
  fi
done

session=$(mktemp -d "${TMPDIR:-/tmp}/hopp-e2e.XXXXXX") || exit 1
started=()  # process ids, in start order
watchdog=

stop_pid() {
  local pid=$1 tries=50
  kill -TERM "$pid" 2>/dev/null || return 0
  while kill -0 "$pid" 2>/dev/null && [ $tries -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

finish() {
  local status=$?
  trap - EXIT
  local i
  if [ -n "$watchdog" ]; then
    kill -KILL "$watchdog" 2>/dev/null
    wait "$watchdog" 2>/dev/null
  fi
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    stop_pid "${started[i]}"
  done
  if [ "${HOPP_E2E_KEEP:-}" = 1 ]; then
    echo "x_session: kept $session" >&2
  else
    rm -rf "$session"
  fi
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

fail() {
  echo "x_session: $*" >&2
  for log in "$session"/logs/*.log; do
    [ -s "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

# shellcheck source=tests/e2e/wait_for.sh
. "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"

# --- private user folders --------------------------------------------------------------------
export HOME=$session/home
export HOPP_HOME=$session/hopp
export XDG_CONFIG_HOME=$session/config
export XDG_DATA_HOME=$session/data
export XDG_CACHE_HOME=$session/cache
export XDG_RUNTIME_DIR=$session/runtime
export HOPP_E2E_SESSION=$session
export HOPP_E2E_LOGS=$session/logs
mkdir -p "$HOME" "$HOPP_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" \
  "$XDG_RUNTIME_DIR" "$HOPP_E2E_LOGS"
chmod 0700 "$XDG_RUNTIME_DIR"
# The shared MIME database and the icon themes live in /usr/share.
case ":${XDG_DATA_DIRS:-}:" in
  *:/usr/share:* | *:/usr/share/:*) ;;
  *) export XDG_DATA_DIRS=${XDG_DATA_DIRS:+$XDG_DATA_DIRS:}/usr/local/share:/usr/share ;;
esac
# Nothing of the caller's desktop session may leak in: without a session bus Qt uses the
# XEmbed tray that trayer offers.
unset DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME \
  QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
export QT_QPA_PLATFORM=xcb
export XDG_SESSION_TYPE=x11

# --- X server --------------------------------------------------------------------------------
# Xvfb picks a free display itself (-displayfd), which is race-free where several sessions
# start at once. It loads every cookie of its authority file whatever display the entry names,
# so the file can be written before the number is known; clients get an entry for it after.
export XAUTHORITY=$session/xauthority
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
xauth -q -f "$XAUTHORITY" add :65535 . "$cookie" 2>/dev/null || fail "xauth failed"
Xvfb -displayfd 3 -screen 0 "${HOPP_E2E_SCREEN:-1280x1024}x24" -nolisten tcp -noreset -auth "$XAUTHORITY" \
  3>"$session/display" >"$HOPP_E2E_LOGS/xvfb.log" 2>&1 &
started+=($!)
wait_for 20 test -s "$session/display" || fail "Xvfb did not start"
DISPLAY=:$(tr -dc 0-9 <"$session/display")
export DISPLAY
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" || fail "xauth failed"
wait_for 20 xdotool getdisplaygeometry || fail "display $DISPLAY does not answer"

# --- window manager and notification area ----------------------------------------------------
openbox --sm-disable >"$HOPP_E2E_LOGS/openbox.log" 2>&1 &
started+=($!)
wm_running() { xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 20 wm_running || fail "openbox did not start"

trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
  --transparent false >"$HOPP_E2E_LOGS/trayer.log" 2>&1 &
started+=($!)
export HOPP_E2E_TRAYER_PID=$!  # a test may stop it (lib.sh: tray_stop)
# openbox announces itself before it handles map requests; one that comes in between is lost,
# and trayer's dock then stays unmapped for good. After a few seconds the map is asked again.
trayer_started=${EPOCHREALTIME//[!0-9]/}
trayer_shown() {
  xdotool search --onlyvisible --class '^trayer$' && return 0
  [ $((${EPOCHREALTIME//[!0-9]/} - trayer_started)) -ge 3000000 ] || return 1
  local id
  for id in $(xdotool search --class '^trayer$'); do
    xprop -id "$id" -notype _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DOCK &&
      xdotool windowmap "$id"
  done
  return 1
}
wait_for 20 trayer_shown || fail "trayer did not start"

# A killed session (a test runner's time-out sends SIGKILL) runs no trap: a watchdog then stops
# the servers so that none outlives it.
(
  trap '' INT TERM HUP
  exec >/dev/null 2>&1
  while kill -0 $$; do sleep 1; done
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do kill -TERM "${started[i]}"; done
  [ "${HOPP_E2E_KEEP:-}" = 1 ] || { sleep 2; rm -rf "$session"; }
) &
watchdog=$!

# --- the command -----------------------------------------------------------------------------
"$@"
