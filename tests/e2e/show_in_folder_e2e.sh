#!/usr/bin/env bash
# "Open Upper Folder" (Shift+Enter) asks the file manager on the session bus to show the entry
# selected in its folder (org.freedesktop.FileManager1.ShowItems, answered here by a stand-in on
# a private bus), and the folder joins the recent documents.
# Usage (through x_session.sh): show_in_folder_e2e.sh PATH/TO/hopp
if [ -z "${HOPP_E2E_PRIVATE_BUS:-}" ]; then
  HOPP_E2E_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

hopp=$1
entry=$(make_documents_tree)
received=$HOPP_E2E_LOGS/file-manager-calls
"$(dirname "$hopp")/fake_file_manager" "$received" >"$HOPP_E2E_LOGS/fake_file_manager.log" 2>&1 &
OTHER_PID=$!
owned() { gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.NameHasOwner org.freedesktop.FileManager1 | grep -q true; }
wait_for 10 owned || fail "the stand-in file manager did not take its name"

app_start "$hopp"
show_by_tray
search_for "zebra-unique"
xdotool key Down
sleep 0.3
xdotool key shift+Return
shown() { [ -s "$received" ]; }
wait_for 10 shown || fail "Shift+Enter did not reach the file manager"
[ "$(cat "$received")" = "file://$entry" ] || fail "the file manager got $(cat "$received")"
joined() { grep -q "href=\"file://$HOME/Documents/reports\"" "$XDG_DATA_HOME/recently-used.xbel"; }
wait_for 5 joined || fail "the folder did not join the recent documents"
! grep -q "zebra-unique-4711" "$XDG_DATA_HOME/recently-used.xbel" ||
  fail "the entry itself joined the recent documents, not its folder"
has_no_dialog || fail "showing the entry reported an error"
app_running || fail "hopp ended"
e2e_log "ok"
