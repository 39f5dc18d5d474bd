#!/usr/bin/env bash
# The bash completions of hopp-find and hopp, run in bash as Tab would run them: with
# bash-completion loaded and without it. Folder names with blanks come back whole.
# Usage: completion_test.sh SOURCE_DIR
set -u
completions=$1/data/completions
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/t/Café menu/inner" "$tmp/t/Cafeteria" "$tmp/t/other" "$tmp/t/a*b"
touch "$tmp/t/Café notes.txt"
failures=0
passed=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then echo "ok   $1"; passed=$((passed + 1)); else echo "FAIL $1: expected [$2] got [$3]"; failures=$((failures + 1)); fi
}

# complete LOADER FILE FUNCTION WORD...: the replies, one a line, sorted, for the last word.
complete_words() {
  local loader=$1 file=$2 function=$3
  shift 3
  bash --norc --noprofile -c '
    loader=$1 file=$2 function=$3
    shift 3
    [ -n "$loader" ] && . "$loader"
    . "$file"
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort
  ' bash "$loader" "$file" "$function" "$@"
}

loaders=("")
bash_completion=/usr/share/bash-completion/bash_completion
if [ -r "$bash_completion" ]; then
  loaders+=("$bash_completion")
else
  echo "skip with bash-completion: $bash_completion is not installed"
fi
t=$tmp/t
for loader in "${loaders[@]}"; do
  with=${loader:+with bash-completion}
  with=${with:-without bash-completion}
  check "hopp-find --root: a folder with a blank, whole ($with)" "$t/Cafeteria
$t/Café menu" "$(complete_words "$loader" "$completions/hopp-find.bash" _hopp_find hopp-find --root "$t/Caf")"
  if [ -z "$loader" ]; then  # bash-completion takes the escapes out itself
    check "hopp-find --exclude: an escaped blank, only folders ($with)" "$t/Café menu" \
      "$(complete_words "$loader" "$completions/hopp-find.bash" _hopp_find hopp-find --exclude "$t/Café\\ ")"
  fi
  check "hopp-find --root: a name with a glob character stays itself ($with)" "$t/a*b" \
    "$(complete_words "$loader" "$completions/hopp-find.bash" _hopp_find hopp-find --root "$t/a")"
  check "hopp-find --ini: files and folders ($with)" "$t/Café menu
$t/Café notes.txt" "$(complete_words "$loader" "$completions/hopp-find.bash" _hopp_find hopp-find --ini "$t/Café")"
  check "hopp-find options ($with)" "--list
--long" "$(complete_words "$loader" "$completions/hopp-find.bash" _hopp_find hopp-find --l)"
  check "hopp: an absolute path, whole ($with)" "$t/Café menu
$t/Café notes.txt" "$(complete_words "$loader" "$completions/hopp.bash" _hopp hopp "$t/Café")"
  check "hopp options ($with)" "--search
--search=
--show
--stay" "$(complete_words "$loader" "$completions/hopp.bash" _hopp hopp --s)"
done

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
