#!/usr/bin/env bash
# hopp-find from the outside: listing, query modes, exit codes and the settings file.
set -u
find_bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp/home HOPP_HOME=$tmp/hopp XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share
failures=0
passed=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then echo "ok   $1"; passed=$((passed + 1)); else echo "FAIL $1: expected [$2] got [$3]"; failures=$((failures + 1)); fi
}

t=$tmp/tree
mkdir -p "$t/docs/sub" "$t/skip" "$t/.hidden"
printf 'hello' > "$t/docs/Report 2023.txt"
printf '' > "$t/docs/sub/notes.md"
printf '' > "$t/skip/inner.txt"
printf '' > "$t/.hidden/secret.txt"
ln -s docs "$t/link-to-docs"
touch -d '2030-01-01 00:00:00' "$t/docs/sub/notes.md"
touch -d '2021-01-01 00:00:00' "$t/docs/Report 2023.txt"

listing=$("$find_bin" --root "$t" --exclude "$t/skip" --list | cut -f1,2,4 | sort)
expected=$(printf '%s\n' "$t/docs	0	10" "$t/docs/Report 2023.txt	5	0" "$t/docs/sub	0	10" \
  "$t/docs/sub/notes.md	0	0" "$t/link-to-docs	0	410" "$t/skip	0	10" | sort)
check "list: entries, sizes, attributes; hidden and excluded contents left out" "$expected" "$listing"

check "one word finds names only" "$t/docs/Report 2023.txt" "$("$find_bin" --root "$t" report)"
check "two words look in folder paths too" "$t/docs/sub/notes.md" "$("$find_bin" --root "$t" docs notes)"
check "empty query lists every entry" "7" "$("$find_bin" --root "$t" --count)"
check "empty query is newest first" "$t/docs/sub/notes.md" "$("$find_bin" --root "$t" | head -1)"
check "quoted word, NUL-terminated output" "$(printf '%s\0' "$t/docs/sub/notes.md" | od -c)" \
  "$("$find_bin" --root "$t" -0 -- '"NOTES.md"' | od -c)"
long=$("$find_bin" --root "$t" --long report)
check "long format: name, reversed path, size" "Report 2023.txt|docs/" "$(echo "$long" | cut -f1 | tr -d '\n')|$(echo "$long" | cut -f2 | cut -d/ -f1)/"
check "long format size column" "0KB" "$(echo "$long" | cut -f4)"

"$find_bin" --root "$t" nothing-matches >/dev/null; check "no hits exits 1" 1 $?
"$find_bin" --root "$t" report >/dev/null; check "hits exit 0" 0 $?
"$find_bin" --threads 0 --root "$t" 2>/dev/null; check "bad option value exits 2" 2 $?
"$find_bin" --root relative 2>/dev/null; check "relative root exits 2" 2 $?
"$find_bin" --ini "$tmp/missing.ini" --list 2>/dev/null; check "missing settings file exits 2" 2 $?
# A root that cannot be walked is an error, not "no hits".
"$find_bin" --root "$tmp/none" x 2>"$tmp/root.err"; check "missing root exits 2" 2 $?
check "missing root is named" "hopp-find: cannot read the folder $tmp/none: No such file or directory" "$(cat "$tmp/root.err")"
"$find_bin" --root "$t" --root "$t/docs/sub/notes.md" --count 2>"$tmp/root.err" >/dev/null
check "a file as root exits 2" "2 hopp-find: $t/docs/sub/notes.md is not a folder" "$? $(cat "$tmp/root.err")"
mkdir -p "$tmp/closed" && chmod 000 "$tmp/closed"
if ! ls "$tmp/closed" >/dev/null 2>&1; then  # root reads it all the same
  "$find_bin" --root "$tmp/closed" --list 2>"$tmp/root.err"
  check "unreadable root exits 2" "2 hopp-find: cannot read the folder $tmp/closed: Permission denied" "$? $(cat "$tmp/root.err")"
fi
chmod 700 "$tmp/closed"

# statfs calls devtmpfs tmpfs; the mount table tells them apart, so /dev is never walked.
if grep -q ' /dev [^-]* - devtmpfs ' /proc/self/mountinfo; then
  check "devtmpfs /dev is not walked" "" "$("$find_bin" --root /dev --list)"
fi

stats=$("$find_bin" --root "$t" --repeat 3 --stats --count report 2>&1 >/dev/null)
case "$stats" in entries=7\ folders=4\ walk_ms=*\ index_bytes=*\ search_ms=*\ hits=1) r=ok ;; *) r="$stats" ;; esac
check "stats line" ok "$r"

printf '[Property]\r\nScanMyDocument=0\r\nScanDeskTop=0\r\nScanOnlyFolder=1\r\n[DirList]\r\nCount=2\r\n0=%s\r\n1=-%s/docs/\r\n' "$t" "$t" > "$tmp/hoppKt.ini"
check "settings file: targets, exclusion with trailing slash, folders only" "3" "$("$find_bin" --ini "$tmp/hoppKt.ini" --count)"

# A NUL in a target used to make the walk list the same folder below each of its sub-folders.
printf '[Property]\r\nScanMyDocument=0\r\nScanDeskTop=0\r\n[DirList]\r\nCount=2\r\n0=%s/docs\0/x\r\n1=%s/skip\r\n' "$t" "$t" > "$tmp/nul.ini"
nul_count=$(timeout 20 "$find_bin" --ini "$tmp/nul.ini" --count 2>"$tmp/nul.err")
check "settings file: a DirList line with a NUL is left out" "1" "$nul_count"
check "settings file: the refused line is named" "1" "$(grep -c 'The line "0=.*/docs\\0/x" of \[DirList\] holds a NUL' "$tmp/nul.err")"

help=$("$find_bin" --help 2>&1)
check "--help: the usage on standard output, status 0" "0 usage: hopp-find" "$? $(echo "$help" | head -1 | cut -c1-16)"
check "--version" "hopp-find 0" "$("$find_bin" --version 2>/dev/null | cut -c1-11)"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
