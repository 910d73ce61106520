#!/usr/bin/env bash
# quorbel-hex.exe as a shell runs it under Wine: the listing and the text
# both ways through pipes in binary mode (no line end is translated), a
# file named in Chinese, blocks of one byte, the exit code and message of
# each kind of error, any form of hex in (-a), the forms out (-f), the
# table (-t), and standard streams it was started without.
# Usage: program_under_wine.sh WINE-RUN QUORBEL-HEX.EXE VERSION WITHOUT-STANDARD-HANDLE.EXE
set -uo pipefail
run="$1"
exe="$2"
version="$3"
without="$4"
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

# Any form of hex in, the forms and the table out: the bytes as on Linux.
check "-a: lower case, run together and 0x with commas" 0 '中文' '' 'd6d0 0xce,0xc4' -ra
check "-a: a word that is not hex is skipped and named" 0 'A' \
  "quorbel-hex: <stdin>: skipped what is not hex: 'static' at offset 0, 'x' at offset 10\n" 'static 41 x' -ra
check "-f c" 0 'unsigned char data[] = {\n  0xD6, 0xD0, 0x41\n};\nunsigned int data_len = 3;\n' '' '中A' -f c
check "-f cstring" 0 '"\\xD6\\xD0 a\\""\n' '' '中 a"' -f cstring
check "-f percent" 0 '%%D6%%D0%%20a\n' '' '中 a' -f percent
check "-t for 中" 0 \
  'character\tcode point\tcode page 936\tGB2312 row-cell\tclass\tUTF-8\n中\tU+4E2D\tD6 D0\t5448\tGB2312\tE4 B8 AD\n' \
  '' '中' -t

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

# Started without a standard handle, as Windows can start a program (a
# shell under Wine gives a closed descriptor a handle of its own): as
# coreutils has a closed descriptor on Linux.
# without_case NAME STREAM EXIT-CODE EXPECTED-OUT EXPECTED-ERR ARGUMENTS...
# (The program by its Windows name: Wine's Z: drive is the root.)
without_case() {
  local name="$1" stream="$2" code="$3" out="$4" err="$5" program="Z:${exe//\//\\}"; shift 5
  printf "$out" > "$dir/expected-out"
  printf "$err" > "$dir/expected-err"
  local got
  if [ "$stream" = err ]; then
    "$run" "$without" "$stream" "$program" "$@" > "$dir/out" < /dev/null
    got=$?
    : > "$dir/err"
  else
    "$run" "$without" "$stream" "$program" "$@" > "$dir/out" 2> "$dir/err" < /dev/null
    got=$?
  fi
  if [ "$got" -ne "$code" ] || ! cmp -s "$dir/out" "$dir/expected-out" || ! cmp -s "$dir/err" "$dir/expected-err"; then
    echo "FAILED: $name: exit code $got (expected $code)"
    echo "  out: $(od -An -c "$dir/out" | head -3)"
    echo "  err: $(cat "$dir/err")"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}
without_case "- without standard input" in 2 'AB' 'quorbel-hex: <stdin>: Bad file descriptor\n' -r "$dir/a.hex" -
without_case "without standard output" out 1 '' 'quorbel-hex: write error: Bad file descriptor\n' "$dir/a.hex"
without_case "without standard error: the exit code still tells" err 2 '' '' "$dir/none"

[ "$failures" -eq 0 ]
