#!/usr/bin/env bash
# With the program running, a file made in an indexed folder reaches hopp-find (answered by the
# running copy) and the window's shown search without a rebuild; written to, its size follows;
# renamed, it is found by its new name only; deleted, it leaves both. A link becomes a folder
# when the folder it points to is made.
# Usage (through x_session.sh): live_index_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

find_bin=$(dirname "$1")/hopp-find
make_documents_tree >/dev/null
app_start "$1"
from_copy() { "$find_bin" --stats --count zebra 2>&1 >/dev/null | grep -q 'from=running-copy'; }
wait_for 30 from_copy || fail "the running program does not answer hopp-find"

made=$HOME/Documents/reports/live-made-8123.txt
renamed=$HOME/Documents/photos/live-moved-8123.txt
finds() { [ "$("$find_bin" "$1")" = "$2" ]; }

show_by_tray
search_for "8123"  # no hit yet: the list stays empty until the file is made
printf 'x' >"$made"
wait_for 3 finds 8123 "$made" || fail "hopp-find did not find the new file: $("$find_bin" 8123)"
xdotool key Down
wait_for 3 caption_is "$MAIN_WINDOW" "$made" ||
  fail "the shown search did not list the new file: '$(window_caption "$MAIN_WINDOW")'"

# A write changes the size and time that the running copy lists (applied after a second at most).
listed=$("$find_bin" --long 8123)
long_differs() { [ "$("$find_bin" --long 8123)" != "$listed" ]; }
head -c 50000 /dev/zero >>"$made"
wait_for 5 long_differs || fail "the write did not reach the index: $listed"

mv "$made" "$renamed"
wait_for 3 finds 8123 "$renamed" || fail "hopp-find did not follow the move: $("$find_bin" 8123)"
finds live-made "" || fail "the old name is still found"
rm "$renamed"
wait_for 3 finds 8123 "" || fail "the deleted file is still found: $("$find_bin" 8123)"
# "$f" lists every folder, a link to one among them.
link=$HOME/Documents/reports/link-8124
ln -s "$HOME/elsewhere-8124" "$link"
wait_for 3 finds link-8124 "$link" || fail "hopp-find did not find the new link"
link_is_folder() { "$find_bin" '$f' | grep -qxF "$link"; }
link_is_folder && fail "a link to nothing is listed as a folder"
mkdir "$HOME/elsewhere-8124"
wait_for 3 link_is_folder || fail "the link did not become a folder with its target"
app_running || fail "hopp ended"
e2e_log "ok"
