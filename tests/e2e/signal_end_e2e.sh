#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT end the program in order, with the settings saved; a save that
# fails is reported on standard error and the program still ends (status 1), even while a
# message box of the start is on screen.
# Usage (through x_session.sh): signal_end_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

make_documents_tree >/dev/null
ini=$HOPP_HOME/hoppKt.ini
for signal in TERM HUP INT; do
  rm -rf "$ini"
  app_start "$1"
  wait_tray_icon 30
  app_stop "$signal" 15
  [ "$APP_STATUS" = 0 ] || fail "SIG$signal: status $APP_STATUS"
  tr -d '\r' <"$ini" | grep -qx '\[Property\]' || fail "SIG$signal: hoppKt.ini was not saved"
done

rm -f "$ini"
mkdir "$ini"  # a folder where the settings should go: every save fails
app_start "$1"
# The start reports that it cannot read the settings; SIGTERM while that box is up still ends.
wait_for 30 has_main_window || fail "the start reported nothing"
app_stop TERM 15
[ "$APP_STATUS" = 1 ] || fail "a failed save at SIGTERM ended with status $APP_STATUS"
grep -q 'hoppKt.ini" could not be written' "$APP_LOG" || fail "no report on standard error"
e2e_log "ok"
