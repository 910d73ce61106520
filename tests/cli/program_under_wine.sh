#!/usr/bin/env bash
# quorbel-hex.exe as a shell runs it under Wine: the listing and the text
# both ways through pipes in binary mode (no line end is translated), a
# file named in Chinese, blocks of one byte, and the exit code and message
# of each kind of error.
# Usage: program_under_wine.sh WINE-RUN QUORBEL-HEX.EXE VERSION
set -uo pipefail
run="$1"
exe="$2"
version="$3"
dir="$(mktemp -d "${TMPDIR:-/tmp}/quorbel-hex-wine.XXXXXX")"
trap 'rm -rf "$dir"' EXIT
failures=0

# check NAME EXIT-CODE EXPECTED-OUT EXPECTED-ERR INPUT [ARGUMENTS...]
# (the expected bytes and the input in printf's notation)
check() {
  local name="$1" code="$2" out="$3" err="$4" input="$5"; shift 5
  printf "$input" > "$dir/in"
  printf "$out" > "$dir/expected-out"
  printf "$err" > "$dir/expected-err"
  "$run" "$exe" "$@" < "$dir/in" > "$dir/out" 2> "$dir/err"
  local got=$?
  if [ "$got" -ne "$code" ] || ! cmp -s "$dir/out" "$dir/expected-out" || ! cmp -s "$dir/err" "$dir/expected-err"; then
    echo "FAILED: $name: exit code $got (expected $code)"
    echo "  out: $(od -An -c "$dir/out" | head -3)"
    echo "  err: $(cat "$dir/err")"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

check "UTF-8 text" 0 'D6 D0 CE C4 0D 0A 41 \n' '' '中文\nA'
check "raw text, CR LF kept" 0 '61 0D 0A 80 ' '' 'a\r\n\x80' --raw -n
check "a listing" 0 '中\nA' '' 'D6 D0 0D 0A 41 \n' -r
check "a listing, raw" 0 'A\r\nB' '' '41 0D 0A 42' -r --raw
check "invalid UTF-8" 1 '61 62 ' 'quorbel-hex: <stdin>: invalid UTF-8 at byte offset 2\n' 'ab\xff'
check "a byte that is no text" 1 'A' \
  'quorbel-hex: <stdin>: byte 0x81 at listing offset 3 is not text in code page 936 (use --raw to write the bytes as they are)\n' \
  '41 81 FF 42 ' -r
check "U+F8F5 and the euro sign are one byte each" 0 'FF 80 \n' '' '\xef\xa3\xb5\xe2\x82\xac'
check "FF and 80 are U+F8F5 and the euro sign" 0 '\xef\xa3\xb5\xe2\x82\xac' '' 'FF 80 ' -r
check "a file that is not there" 2 '' "quorbel-hex: $dir/none: No such file or directory\n" '' "$dir/none"
check "an unknown option" 2 '' "quorbel-hex: invalid option -- 'x'\nTry 'quorbel-hex --help' for more information.\n" '' -x
check "the version" 0 "quorbel-hex (Quorbel) $version\\n" '' '' --version

check "a NUL is a byte" 0 '61 00 62 \n' '' 'a\0b'
check "a byte-order mark is dropped" 0 '61 \n' '' '\xef\xbb\xbfa'
check "a listing that is not one, strictly" 1 '' \
  "quorbel-hex: <stdin>: not a listing: '4' at listing offset 2, where a space belongs\n" '414243' -rs

printf '41 42 \n' > "$dir/a.hex"
printf '43 44 \n' > "$dir/b.hex"
check "several files" 2 'ABCD' "quorbel-hex: $dir/none: No such file or directory\n" '' \
  -r "$dir/a.hex" "$dir/none" "$dir/b.hex"

# The output appended to the input: refused, the file as it was.  (A
# limit on the file's size keeps a failure from filling the disk.)
printf 'abc' > "$dir/f"
(ulimit -f 1024; "$run" "$exe" "$dir/f" >> "$dir/f" 2> "$dir/err")
code=$?
if [ "$code" -eq 1 ] && [ "$(cat "$dir/err")" == "quorbel-hex: $dir/f: input file is output file" ] &&
   [ "$(cat "$dir/f")" == abc ]; then echo "ok: input file is output file"; else
  echo "FAILED: input file is output file: exit code $code, $(cat "$dir/err"), f: $(head -c 80 "$dir/f")"
  failures=$((failures + 1)); fi

printf '第一行 line\n第二行\n' > "$dir/文本.txt"
check "a file named in Chinese" 0 'B5 DA D2 BB D0 D0 20 6C 69 6E 65 0D 0A B5 DA B6 FE D0 D0 0D 0A \n' '' '' "$dir/文本.txt"

# Blocks of one byte, and back: the text again.
for b in $(seq 1 200); do printf '中文 text %d\n' "$b"; done > "$dir/text"
QUORBEL_HEX_BLOCK=1 "$run" "$exe" "$dir/text" | QUORBEL_HEX_BLOCK=1 "$run" "$exe" -r > "$dir/back"
if cmp -s "$dir/text" "$dir/back"; then echo "ok: blocks of one byte, and back"; else
  echo "FAILED: blocks of one byte, and back"; failures=$((failures + 1)); fi

"$run" "$exe" < "$dir/text" > /dev/full 2> "$dir/err"
code=$?
if [ "$code" -eq 1 ] && grep -q '^quorbel-hex: write error: ' "$dir/err"; then echo "ok: a full disk"; else
  echo "FAILED: a full disk: exit code $code, $(cat "$dir/err")"; failures=$((failures + 1)); fi

[ "$failures" -eq 0 ]
