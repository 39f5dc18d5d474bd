#!/usr/bin/env bash
# A first start builds the index and stays out of sight: only the tray icon shows. It removes
# the temporary files that saves killed half-way left, and nothing else, and gives the login
# start entry that earlier versions wrote as hopp.desktop the app id's name.
# Usage (through x_session.sh): start_hidden_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

make_documents_tree >/dev/null
mkdir -p "$HOPP_HOME" "$XDG_DATA_HOME"
stale=("$HOPP_HOME/hoppKt.ini.tmp-a1B2c3" "$HOPP_HOME/hopp.lib.tmp-Zz9Yy8"
  "$XDG_DATA_HOME/recently-used.xbel.tmp-Qw3Er4")
touch "${stale[@]}" "$HOPP_HOME/hoppKt.ini.tmp-mine"
autostart=${XDG_CONFIG_HOME:?}/autostart
mkdir -p "$autostart"
printf '[Desktop Entry]\nType=Application\nName=Hopp\nExec=%s\n' "$1" >"$autostart/hopp.desktop"
app_start "$1"
wait_tray_icon 30
for f in "${stale[@]}"; do [ ! -e "$f" ] || fail "stale temporary file kept: $f"; done
[ -e "$HOPP_HOME/hoppKt.ini.tmp-mine" ] || fail "a file that is no temporary file was removed"
[ ! -e "$autostart/hopp.desktop" ] || fail "the login start entry kept its old name"
grep -qx "Exec=$1" "$autostart/io.github.hopp.Hopp.desktop" ||
  fail "the login start entry was not moved to the app id's name"
read -r x y w h < <(tray_icon_geometry)
if ! { [ "$w" -gt 0 ] && [ "$h" -gt 0 ] && [ "$x" -ge 0 ] && [ $((x + w)) -le 1280 ] &&
  [ "$y" -ge 0 ] && [ $((y + h)) -le 1024 ]; }; then
  fail "tray icon off screen: $x $y $w $h"
fi
# The running copy answers hopp-find once its first index is in: by then the start-up has run
# the switches it runs after that rebuild, and a window it showed would be on screen.
find_bin=$(dirname "$1")/hopp-find
from_copy() { "$find_bin" --stats --count zebra 2>&1 >/dev/null | grep -q 'from=running-copy'; }
wait_for 30 from_copy || fail "the first index never reached the running copy"
app_running || fail "hopp ended after start"
has_no_visible_window || fail "hopp put a window on screen at start: $(visible_app_windows)"
e2e_log "ok"
