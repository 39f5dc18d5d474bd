#!/usr/bin/env bash
# wayland_session.sh PATH/TO/hopp
#
# Hopp as a Wayland client of a headless weston (no X server, no notification area): it starts
# and shows its window, a second start's search reaches it, SIGTERM ends it with its files
# saved, and no window position is stored, since Wayland tells a window none. Its app id is its
# desktop entry's name, and standard error holds no complaint of Qt's tray code.
set -uo pipefail
hopp=$1
for tool in weston weston-screenshooter compare; do
  command -v "$tool" >/dev/null || { echo "wayland: $tool is missing (scripts/setup-deps installs it)" >&2; exit 1; }
done

session=$(mktemp -d "${TMPDIR:-/tmp}/hopp-wayland.XXXXXX") || exit 1
weston_pid=
hopp_pid=
finish() {
  local status=$?
  for pid in $hopp_pid $weston_pid; do
    kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  if [ "$status" -ne 0 ]; then
    echo "--- weston.log"; tail -n 20 "$session/weston.log"
    echo "--- hopp.log"; tail -n 20 "$session/hopp.log"
  fi >&2
  rm -rf "$session"
  exit "$status"
}
trap finish EXIT
fail() { echo "wayland: FAIL: $*" >&2; exit 1; }
wait_for() {  # wait_for SECONDS COMMAND...
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt "$end" ] || return 1
    sleep 0.2
  done
}

export HOME=$session/home HOPP_HOME=$session/hopp XDG_RUNTIME_DIR=$session/run
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export WAYLAND_DISPLAY=hopp-wayland QT_QPA_PLATFORM=wayland
unset DISPLAY
mkdir -p "$HOME/Documents" "$HOME/Desktop" "$HOPP_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'zebra\n' >"$HOME/Documents/zebra-wayland.txt"

# --debug lets weston-screenshooter read the screen; the socket is private to this session.
weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --debug \
  --socket="$WAYLAND_DISPLAY" --log="$session/weston.log" >/dev/null 2>&1 &
weston_pid=$!
wait_for 10 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "weston did not start"

# Without a notification area the window shows at start: the screen stops being empty.
shows_window() {
  (cd "$session" && rm -f wayland-screenshot-*.png && timeout 5 weston-screenshooter >/dev/null 2>&1)
  local shot
  shot=$(ls "$session"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
  [ -n "$shot" ] || return 1
  cp "$shot" "$session/screen.png"
  # A window of at least 300x100 pixels more than on the empty desktop.
  local changed
  changed=$(compare -metric AE "$session/empty.png" "$session/screen.png" null: 2>&1 || true)
  [ "${changed%%.*}" -gt 30000 ] 2>/dev/null
}
# The socket may be there before weston answers a screenshot: asked again until it does.
took_empty_shot() {
  (cd "$session" && rm -f wayland-screenshot-*.png && timeout 5 weston-screenshooter >/dev/null 2>&1)
  ls "$session"/wayland-screenshot-*.png >/dev/null 2>&1
}
wait_for 20 took_empty_shot || fail "weston-screenshooter took no screenshot"
empty=$(ls "$session"/wayland-screenshot-*.png | head -n 1)
mv "$empty" "$session/empty.png"
"$hopp" >"$session/hopp.log" 2>&1 &
hopp_pid=$!
wait_for 30 shows_window || fail "no window showed"
[ -z "${HOPP_WAYLAND_SHOT:-}" ] || cp "$session/screen.png" "$HOPP_WAYLAND_SHOT"

# The start carries a desktop's activation token to the running copy (this weston offers no
# xdg-activation, so the window comes up without it).
XDG_ACTIVATION_TOKEN=e2e-activation-token timeout 30 "$hopp" --search=zebra-wayland ||
  fail "the second start did not end cleanly"
kill -0 "$hopp_pid" 2>/dev/null || fail "hopp ended"
kill -TERM "$hopp_pid"
wait "$hopp_pid"
status=$?
hopp_pid=
[ "$status" = 0 ] || fail "SIGTERM ended hopp with status $status"
tr -d '\r' <"$HOPP_HOME/hopp.lib" | grep -qx zebra-wayland || fail "the search was not saved in hopp.lib"
ini=$(tr -d '\r' <"$HOPP_HOME/hoppKt.ini")
grep -q '^Width=' <<<"$ini" || fail "the settings were not saved"
! grep -q '^Left=\|^Top=' <<<"$ini" || fail "a window position was stored: $(grep '^Left=\|^Top=' <<<"$ini")"

# Qt's tray code looks for an X11 notification area only where it is asked to show an icon.
! grep 'systemTrayWindowChanged\|^qt\.core\.qobject\.connect' "$session/hopp.log" ||
  fail "standard error holds Qt's complaint of a missing tray signal"

# "--quit" ends the running copy with its files saved; the start returns once it has ended. This
# run logs its Wayland requests, which name its app id: the desktop entry a dock groups it with.
rm -f "$HOPP_HOME/hoppKt.ini"
WAYLAND_DEBUG=client "$hopp" >>"$session/protocol.log" 2>&1 &
hopp_pid=$!
wait_for 30 shows_window || fail "no window showed at the second run"
timeout 30 "$hopp" --quit || fail "--quit did not end cleanly"
[ -s "$HOPP_HOME/hoppKt.ini" ] || fail "--quit did not save the settings"
# Its lock is free once --quit returns; the process itself may still be tearing down.
ending() { [ -r "/proc/$hopp_pid/stat" ] && [ "$(sed 's/.*) //' "/proc/$hopp_pid/stat" | cut -c1)" != Z ]; }
for _ in $(seq 50); do ending || break; sleep 0.1; done
ending && fail "hopp still runs 5 s after --quit returned"
wait "$hopp_pid"
status=$?
hopp_pid=
[ "$status" = 0 ] || fail "--quit ended hopp with status $status"
grep -q 'set_app_id("io\.github\.hopp\.Hopp")' "$session/protocol.log" ||
  fail "the window's app id is not the desktop entry's: $(grep -o 'set_app_id([^)]*)' "$session/protocol.log")"
echo "wayland: ok"
