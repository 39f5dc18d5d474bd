#!/usr/bin/env bash
# Builds the .deb, unpacks it into a temporary root and checks what a user would get from it:
# the installed tree, the package's metadata, lintian's verdict and the installed hopp-find.
set -euo pipefail
build=$(cd "$1" && pwd)
passed=0
failed=0
check() {  # check NAME COMMAND...: runs the command, counts and reports it
  local name=$1
  shift
  if out=$("$@" 2>&1); then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL %s\n%s\n' "$name" "$out"
  fi
}

cd "$build"
rm -f hopp_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; exit 1; }
deb=$(echo "$build"/hopp_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
u=$root/usr

expected=(
  bin/hopp bin/hopp-find
  share/applications/io.github.hopp.Hopp.desktop
  share/metainfo/io.github.hopp.Hopp.metainfo.xml
  share/icons/hicolor/scalable/apps/hopp.svg share/icons/hicolor/scalable/apps/hopp-busy.svg
  share/hopp/lng/English.lng share/hopp/lng/Japanese.lng
  lib/hopp/plugins/ifpng.spi
  share/man/man1/hopp.1.gz share/man/man1/hopp-find.1.gz
  share/bash-completion/completions/hopp-find share/bash-completion/completions/hopp
  share/zsh/vendor-completions/_hopp-find share/zsh/vendor-completions/_hopp
  share/fish/vendor_completions.d/hopp-find.fish share/fish/vendor_completions.d/hopp.fish
  share/doc/hopp/copyright share/doc/hopp/changelog.Debian.gz
)
for side in 16 22 24 32 48 64 128 256; do
  for name in hopp hopp-busy; do expected+=("share/icons/hicolor/${side}x${side}/apps/$name.png"); done
done
for f in "${expected[@]}"; do check "installed $f" test -s "$u/$f"; done
# Nothing beyond the expected files (no stray copies of the data folder).
unexpected() {
  local listed
  listed=$(cd "$u" && find . -type f | sed 's|^\./||' | sort)
  comm -23 <(echo "$listed") <(printf '%s\n' "${expected[@]}" | sort) | grep . && return 1
  return 0
}
check "no unexpected files" unexpected
check "PNG sizes" bash -c "file '$u/share/icons/hicolor/48x48/apps/hopp.png' | grep -q '48 x 48'"

depends=$(dpkg-deb -f "$deb" Depends)
check "Depends has xdg-utils" grep -q 'xdg-utils' <<<"$depends"
lacks() { ! grep -q "$1" <<<"$2"; }  # lacks PATTERN TEXT
# Hopp runs without a Japanese font or the Wayland plug-in: they are only recommended.
check "Depends has no font" lacks 'fonts-' "$depends"
check "Depends has no Wayland plug-in" lacks 'qt6-wayland' "$depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
check "Recommends a Japanese font" grep -q 'fonts-vlgothic | fonts-noto-cjk' <<<"$recommends"
check "Recommends qt6-wayland" grep -qw 'qt6-wayland' <<<"$recommends"
check "Depends from shlibdeps" grep -q 'libqt6widgets6' <<<"$depends"
check "lintian without errors" lintian --fail-on error "$deb"

check "desktop entry" desktop-file-validate "$u/share/applications/io.github.hopp.Hopp.desktop"
desktop=$u/share/applications/io.github.hopp.Hopp.desktop
metainfo=$u/share/metainfo/io.github.hopp.Hopp.metainfo.xml
check "desktop entry's Japanese name" grep -qxF 'Name[ja]=Hopp' "$desktop"
check "desktop entry's Japanese comment" \
  grep -qxF 'Comment[ja]=メモリ上の索引からファイルを探して開きます' "$desktop"
check "desktop entry's Japanese keywords" grep -q '^Keywords\[ja\]=検索;' "$desktop"
# Every action the menu offers has its Japanese name too.
check "desktop actions' Japanese names" \
  test "$(grep -c '^Name\[ja\]=' "$desktop")" = "$(grep -c '^Name=' "$desktop")"
check "metainfo's Japanese name" grep -qF '<name xml:lang="ja">Hopp</name>' "$metainfo"
check "metainfo's Japanese summary" \
  grep -qF '<summary xml:lang="ja">メモリ上の索引からファイルをすばやく探して開く</summary>' "$metainfo"
check "metainfo" appstreamcli validate --no-net --explain "$u/share/metainfo/io.github.hopp.Hopp.metainfo.xml"
man_clean() {  # man prints its warnings on standard error and still exits 0
  local w
  w=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null)
  [ -z "$w" ] || { echo "$w"; return 1; }
}
check "hopp.1" man_clean "$u/share/man/man1/hopp.1.gz"
check "hopp-find.1" man_clean "$u/share/man/man1/hopp-find.1.gz"
for program in hopp-find hopp; do
  check "bash completion of $program" bash -n "$u/share/bash-completion/completions/$program"
  check "zsh completion of $program" zsh -n "$u/share/zsh/vendor-completions/_$program"
  check "fish completion of $program" fish -n "$u/share/fish/vendor_completions.d/$program.fish"
done
# completes FILE FUNCTION WORD EXPECTED: what the bash completion offers for WORD.
completes() {
  # shellcheck disable=SC1090
  source "$u/share/bash-completion/completions/$1"
  COMP_WORDS=("$1" "$3")
  COMP_CWORD=1
  "$2"
  [ "${COMPREPLY[*]}" = "$4" ] || { echo "offered: ${COMPREPLY[*]}"; return 1; }
}
check "bash completes an option" completes hopp-find _hopp_find --only-f --only-folders
check "bash completes hopp's --toggle" completes hopp _hopp --tog --toggle
check "bash completes hopp's --quit" completes hopp _hopp --q --quit

hardened() {  # whole outputs first: grep -q would end readelf early, and pipefail sees it
  local bin=$1 header dynamic segments symbols
  header=$(readelf -W -h "$bin")
  dynamic=$(readelf -W -d "$bin")
  segments=$(readelf -W -l "$bin")
  symbols=$(readelf -W --dyn-syms "$bin")
  grep -q 'Type:.*DYN' <<<"$header" || { echo "$bin: not PIE"; return 1; }
  grep -q 'BIND_NOW\|FLAGS.*NOW' <<<"$dynamic" || { echo "$bin: no -z now"; return 1; }
  grep -q GNU_RELRO <<<"$segments" || { echo "$bin: no relro"; return 1; }
  grep -q __stack_chk_fail <<<"$symbols" || { echo "$bin: no stack protector"; return 1; }
  grep -q '__[a-z]*_chk@' <<<"$symbols" || { echo "$bin: not fortified"; return 1; }
}
check "hopp hardened" hardened "$u/bin/hopp"
check "hopp-find hardened" hardened "$u/bin/hopp-find"

# The installed hopp-find indexes a small tree and finds the one matching name.
tree=$root/tree
mkdir -p "$tree/docs" "$tree/src"
touch "$tree/docs/annual-report.txt" "$tree/src/main.cpp"
check "installed hopp-find searches" bash -c \
  "[ \"\$(HOPP_HOME='$root/home' '$u/bin/hopp-find' --root '$tree' report)\" = '$tree/docs/annual-report.txt' ]"
check "installed hopp-find lists" bash -c \
  "[ \"\$(HOPP_HOME='$root/home' '$u/bin/hopp-find' --root '$tree' --list | wc -l)\" -ge 4 ]"

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
