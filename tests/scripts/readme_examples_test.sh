#!/usr/bin/env bash
# Runs the quorbel-hex examples of the README as they are written, with
# quorbel-hex on PATH, and compares what each prints with what the README
# shows.  Usage: QUORBEL_HEX=path/to/quorbel-hex readme_examples_test.sh README.md
#
# The examples are the `$ ` lines of the sh block under "## On the command
# line".  Each is named in the table below with how the README shows its
# result; an example the table does not name, or a name the README no longer
# has, fails the test, so that a new or changed example is checked too.
set -euo pipefail

readme=$(realpath "${1:?the README to read}")
hex=${QUORBEL_HEX:?QUORBEL_HEX names the quorbel-hex to run}
[[ -x $hex ]] || { echo "$hex is not a program" >&2; exit 2; }

# How the README shows each example's result:
#   comment     its comment is the output, as printed (but the final line feed)
#   after-colon the comment's text after its last ": " is the output
#   next-line   the README's next line is the output (a line's trailing
#               spaces, which the README cannot show, are not compared)
#   table-row   the comment is the row of the output's table for the
#               character, its columns apart by two spaces where the output
#               has a tab
#   gives-file  the output is the named file, byte for byte
#   c-array     the output is a C array named `font` with its length `font_len`
#   runs        nothing is shown: it succeeds, exit code 0
declare -A kinds=(
  ["printf '中文\n' | quorbel-hex"]=next-line
  ["quorbel-hex notes.txt | quorbel-hex -r"]=gives-file:notes.txt
  ["quorbel-hex -r --raw listing.txt > text.gbk"]=runs
  ["quorbel-hex -rs a.hex b.hex"]=runs
  ["printf 'd6d0 0xCE,0xC4' | quorbel-hex -ra"]=after-colon
  ["printf 中A | quorbel-hex -f plain"]=comment
  ["printf 中A | quorbel-hex -f 0x"]=comment
  ["quorbel-hex --raw -f c --name=font font.bin"]=c-array
  ["printf 中A | quorbel-hex -f cstring"]=comment
  ["printf '中 a' | quorbel-hex -f percent"]=comment
  ["printf 中 | quorbel-hex -t"]=table-row
)

export LC_ALL=C.UTF-8
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/work"
ln -s "$(realpath "$hex")" "$scratch/bin/quorbel-hex"
# The files the examples read: a text of two lines, listings, a few bytes.
cd "$scratch/work"
printf 'Hi 中文\nsecond line\n' >notes.txt
printf '48 69 20 D6 D0 \n' >listing.txt
printf '61 62 63 \n' >a.hex
printf 'D6 D0 \n' >b.hex
printf '\x00\x01\xFE\xFF' >font.bin

# The example block: the lines between "```sh" and "```" under the heading.
mapfile -t block < <(awk '
  /^## / { in_section = ($0 == "## On the command line"); next }
  in_section && /^```sh$/ { in_block = 1; next }
  in_block && /^```$/ { exit }
  in_block { print }' "$readme")
((${#block[@]})) || { echo "$readme: no sh block under \"## On the command line\"" >&2; exit 1; }

failures=0
Fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
declare -A seen=()
for ((i = 0; i < ${#block[@]}; ++i)); do
  line=${block[i]}
  [[ $line == '$ '* ]] || continue
  line=${line#'$ '}
  # The command, then its comment after the first " # ".
  if [[ $line =~ ^(.*[^ ])\ +#\ (.*)$ ]]; then
    command=${BASH_REMATCH[1]} comment=${BASH_REMATCH[2]}
  else
    command=$line comment=''
  fi
  seen[$command]=1
  if [[ ! -v kinds[$command] ]]; then
    Fail "the README's example \`$command\` is not in this test's table"
    continue
  fi
  kind=${kinds[$command]}
  status=0
  PATH="$scratch/bin:$PATH" bash -c "$command" >"$scratch/out" 2>"$scratch/err" || status=$?
  if ((status != 0)); then
    Fail "\`$command\` ended with $status: $(head -c 300 "$scratch/err")"
    continue
  fi
  output=$(cat "$scratch/out"; echo .)  # every byte, the final line feed too
  output=${output%.}
  case $kind in
    comment) expected=$comment actual=${output%$'\n'} ;;
    after-colon) expected=${comment##*: } actual=${output%$'\n'} ;;
    next-line)
      expected=${block[i + 1]:-}
      actual=$(sed 's/ *$//' "$scratch/out") ;;
    table-row)
      expected=$comment
      actual=$(sed -n 2p "$scratch/out" | sed 's/\t/  /g') ;;
    gives-file:*)
      cmp -s "$scratch/out" "${kind#gives-file:}" ||
        Fail "\`$command\` does not give ${kind#gives-file:} back"
      echo "ok: $command"
      continue ;;
    c-array)
      grep -q '^unsigned char font\[\] = {' "$scratch/out" && grep -q 'font_len' "$scratch/out" ||
        Fail "\`$command\` wrote no array font with font_len: $(head -c 300 "$scratch/out")"
      echo "ok: $command"
      continue ;;
    runs) echo "ok: $command"; continue ;;
  esac
  if [[ $actual == "$expected" ]]; then
    echo "ok: $command"
  else
    Fail "\`$command\` printed [$actual], the README shows [$expected]"
  fi
done
for command in "${!kinds[@]}"; do
  [[ -v seen[$command] ]] || Fail "the example \`$command\` is no longer in the README"
done
if ((failures)); then
  echo "$failures of the README's examples differ from the program" >&2
  exit 1
fi
echo "All ${#seen[@]} of the README's quorbel-hex examples hold."
