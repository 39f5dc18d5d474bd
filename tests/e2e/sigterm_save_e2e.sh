#!/usr/bin/env bash
# SIGTERM (the system's close request) ends hopp in order: "hoppKt.ini" and "hopp.lib" are
# written to $HOPP_HOME, and the word list holds the query that found something.
# Usage (through x_session.sh): sigterm_save_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

unique=$(make_documents_tree)
app_start "$1"
show_by_tray
window=$MAIN_WINDOW
search_for "zebra-unique-4711"
xdotool key Down
wait_for 5 caption_is "$window" "$unique" || fail "the search found nothing"
# A query that finds nothing is not remembered.
reshow_by_tray
search_for "nothing-matches-this-3141"
sleep 0.5

app_stop TERM 15
[ "$APP_STATUS" = 0 ] || fail "hopp ended with status $APP_STATUS on SIGTERM"
ini=$HOPP_HOME/hoppKt.ini lib=$HOPP_HOME/hopp.lib
[ -s "$ini" ] || fail "no hoppKt.ini in \$HOPP_HOME"
[ -f "$lib" ] || fail "no hopp.lib in \$HOPP_HOME"
tr -d '\r' <"$ini" | grep -qx '\[Property\]' || fail "hoppKt.ini lacks [Property]: $(cat "$ini")"
words=$(tr -d '\r' <"$lib")
grep -qx 'zebra-unique-4711' <<<"$words" || fail "hopp.lib lacks the query: $words"
! grep -q 'nothing-matches-this-3141' <<<"$words" || fail "hopp.lib kept a query without hits"
e2e_log "ok"
