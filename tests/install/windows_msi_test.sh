#!/usr/bin/env bash
# Installs the Windows installer under Wine as a user would and checks what
# the user gets and what an uninstall leaves:
#   - the MSI itself: a 64-bit per-user package that needs no administrator,
#     with the product's name, version and publisher;
#   - `msiexec /i` quietly: the programs in the user's programs folder, a
#     Start-menu shortcut "Quorbel" that starts quorbel.exe, whose window
#     shows on a virtual display and which a close request ends;
#     quorbel-hex.exe beside it, listing 中 as "D6 D0 "; one entry in
#     Apps & features with the version, publisher and home page;
#   - a newer build of the same installer (built here from the MSI's own
#     files and the .wxs, with the patch version one higher) installed over
#     it: still one entry, of the newer version; the older MSI is then
#     refused, so a downgrade cannot leave two;
#   - the entry's uninstall command, quietly: no file or folder, no
#     shortcut, no uninstall entry and no registry key of the product left.
#
# Usage: windows_msi_test.sh quorbel-<version>-win64.msi quorbel.wxs
#   quorbel.wxs: the configured source the MSI was built from
#   (build-windows-release/packaging/quorbel.wxs)
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=../lib/virtual_display.sh
source "$(dirname "$(realpath "$0")")/../lib/virtual_display.sh"

msi=$(realpath "$1")
wxs=$(realpath "$2")
repo=$(cd "$(dirname "$0")/../.." && pwd)
name=$(basename "$msi" .msi)
version=${name#quorbel-}
version=${version%-win64}
title="Quorbel V1.0 - Falnor"
passes=0
failures=0
work=$(mktemp -d)
export WINEPREFIX=$work/wineprefix
# Wine's menu builder would copy the Start menu's shortcut into this
# machine's own desktop menu; and the prefix's user folders link into HOME.
# Neither may reach beyond the scratch folder.
export WINEDLLOVERRIDES=winemenubuilder.exe=d
export HOME=$work/home
mkdir -p "$HOME"
xvfb=
cleanup() {
  wineserver -k 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    echo "ok   - $1"
    passes=$((passes + 1))
  else
    echo "FAIL - $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}

# 1. The package as Windows Installer reads it.
property() { msiinfo export "$1" Property | tr -d '\r' | sed -n "s/^$2\t//p"; }
suminfo=$(msiinfo suminfo "$msi")
check "the MSI is for 64-bit Windows" "x64;1033" "$(sed -n 's/^Template: //p' <<<"$suminfo")"
# Word count bit 8: elevated privileges are not required.
check "the MSI installs without an administrator" 8 \
      "$(( $(sed -n 's/^Source: \([0-9]*\).*/\1/p' <<<"$suminfo") & 8 ))"
check "the MSI's product name, version and publisher" "Quorbel $version Falnor" \
      "$(property "$msi" ProductName) $(property "$msi" ProductVersion) $(property "$msi" Manufacturer)"
home_page=$(property "$msi" ARPURLINFOABOUT)
check "the MSI names an https home page" yes "$([[ $home_page == https://?* ]] && echo yes)"

# 2. Wine, as on a Chinese Windows, with a display for the window.
start_virtual_display "$work"
xvfb=$virtual_display_pid
DISPLAY="$virtual_display"
export DISPLAY
"$repo/tests/win32/make-wine-prefix" "$WINEPREFIX" x11 >/dev/null 2>&1
run=$repo/tests/win32/wine-run
win() { timeout 120 "$run" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
unix_path() { timeout 60 "$run" winepath -u "$1" </dev/null 2>/dev/null; }
local_app_data=$(win cmd /c echo %LOCALAPPDATA%)
app_data=$(win cmd /c echo %APPDATA%)
folder=$(unix_path "$local_app_data\\Programs\\Quorbel")
shortcut=$(unix_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Quorbel.lnk")
check "the user's folders are known" yes "$([ -n "$folder" ] && [ -n "$shortcut" ] && echo yes)"

# What the prefix holds before the install, to compare with what the
# uninstall leaves.  Windows Installer's temporary files are its own.
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . \( -path ./windows/temp -o -path './users/*/Temp' \) -prune -o -print) |
    sort
}
registry() {  # the registry's text, where the product would be named
  local hive
  for hive in HKCU HKLM; do
    win reg export "$hive" "$(timeout 60 "$run" winepath -w "$work/$hive.reg" 2>/dev/null)" /y >/dev/null
    iconv -f UTF-16 -t UTF-8 "$work/$hive.reg" | tr -d '\r'
  done
}
snapshot >"$work/before"

# Every entry of Apps & features (both hives' Uninstall keys) whose
# DisplayName is Quorbel, one line each: key, version, publisher, home page.
entries() {
  local root
  for root in HKCU HKLM; do
    win reg query "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s |
      awk -v FS='    ' '
        /^HKEY_/ { key = $0; next }
        $2 == "DisplayName" { n[key] = $4 }
        $2 == "DisplayVersion" { v[key] = $4 }
        $2 == "Publisher" { p[key] = $4 }
        $2 == "URLInfoAbout" { u[key] = $4 }
        $2 == "UninstallString" { s[key] = $4 }
        END { for (k in n) if (n[k] == "Quorbel") print k "|" v[k] "|" p[k] "|" u[k] "|" s[k] }'
  done
}

# 3. The install, quietly, as `msiexec /i` from the download's folder.
cp "$msi" "$work/"
msi_win=$(timeout 60 "$run" winepath -w "$work/$(basename "$msi")" 2>/dev/null)
code=0
win msiexec /i "$msi_win" /qn >/dev/null || code=$?
check "msiexec /i $(basename "$msi") /qn succeeds" 0 "$code"
check "the programs, the read-me and the licence are in the user's programs folder" \
      "LICENSE.txt README.txt quorbel-hex.exe quorbel.exe" "$(ls "$folder" 2>&1 | xargs)"
check "the Start menu has the shortcut Quorbel" yes "$([ -f "$shortcut" ] && echo yes)"
check "the shortcut's target is the installed quorbel.exe" yes \
      "$(strings -a "$shortcut" 2>/dev/null | grep -qixF "$local_app_data\\Programs\\Quorbel\\quorbel.exe" && echo yes)"

# The shortcut, opened as the Start menu opens it.  The shell gives no
# handle to a program a shortcut starts, so there is no exit code to wait
# for (the zip's test checks it); taskkill says whether quorbel.exe runs:
# close requests until it no longer finds it.
shortcut_win=$(timeout 60 "$run" winepath -w "$shortcut" 2>/dev/null)
win start "$shortcut_win" >/dev/null
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
check "the shortcut starts quorbel.exe and its window shows" yes "${window:+yes}"
ended=no
for _ in $(seq 60); do
  code=0
  win taskkill /im quorbel.exe >/dev/null || code=$?
  # 128: no such process.
  if [ "$code" -eq 128 ]; then ended=yes; break; fi
  sleep 1
done
check "a close request ends it" yes "$ended"

listing=$(cd "$folder" && printf '中' | timeout 60 "$run" ./quorbel-hex.exe 2>&1 | od -An -tx1 | xargs)
check "the installed quorbel-hex.exe lists 中 as D6 D0 and a line end" yes \
      "$([[ $listing == "44 36 20 44 30 20 0a" || $listing == "44 36 20 44 30 20 0d 0a" ]] && echo yes)"

mapfile -t installed < <(entries)
check "Apps & features has one entry for Quorbel" 1 "${#installed[@]}"
IFS='|' read -r _ entry_version entry_publisher entry_home _ <<<"${installed[0]:-}"
check "the entry's version, publisher and home page" "$version Falnor $home_page" \
      "$entry_version $entry_publisher $entry_home"

# 4. A newer build over it, and then the older one refused.
IFS=. read -r major minor patch <<<"$version"
newer_version=$major.$minor.$((patch + 1))
mkdir "$work/files"
(cd "$work/files" && msiextract "$msi" >/dev/null)
files=$(dirname "$(find "$work/files" -name quorbel.exe | head -n 1)")
cp "$repo/resources/quorbel.ico" "$files/"
(cd "$files" && wixl -a x64 -D Version="$newer_version" -o "$work/newer.msi" "$wxs")
code=0
win msiexec /i "$(timeout 60 "$run" winepath -w "$work/newer.msi" 2>/dev/null)" /qn >/dev/null || code=$?
check "msiexec /i of version $newer_version over $version succeeds" 0 "$code"
mapfile -t installed < <(entries)
check "Apps & features still has one entry, of version $newer_version" "1 $newer_version" \
      "${#installed[@]} $(cut -d'|' -f2 <<<"${installed[0]:-}")"
code=0
win msiexec /i "$msi_win" /qn >/dev/null || code=$?
check "the older MSI is refused over the newer one" yes "$([ "$code" -ne 0 ] && echo yes)"
mapfile -t installed < <(entries)
check "after the refusal, one entry of version $newer_version" "1 $newer_version" \
      "${#installed[@]} $(cut -d'|' -f2 <<<"${installed[0]:-}")"
product_code=$(property "$work/newer.msi" ProductCode)

# 5. The uninstall, as Apps & features runs it: the entry's command, quietly.
uninstall=$(cut -d'|' -f5 <<<"${installed[0]:-}")
check "the entry's uninstall command is msiexec /x of the product" yes \
      "$(grep -qixF "MsiExec.exe /X$product_code" <<<"$uninstall" && echo yes)"
code=0
# shellcheck disable=SC2086  # the command's words, as Windows splits them
win ${uninstall:-msiexec /x "$msi_win"} /qn >/dev/null || code=$?
check "the uninstall succeeds" 0 "$code"
check "the programs' folder is gone" gone "$([ -e "$folder" ] && echo left || echo gone)"
check "the shortcut is gone" gone "$([ -e "$shortcut" ] && echo left || echo gone)"
mapfile -t installed < <(entries)
check "Apps & features has no entry for Quorbel" 0 "${#installed[@]}"
# Windows Installer's own folders, which every Windows has, may stay (Wine
# makes them on the first install); what the product put in them must not.
check "no file or folder is left that was not there before" "" \
      "$(snapshot | comm -13 "$work/before" - |
         grep -vx -e './users/[^/]*/AppData/Roaming/Microsoft/Installer' -e ./windows/Installer | xargs)"
check "no registry key or value names the product" "" \
      "$(registry | grep -i -e quorbel -e falnor -e "${product_code//[\{\}]/}" | head -n 5)"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
