#!/usr/bin/env bash
# Command rows from hoppKt.ini run a real program on the selected hits: a row's shortcut key
# (Ctrl+E, a desktop entry around a recording script) and an item of the "Command Line"
# submenu (the script itself) each run once per selected row, and the record holds exactly the
# arguments of the templates: a name full of shell metacharacters stays one argument and runs
# nothing.
# Usage (through x_session.sh): command_line_e2e.sh PATH/TO/hopp
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"

docs=$HOME/Documents/cmd
mkdir -p "$docs" "$HOME/Desktop" "$HOME/bin" "$HOME/apps"
plain="$docs/cmdx plain note.txt"
hostile="$docs/cmdx \$(touch pwned); 'q' \"d\" \`id\` & -n.txt"
printf 'a\n' >"$plain"
printf 'b\n' >"$hostile"
touch -d '2024-01-02 12:00' "$plain"
touch -d '2024-01-01 12:00' "$hostile"

record=$HOME/record
recorder=$HOME/bin/record
cat >"$recorder" <<SCRIPT
#!/bin/sh
{ printf 'run'; for a; do printf '\\037%s' "\$a"; done; printf '\\n'; } > '$record'.\$\$
cat '$record'.\$\$ >> '$record'  # one write: runs started together cannot interleave
rm '$record'.\$\$
SCRIPT
chmod +x "$recorder"
entry=$HOME/apps/recorder.desktop
printf '[Desktop Entry]\nType=Application\nName=Recorder\nExec="%s" --entry %%F\n' "$recorder" \
  >"$entry"
cat >"$HOPP_HOME/hoppKt.ini" <<INI
[CommadLine]
Count=2
0=*.doc|Entry|$entry|-n "#file"|Ctrl+E
1=*.txt|Script|$recorder|--via-menu "#file"|
INI

# The runs recorded so far, sorted (the two launches of one command run side by side).
runs() { [ -f "$record" ] && sort "$record" | tr '\037' '|'; }
has_runs() { [ "$(runs | grep -c .)" -ge "$1" ]; }
no_recorder_runs() { ! pgrep -f -- "$recorder" >/dev/null; }
expect_runs() {
  local want
  want=$(printf '%s\n' "$@" | sort)
  wait_for 10 has_runs "$#" || fail "$# runs expected, recorded: $(runs)"
  # Once no recorder runs, an extra run would be recorded.
  wait_for 10 no_recorder_runs || fail "a recorder still runs"
  [ "$(runs)" = "$want" ] || fail "recorded:"$'\n'"$(runs)"$'\n'"want:"$'\n'"$want"
  rm -f "$record"
}

# The main window, the list's menu and a submenu of it.
submenu_open() { [ "$(visible_app_windows | wc -l)" -ge 3 ]; }

app_start "$1"
show_by_tray
search_for "cmdx"
xdotool key Down shift+Down

# The shortcut runs its row on both rows although "*.doc" matches neither.
xdotool key ctrl+e
expect_runs "run|--entry|-n|$plain" "run|--entry|-n|$hostile"

# The submenu: the window's list menu opens at the rows; "Command Line" is its second item.
xdotool key Right
wait_for 5 has_popup_window || fail "the list's menu did not open"
menu=$(app_popup_window)
read -r x y _ _ < <(window_frame_geometry "$menu")
xdotool mousemove $((x + 40)) $((y + 36)) sleep 0.3 click 1
wait_for 5 submenu_open || fail "the Command Line submenu did not open"
screenshot "$HOPP_E2E_LOGS/command-line-submenu.png"
xdotool key Down Return
expect_runs "run|--via-menu|$plain" "run|--via-menu|$hostile"

for spot in "$docs" "$HOME" "$PWD"; do
  [ ! -e "$spot/pwned" ] || fail "a file name ran a command"
done
app_running || fail "hopp ended"
e2e_log "ok"
