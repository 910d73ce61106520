#!/usr/bin/env bash
# Unpacks the Windows download as a user would and checks it: one folder
# named after the zip with the programs, a read-me in code page 936 and the
# licence, both with CR LF line ends; programs that need only Windows' own
# DLLs and carry the zip's version; and, under Wine with code page 936, an
# unpacked quorbel.exe that starts and ends with exit code 0 on a close
# request (WM_CLOSE, which Wine's taskkill sends to its windows), and a
# quorbel-hex.exe, when the zip holds one, that lists "中" as "D6 D0 ".
#
# Usage: windows_zip_test.sh quorbel-<version>-win64.zip
set -uo pipefail

zip=$(realpath "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)
name=$(basename "$zip" .zip)
version=${name#quorbel-}
version=${version%-win64}
passes=0
failures=0
work=$(mktemp -d)
export WINEPREFIX=$work/wineprefix
cleanup() {
  wineserver -k 2>/dev/null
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

unzip -q "$zip" -d "$work/unpacked"
check "the zip holds one folder, $name" "$name" "$(ls "$work/unpacked" | xargs)"
folder=$work/unpacked/$name
files=$(cd "$folder" && ls | xargs)
check "the folder holds the programs, the read-me and the licence" \
      "LICENSE.txt README.txt quorbel.exe" "$(sed 's/ quorbel-hex\.exe//' <<<"$files")"
has_hex=$([ -e "$folder/quorbel-hex.exe" ] && echo yes)

# Text files as Notepad wants them: CR LF line ends, and for the read-me the
# code page that Quorbel itself lists.
crlf_only() { [ "$(grep -c $'\r$' "$1")" == "$(wc -l <"$1")" ] && echo yes; }
check "README.txt has CR LF line ends" yes "$(crlf_only "$folder/README.txt")"
check "LICENSE.txt has CR LF line ends" yes "$(crlf_only "$folder/LICENSE.txt")"
readme=$(iconv -f CP936 -t UTF-8 "$folder/README.txt" 2>&1 | tr -d '\r')
check "README.txt is code page 936 text in Chinese, naming 转换 and 反转" yes \
      "$(grep -q '转换' <<<"$readme" && grep -q '反转' <<<"$readme" && echo yes)"
check "README.txt names version $version" yes "$(grep -q "^Quorbel $version$" <<<"$readme" && echo yes)"
check "README.txt tells of quorbel-hex.exe exactly when the zip holds it" "${has_hex:-no}" \
      "$(grep -q 'quorbel-hex' <<<"$readme" && echo yes || echo no)"
check "LICENSE.txt is LICENSE" "$(cat "$repo/LICENSE")" "$(tr -d '\r' <"$folder/LICENSE.txt")"

# The system's own DLLs, named in capitals, as Windows compares them.
windows_dlls=" ADVAPI32.DLL COMCTL32.DLL COMDLG32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL OLE32.DLL OLEACC.DLL "
windows_dlls+=" IMM32.DLL OLEAUT32.DLL SHELL32.DLL USER32.DLL VERSION.DLL "
for program in "$folder"/*.exe; do
  exe=$(basename "$program")
  others=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' |
           while read -r dll; do [[ $windows_dlls == *" ${dll^^} "* ]] || echo "$dll"; done | xargs)
  check "$exe needs only Windows' own DLLs" "" "$others"
  check "$exe is a 64-bit Windows program" yes \
        "$(file -b "$program" | grep -q '^PE32+ executable.*x86-64' && echo yes)"
done
check "quorbel.exe's version resource is $version" "$version $version" \
      "$(strings -el "$folder/quorbel.exe" | grep -A1 -x -e FileVersion -e ProductVersion | grep -v -e '^--$' -e Version$ | xargs)"

# Under Wine, as on a Chinese Windows, from the unpacked folder.
"$repo/tests/win32/make-wine-prefix" "$WINEPREFIX" >/dev/null 2>&1
run=$repo/tests/win32/wine-run
(cd "$folder" && exec timeout 120 "$run" ./quorbel.exe) </dev/null >"$work/quorbel.log" 2>&1 &
app=$!
# Close requests until the program has ended: the first may come before its
# window exists.
closed=no
for _ in $(seq 60); do
  sleep 1
  kill -0 "$app" 2>/dev/null || break
  WINEDEBUG=-all wine taskkill /im quorbel.exe </dev/null >/dev/null 2>&1 && closed=yes
done
code=0
wait "$app" || code=$?
check "quorbel.exe starts, and a close request ends it with exit code 0" "yes 0" "$closed $code"

if [ -n "$has_hex" ]; then
  listing=$(cd "$folder" && printf '中' | "$run" ./quorbel-hex.exe 2>&1 | od -An -tx1 | xargs)
  check "quorbel-hex.exe lists 中 as D6 D0 and a line end" yes \
        "$([[ $listing == "44 36 20 44 30 20 0a" || $listing == "44 36 20 44 30 20 0d 0a" ]] && echo yes)"
  check "quorbel-hex.exe --version names $version" yes \
        "$(cd "$folder" && "$run" ./quorbel-hex.exe --version 2>&1 | grep -qF "$version" && echo yes)"
else
  echo "skip - quorbel-hex.exe: the zip does not hold it"
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
