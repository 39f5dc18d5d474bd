#!/usr/bin/env bash
# The Delete key asks first and moves the selected hits to the freedesktop Trash (the
# .trashinfo's Path= percent-encoded, so that a name with "%" is restored as it was); Escape in
# the question deletes nothing; Shift+Delete deletes for good; a file that cannot go is reported
# and stays, while the others of the same selection still go.
# Usage (through x_session.sh): delete_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

docs=$HOME/Documents/del
mkdir -p "$docs/locked" "$HOME/Desktop"
printf 'pct\n' >"$docs/delx a%41b.txt"
printf 'good\n' >"$docs/delx forgood.txt"
printf 'stay\n' >"$docs/locked/delx lockme.txt"
printf 'free\n' >"$docs/delx lockfree.txt"
touch -d '2024-01-02' "$docs/locked/delx lockme.txt"
touch -d '2024-01-01' "$docs/delx lockfree.txt"
# A file that cannot go: immutable for root (whom permissions do not stop), else in a folder
# that may not be written.
lock() {
  if [ "$(id -u)" = 0 ]; then chattr +i "$docs/locked/delx lockme.txt"; else chmod 555 "$docs/locked"; fi
}
unlock() {
  if [ "$(id -u)" = 0 ]; then chattr -i "$docs/locked/delx lockme.txt" 2>/dev/null; else chmod 755 "$docs/locked"; fi
  return 0
}
lock || fail "cannot make a file that may not be deleted (chattr)"
trap 'unlock; app_kill' EXIT
trash=$XDG_DATA_HOME/Trash

# select_hits QUERY: searches and selects every hit.
select_hits() {
  search_for "$1"
  xdotool key Down ctrl+a
  sleep 0.3
}

app_start "$1"
show_by_tray

# Escape in the question deletes nothing.
select_hits "delx a%41b"
xdotool key Delete
wait_for 5 has_dialog || fail "Delete asked nothing"
xdotool key Escape
wait_for 5 has_no_dialog || fail "the question stayed"
[ -f "$docs/delx a%41b.txt" ] || fail "a cancelled delete deleted"
has_main_window || fail "the window hid behind its question"

# To the Trash; the name with "%" comes back right from its info.
xdotool key Delete
wait_for 5 has_dialog || fail "Delete asked nothing"
xdotool key Return
wait_for 5 eval '[ ! -e "$docs/delx a%41b.txt" ]' || fail "the file did not go"
[ "$(cat "$trash/files/delx a%41b.txt")" = pct ] || fail "the file is not in the Trash"
info=$(cat "$trash/info/delx a%41b.txt.trashinfo")
path=$(sed -n 's/^Path=//p' <<<"$info")
[ "$path" = "$(sed 's/ /%20/g' <<<"$docs")/delx%20a%2541b.txt" ] || fail "Path=$path"
restored=$(printf '%b' "${path//%/\\x}")
[ "$restored" = "$docs/delx a%41b.txt" ] || fail "the info restores to '$restored'"
grep -q '^DeletionDate=20[0-9-]*T[0-9:]*$' <<<"$info" || fail "no deletion date: $info"
has_main_window || fail "the window hid after the delete"

# For good with Shift: the question's default is Cancel, so the test picks the other button.
reshow_by_tray
select_hits "delx forgood"
xdotool key shift+Delete
wait_for 5 has_dialog || fail "Shift+Delete asked nothing"
xdotool key Tab space
wait_for 5 eval '[ ! -e "$docs/delx forgood.txt" ]' || fail "Shift+Delete did not delete"
[ ! -e "$trash/files/delx forgood.txt" ] || fail "Shift+Delete went to the Trash"

# One file that cannot go is reported; the other of the selection still goes.
reshow_by_tray
select_hits "delx lock"
xdotool key Delete
wait_for 5 has_dialog || fail "Delete asked nothing"
xdotool key Return
wait_for 5 eval '[ ! -e "$docs/delx lockfree.txt" ]' || fail "the free file did not go"
wait_for 5 has_dialog || fail "the failure was not reported"
[ -f "$docs/locked/delx lockme.txt" ] || fail "the locked file went"
[ ! -e "$trash/files/delx lockme.txt" ] || fail "the locked file is in the Trash"
xdotool key Return
wait_for 5 has_no_dialog || fail "the report stayed"
app_running || fail "hopp ended"
e2e_log "ok"
