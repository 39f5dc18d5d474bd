#!/usr/bin/env bash
# Send To hands the selected hits to the entries of $XDG_DATA_HOME/hopp/SendTo, chosen from the
# list's menu with the keyboard: a desktop entry's application gets them all through %F, a
# program as its arguments, a link to a folder copies them there without overwriting (the name
# that is there already is reported), and a plain sub-folder reports that it takes no files.
# On a first start the folder is made with links to the Desktop and Documents folders.
# Usage (through x_session.sh): send_to_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

docs=$HOME/Documents/send
mkdir -p "$docs" "$HOME/Desktop" "$HOME/target"
printf 'one\n' >"$docs/sendx one.txt"
printf 'two\n' >"$docs/sendx tw%o.txt"
touch -d '2024-01-02' "$docs/sendx one.txt"
touch -d '2024-01-01' "$docs/sendx tw%o.txt"
printf 'old\n' >"$HOME/target/sendx tw%o.txt"

sendto=$XDG_DATA_HOME/hopp/SendTo
mkdir -p "$sendto/E plain folder"
recorder=$HOME/recorder
printf '#!/bin/sh\nname=$1\nshift\nfor a; do printf "%%s\\n" "$a"; done >"$HOME/recorded-$name.tmp"\nmv "$HOME/recorded-$name.tmp" "$HOME/recorded-$name"\n' >"$recorder"
chmod 755 "$recorder"
printf '[Desktop Entry]\nType=Application\nName=Record\nExec=%s app %%F\n' "$recorder" \
  >"$sendto/A record.desktop"
printf '#!/bin/sh\nexec %s program "$@"\n' "$recorder" >"$sendto/B program"
chmod 755 "$sendto/B program"
ln -s "$HOME/target" "$sendto/D target"
printf 'hidden\n' >"$sendto/.hidden"

# send_to N: selects every "sendx" hit and chooses the N-th Send To item (1 first).
send_to() {
  reshow_by_tray
  search_for "sendx"
  xdotool key Down ctrl+a
  sleep 0.3
  xdotool key Menu
  wait_for 5 has_popup_window || fail "the list's menu did not open"
  xdotool key Down Right
  sleep 0.3
  local i
  for ((i = 1; i < $1; i++)); do xdotool key Down; done
  xdotool key Return
}

app_start "$1"
show_by_tray
expected="$docs/sendx one.txt"$'\n'"$docs/sendx tw%o.txt"

send_to 1
wait_for 5 eval '[ -f "$HOME/recorded-app" ]' || fail "the desktop entry's program did not run"
[ "$(cat "$HOME/recorded-app")" = "$expected" ] || fail "the application got: $(cat "$HOME/recorded-app")"

send_to 2
wait_for 5 eval '[ -f "$HOME/recorded-program" ]' || fail "the program did not run"
[ "$(cat "$HOME/recorded-program")" = "$expected" ] || fail "the program got: $(cat "$HOME/recorded-program")"

send_to 3
wait_for 5 eval '[ -f "$HOME/target/sendx one.txt" ]' || fail "nothing was copied into the linked folder"
wait_for 5 has_dialog || fail "the name that was there already was not reported"
[ "$(cat "$HOME/target/sendx one.txt")" = one ] || fail "the copy differs"
[ "$(cat "$HOME/target/sendx tw%o.txt")" = old ] || fail "an existing file was overwritten"
[ -z "$(find "$HOME/target" -name '.*')" ] || fail "a temporary copy was left behind"
xdotool key Return
wait_for 5 has_no_dialog || fail "the report stayed"

send_to 4
wait_for 5 has_dialog || fail "the plain folder did not report that it takes no files"
xdotool key Return
wait_for 5 has_no_dialog || fail "the report stayed"
[ -z "$(ls -A "$sendto/E plain folder")" ] || fail "something was sent into the plain folder"
app_running || fail "hopp ended"
app_stop TERM 10

# A first start makes the folder with links named after the Desktop and Documents folders.
rm -rf "$XDG_DATA_HOME/hopp"
app_start "$1"
wait_tray_icon 30
wait_for 10 eval '[ -L "$sendto/Desktop" ] && [ -L "$sendto/Documents" ]' ||
  fail "the first start made no Send To links: $(ls -la "$sendto" 2>&1)"
[ "$(readlink "$sendto/Documents")" = "$HOME/Documents" ] || fail "Documents links to $(readlink "$sendto/Documents")"
e2e_log "ok"
