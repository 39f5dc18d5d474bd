#!/usr/bin/env bash
# options_shots.sh PATH/TO/hopp OUTDIR [LANGUAGE.lng] [SCALE] [FONT_DPI]
#
# Pictures of every page of the options dialog and of the search window, to check by eye that
# no caption is cut: in a language (none for the built-in texts), at a scale (QT_SCALE_FACTOR,
# on a 2560x1600 screen from 2 on) and with a font DPI (QT_FONT_DPI, for a larger system font).
# Writes OUTDIR/options-LANG-xSCALE-dpiDPI-N.png, one per page, and ...-window.png.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ -z "${HOPP_E2E_SESSION:-}" ]; then
  [ $# -ge 2 ] || { echo "usage: options_shots.sh PATH/TO/hopp OUTDIR [LANG] [SCALE] [DPI]" >&2; exit 2; }
  hopp=$(realpath "$1")
  out=$(realpath -m "$2")
  mkdir -p "$out"
  scale=${4:-1}
  screen=1280x1024
  [ "${scale%%.*}" -ge 2 ] && screen=2560x1600
  HOPP_E2E_SCREEN=$screen exec "$here/x_session.sh" "$here/options_shots.sh" "$hopp" "$out" \
    "${3:-}" "$scale" "${5:-96}"
fi

# shellcheck source=tests/e2e/lib.sh
. "$here/lib.sh"
hopp=$1 out=$2 language=${3:-} scale=${4:-1} dpi=${5:-96}
export QT_SCALE_FACTOR=$scale QT_FONT_DPI=$dpi

make_documents_tree >/dev/null
mkdir -p "$HOPP_HOME"
cp "$here"/../../data/lng/*.lng "$HOPP_HOME/"  # listed on the Windows page
# Without a chosen file the locale decides: C gives English, so the built-in texts need
# neither (a file that is not there).
printf '[Property]\r\nLangFile=%s\r\n' "${language:-none.lng}" >"$HOPP_HOME/hoppKt.ini"
name=$out/options-${language%.lng}-x$scale-dpi$dpi
name=${name/options--/options-builtin-}

app_start "$hopp"
show_by_tray
search_for "zebra"
sleep 1
import -window "$MAIN_WINDOW" "$name-window.png"
xdotool key ctrl+p
wait_for 10 has_dialog || fail "Ctrl+P showed no dialog"
dialog=$(app_dialog)
sleep 0.5
# The dialog opens with the focus on its tabs: the arrows turn the pages.
for page in 1 2 3 4 5 6 7 8; do
  sleep 0.4
  import -window "$dialog" "$name-$page.png"
  xdotool key Right
done
e2e_log "saved $name-*.png"
app_stop TERM 15
