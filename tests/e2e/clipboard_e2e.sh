#!/usr/bin/env bash
# "Copy" and "Cut" (Ctrl+C, Ctrl+X) put the selected hits on the X clipboard as files, read
# back with xclip: text/uri-list, x-special/gnome-copied-files and, for a cut,
# application/x-kde-cutselection; names with blanks, "%", non-ASCII and bytes that are not UTF-8
# survive, and a GIO program that pastes the URIs reaches the very files. "Copy FileName" gives
# the paths as text, each ended by a line feed.
# Usage (through x_session.sh): clipboard_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

docs=$HOME/Documents/clip
mkdir -p "$docs" "$HOME/Desktop"
names=("clipx a b.txt" "clipx 100%.txt" "clipx café.txt" $'clipx bad\xff.txt')
urls=("clipx%20a%20b.txt" "clipx%20100%25.txt" "clipx%20caf%C3%A9.txt" "clipx%20bad%FF.txt")
# Newest first in the list: the first name gets the newest time.
for i in "${!names[@]}"; do
  printf 'content %d\n' "$i" >"$docs/${names[i]}"
  touch -d "2024-01-0$((9 - i)) 12:00" "$docs/${names[i]}"
done
expected_uris=
expected_gnome=
expected_text=
for i in "${!names[@]}"; do
  expected_uris+="file://$docs/${urls[i]}"$'\r\n'
  expected_gnome+=$'\n'"file://$docs/${urls[i]}"
  expected_text+="$docs/${names[i]}"$'\n'
done

app_start "$1"
show_by_tray
search_for "clipx"
xdotool key Down ctrl+a

clip() { xclip -o -selection clipboard -t "$1" 2>/dev/null | od -An -c | tr -s ' \n' ' '; }
want() { printf '%s' "$1" | od -An -c | tr -s ' \n' ' '; }
clip_is() { [ "$(clip "$1")" = "$(want "$2")" ]; }

xdotool key ctrl+c
wait_for 5 clip_is text/uri-list "$expected_uris" ||
  fail "Copy: text/uri-list is '$(clip text/uri-list)', want '$(want "$expected_uris")'"
clip_is x-special/gnome-copied-files "copy$expected_gnome" ||
  fail "Copy: gnome-copied-files is '$(clip x-special/gnome-copied-files)'"

# A paste by a GIO program: every URI reaches its file, whatever its bytes.
paste=$HOME/pasted
mkdir -p "$paste"
xclip -o -selection clipboard -t text/uri-list | tr -d '\r' | while read -r uri; do
  gio copy "$uri" "$paste/" || exit 1
done || fail "gio could not copy the pasted URIs"
for i in "${!names[@]}"; do
  cmp -s "$docs/${names[i]}" "$paste/${names[i]}" || fail "the paste did not reach '${names[i]}'"
done

xdotool key ctrl+x
wait_for 5 clip_is x-special/gnome-copied-files "cut$expected_gnome" ||
  fail "Cut: gnome-copied-files is '$(clip x-special/gnome-copied-files)'"
clip_is application/x-kde-cutselection "1" || fail "Cut: no application/x-kde-cutselection"
clip_is text/uri-list "$expected_uris" || fail "Cut: text/uri-list is '$(clip text/uri-list)'"

# "Copy FileName" is the last item of the list's menu.
xdotool key Menu
wait_for 5 has_popup_window || fail "the list's menu did not open"
xdotool key Up Return
wait_for 5 clip_is text/plain "$expected_text" ||
  fail "Copy FileName gave '$(clip text/plain)', want '$(want "$expected_text")'"

# The clipboard stays served while the window is hidden.
xdotool key Escape Escape
wait_for 5 has_no_visible_window || fail "Escape did not hide the window"
clip_is text/plain "$expected_text" || fail "the clipboard went with the window"
app_running || fail "hopp ended"
e2e_log "ok"
