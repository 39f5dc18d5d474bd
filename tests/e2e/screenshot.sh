#!/usr/bin/env bash
# screenshot.sh PATH/TO/hopp [OUTPUT.png]
#
# Takes the picture of the main window for the README (default docs/screenshot.png): hopp runs
# in a private X session over a generated Documents tree, a few searches fill its word list,
# and the window is shot with a query's hits listed and a partial query offering completions.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${HOPP_E2E_SESSION:-}" ]; then
  [ $# -ge 1 ] || { echo "usage: screenshot.sh PATH/TO/hopp [OUTPUT.png]" >&2; exit 2; }
  hopp=$(realpath "$1")
  out=$(realpath -m "${2:-$here/../../docs/screenshot.png}")
  mkdir -p "$(dirname "$out")"
  exec "$here/x_session.sh" "$here/screenshot.sh" "$hopp" "$out"
fi

# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
hopp=$1 out=$2

# A tree that looks like someone's documents, with dates spread over two years.
docs=$HOME/Documents
base=$(date -d '2024-03-01 09:00' +%s) day=0
while read -r rel; do
  mkdir -p "$(dirname "$docs/$rel")"
  printf 'sample\n' >"$docs/$rel"
  touch -d "@$((base + day * 37 * 3600))" "$docs/$rel"
  day=$((day + 1))
done <<'EOF'
reports/2023/Report Q1 2023.odt
reports/2023/Report Q2 2023.odt
reports/2023/Report Q3 2023.odt
reports/2024/Report Q1 2024.odt
reports/2024/Report Q2 2024.pdf
reports/2024/report-summary.txt
reports/budget-2024.ods
letters/2024-05 reply to the landlord.odt
letters/reference for Ann.pdf
photos/holiday/beach.jpg
photos/holiday/harbour at night.jpg
photos/garden/roses.png
projects/hopp/notes.md
projects/hopp/report-draft.md
recipes/bread.txt
EOF
# Folders are older than their files, so that the files lead the newest-first lists.
find "$docs" -type d -exec touch -d "@$((base - 86400))" {} +
mkdir -p "$HOME/Desktop"

app_start "$hopp"
show_by_tray
window=$MAIN_WINDOW
xdotool windowsize "$window" 900 440
# Searches that found something become completions.
for query in "report" "report 2024" "reference"; do
  search_for "$query"
  reshow_by_tray
  window=$MAIN_WINDOW
done
# The hits of a query, and the query cut back so that it offers completions.
search_for "report 2024"
sleep 0.3
xdotool key BackSpace BackSpace BackSpace BackSpace BackSpace
sleep 1

screenshot "$HOPP_E2E_LOGS/screen.png"
read -r x y w h < <(window_frame_geometry "$window")
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
e2e_log "saved $out"
app_stop TERM 15
