#!/usr/bin/env bash
# Checks the Debian package as Debian checks packages: lintian finds no error
# and no warning; the AppStream data and the desktop entry validate; every
# manual page renders without a warning; the programs are stripped as
# dh_strip strips them; Depends was computed from the binaries and names a
# Chinese font; the icon is there at every size of the theme; the version
# is the same in the file name, the control file, the changelog, the
# AppStream release and the manual pages; and the copyright file carries the
# licence in LICENSE.
#
# Usage: check_package.sh quorbel_<version>_amd64.deb [PAGE.1...]
#   PAGE.1: manual pages to render besides the package's own (a page whose
#   program the package does not hold yet)
set -uo pipefail

deb=$(realpath "$1")
shift
repo=$(cd "$(dirname "$0")/../.." && pwd)
passes=0
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

pass() { echo "ok   - $1"; passes=$((passes + 1)); }
fail() { echo "FAIL - $1"; [ -n "${2:-}" ] && sed 's/^/  | /' <<<"$2"; failures=$((failures + 1)); }
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then pass "$1"; else fail "$1: expected [$2], got [$3]"; fi
}

version=$(dpkg-deb -f "$deb" Version)
check "the file name carries the version and architecture" \
      "quorbel_${version}_$(dpkg-deb -f "$deb" Architecture).deb" "$(basename "$deb")"

# Lintian; informational tags are shown and do not fail the check.
if output=$("$repo/tests/install/lintian_check.sh" "$deb" 2>&1); then
  pass "lintian: no error, no warning${output:+ (notes below)}"
  [ -n "$output" ] && sed 's/^/  | /' <<<"$output"
else
  fail "lintian" "$output"
fi

tree=$work/tree
dpkg-deb -x "$deb" "$tree"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6; do
  check "Depends names $library with a version, from the binaries" yes \
        "$(grep -qE "(^|, )${library//+/\\+} \(>= [^)]+\)" <<<"$depends" && echo yes)"
done

# The buttons' captions are Chinese: a font with Chinese characters is a
# dependency, one of several alternatives, never only a recommendation.
check "Depends names a Chinese font, with alternatives" yes \
      "$(grep -qE "(^|, )fonts-wqy-microhei \| fonts-noto-cjk( \||,|$)" <<<"$depends" && echo yes)"

for program in "$tree"/usr/bin/*; do
  name=${program#"$tree"}
  sections=$(readelf -SW "$program" | grep -oE '\.(symtab|debug_[a-z]+|comment|note) ' | sort -u | xargs)
  check "$name is stripped: no symbol table, debug, .comment or .note section" "" "$sections"
done

# The desktop entry is named after the AppStream id, as software centres and
# Wayland compositors look for it.
metainfo=$(ls "$tree"/usr/share/metainfo/*.metainfo.xml)
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
desktop=$tree/usr/share/applications/$id.desktop
if output=$(desktop-file-validate "$desktop" 2>&1); then
  pass "desktop-file-validate $id.desktop${output:+: $output}"
else
  fail "desktop-file-validate $id.desktop" "$output"
fi
check "the package's one desktop entry is named after the AppStream id" "$id.desktop" \
      "$(ls "$tree/usr/share/applications" | xargs)"
check "the entry's icon is named after the AppStream id" "$id" "$(sed -n 's/^Icon=//p' "$desktop")"
check "the icon by that name at 16, 32, 48, 64 and 128 px, and scalable" \
      "128x128 16x16 32x32 48x48 64x64 scalable" \
      "$(cd "$tree/usr/share/icons/hicolor" && ls -d -- */apps/"$id".png scalable/apps/"$id".svg 2>/dev/null |
         cut -d/ -f1 | sort | xargs)"
if output=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1); then
  pass "appstreamcli validate --no-net $(basename "$metainfo")"
else
  fail "appstreamcli validate --no-net $(basename "$metainfo")" "$output"
fi
check "the AppStream id names the file" "$(basename "$metainfo" .metainfo.xml)" \
      "$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")"
check "the AppStream data launches the package's desktop entry" "$id.desktop" \
      "$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo" |
         while read -r entry; do [ -e "$tree/usr/share/applications/$entry" ] && echo "$entry"; done)"
check "the AppStream release is the package's version" "$version" \
      "$(sed -n 's:.*<release version="\([^"]*\)".*:\1:p' "$metainfo" | head -n 1)"
check "the AppStream release has its date and release notes" yes \
      "$(sed -n '/<release version="'"$version"'" date="[0-9-]*">/,/<\/release>/p' "$metainfo" |
         grep -q '<description>' && echo yes)"
check "the AppStream data shows screenshots from the home page" yes \
      "$(sed -n 's:.*<image>\(.*\)</image>.*:\1:p' "$metainfo" |
         grep -qF "$(sed -n 's:.*<url type="homepage">\(.*\)</url>.*:\1:p' "$metainfo")screenshots/" && echo yes)"
check "the AppStream data provides every program of the package" \
      "$(cd "$tree/usr/bin" && ls | xargs)" \
      "$(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo" | sort | xargs)"

check "the changelog's latest entry is the package's version" "$version" \
      "$(dpkg-parsechangelog -l "$tree/usr/share/doc/quorbel/changelog.gz" -S Version 2>&1)"

# The copyright file's licence, unfolded, is the text of LICENSE.
licence_text() { sed -n '/^Permission/,$p' | tr -s ' \n' ' '; }
check "the copyright file carries the licence in LICENSE" "$(licence_text <"$repo/LICENSE")" \
      "$(sed -n '/^License: Expat$/,$p' "$tree/usr/share/doc/quorbel/copyright" | sed '1d; s/^ //; s/^\.$//' |
         licence_text)"

for page in "$tree"/usr/share/man/man1/*.1.gz "$@"; do
  name=$(basename "$page")
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  check "man -l renders $name without a warning" "" "$warnings"
  check "$name is of version $version" yes \
        "$(man -l "$page" 2>/dev/null | tail -n 1 | grep -qF "Quorbel $version" && echo yes)"
done
for program in "$tree"/usr/bin/*; do
  check "$(basename "$program") has its manual page" yes \
        "$([ -e "$tree/usr/share/man/man1/$(basename "$program").1.gz" ] && echo yes)"
done

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
