#!/usr/bin/env bash
# A user typing Chinese with a real input method: ibus with its Pinyin
# engine on a virtual X display, typing into the real program.  The text
# being composed shows inline on the caret's row, whichever row that is,
# and nowhere else; what the engine commits lands in the box once; and the
# input method is told where the caret is each time it moves, also after
# the window moves, so that its candidate list stays by the caret.
#
# Usage: input_method_types_chinese.sh PATH_TO_QUORBEL
set -euo pipefail
[ -n "${QUORBEL_TRACE:-}" ] && set -x
here=$(dirname "$(realpath "$0")")
# ibus lives on a session bus: a bus of the test's own.
if [ -z "${QUORBEL_TEST_SESSION:-}" ]; then
  exec env -u DBUS_SESSION_BUS_ADDRESS QUORBEL_TEST_SESSION=1 dbus-run-session -- "$0" "$@"
fi
# shellcheck source-path=SCRIPTDIR source=../lib/virtual_display.sh
source "$here/../lib/virtual_display.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/desktop_test.sh
source "$here/../lib/desktop_test.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/input_method.sh
source "$here/../lib/input_method.sh"

program=$(realpath "$1")
title="Quorbel V1.0 - Falnor"
if [ -n "${QUORBEL_KEEP:-}" ]; then
  trap 'cp "$work"/*.png "$work/locations" "$QUORBEL_KEEP"/ 2>/dev/null || true; cleanup' EXIT
fi
start_desktop
if ! start_input_method "$work"; then
  echo "FAIL - ibus with its Pinyin engine did not come up:"
  sed 's/^/  | /' "$work/ibus-log" | tail -n 20
  exit 1
fi
pids+=("$input_method_pid")

# What the program tells the input method of the caret, as ibus hears it.
dbus-monitor --address "$(ibus address)" \
  "type='method_call',interface='org.freedesktop.IBus.InputContext',member='SetCursorLocation'" \
  >"$work/locations" 2>/dev/null &
pids+=($!)

(cd / && exec "$program") >"$work/log" 2>&1 &
pids+=($!)
window=$(timeout 10 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
sleep 0.5

# The last place the input method was told: "x y".
last_location() {
  awk '/member=SetCursorLocation/ { n = 0; next } /int32/ { v[n++] = $2; if (n == 2) last = v[0] " " v[1] }
       END { print last }' "$work/locations"
}
# The box around what differs between two pictures of the window:
# "width height x y", or "0 0 0 0" when they are the same.
changed() {
  local box
  box=$(convert "$1" "$2" -compose difference -composite -threshold 0 -trim -format '%w %h %X %Y' info: 2>/dev/null)
  # A trim of nothing leaves one pixel at -1-1.
  case "$box" in *-1*|"") echo "0 0 0 0" ;; *) echo "$box" | tr -d '+' ;; esac
}
picture() { sleep 0.7; import -window "$window" "$work/$1.png"; }

# Three lines, pasted; the caret at the end of the first.
printf 'first line\nsecond line\nthird line' | xclip -selection clipboard -i
xdotool key --delay 100 ctrl+v ctrl+Home End
picture row1-before
xdotool type --delay 120 zhong
picture row1-composing
row1_location=$(last_location)
xdotool key --delay 100 Escape Down End
sleep 0.3
row2_caret_location=$(last_location)
picture row2-before
xdotool type --delay 120 zhong
picture row2-composing
xdotool key --delay 100 space
sleep 0.5

read -r w1 h1 x1 y1 <<<"$(changed "$work/row1-before.png" "$work/row1-composing.png")"
read -r w2 h2 x2 y2 <<<"$(changed "$work/row2-before.png" "$work/row2-composing.png")"
# The engine shows its choice as it is composed (中): a character of the
# box's font is wider than a caret's blink.
check "the composition shows on the first row (what changed: ${w1}x$h1 at $x1,$y1)" yes \
  "$( [ "$w1" -ge 8 ] && echo yes)"
check "on the second row it shows there and nothing else changes (row 1: ${w1}x$h1 at $x1,$y1; row 2: ${w2}x$h2 at $x2,$y2)" \
  yes "$( [ "$w2" -ge $((w1 - 4)) ] && [ "$h2" -le $((h1 + 2)) ] && [ "$y2" -gt $((y1 + h1 / 2)) ] && echo yes)"

xdotool key --delay 100 ctrl+a ctrl+c
sleep 0.3
text=$(xclip -selection clipboard -o 2>/dev/null | tr '\n' '|')
check "the engine's choice lands once, at the caret" "first line|second line中|third line" "$text"

read -r rx1 ry1 <<<"${row1_location:-0 0}"
read -r rx2 ry2 <<<"${row2_caret_location:-0 0}"
check "the input method follows the caret a row down (told [$row1_location], then [$row2_caret_location])" yes \
  "$( [ -n "$row1_location" ] && [ $((ry2 - ry1)) -ge 8 ] && [ $((ry2 - ry1)) -le 40 ] && echo yes)"

# The window moves; the next composition is placed by the caret's new place.
xdotool key --delay 100 End
sleep 0.3
committed_location=$(last_location)
read -r wx wy <<<"$(xdotool getwindowgeometry --shell "$window" | awk -F= '/^X=/ { x = $2 } /^Y=/ { y = $2 } END { print x, y }')"
xdotool windowmove --sync "$window" $((wx + 120)) $((wy + 70))
sleep 0.5
xdotool type --delay 120 z
sleep 0.5
moved_location=$(last_location)
xdotool key Escape
read -r cx cy <<<"${committed_location:-0 0}"
read -r mx my <<<"${moved_location:-0 0}"
read -r nx ny <<<"$(xdotool getwindowgeometry --shell "$window" | awk -F= '/^X=/ { x = $2 } /^Y=/ { y = $2 } END { print x, y }')"
dx=$((nx - wx))
dy=$((ny - wy))
check "after the window moves the input method is told the caret's new place (window moved by $dx,$dy; told [$committed_location] before, [$moved_location] after)" \
  yes "$( [ $((my - cy)) -ge $((dy - 2)) ] && [ $((my - cy)) -le $((dy + 2)) ] &&
          [ $((mx - cx)) -ge $((dx - 2)) ] && [ $((mx - cx)) -le $((dx + 40)) ] && echo yes)"

end_of_checks
