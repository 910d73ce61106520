#!/usr/bin/env bash
# Runs the Windows program under Wine on a virtual X display, the way a user
# sees it: the window centred on a 1024 x 768 screen, text typed and
# converted, the skin's colours on screen, a screenshot kept, and "退出"
# ending it with exit code 0.  At a DPI other than 96 (QUORBEL_WINE_DPI),
# the window centred at its scaled size, text typed and converted from the
# keyboard, the screenshot, and Esc ending it with exit code 0.
# Usage: screenshot.sh quorbel.exe prefix screenshot.png
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=../../lib/virtual_display.sh
source "$(dirname "$(realpath "$0")")/../../lib/virtual_display.sh"
program=$1 prefix=$2 screenshot=$3
# The Wine set-up the Windows tests share.
wine_setup=$(cd "$(dirname "$0")/../../win32" && pwd)
work=$(mktemp -d)
failures=0
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  WINEPREFIX=$prefix wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    echo "ok   - $1"
  else
    echo "FAIL - $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}

start_virtual_display "$work"
pids+=("$virtual_display_pid")
export DISPLAY="$virtual_display"

"$wine_setup/make-wine-prefix" "$prefix" x11
export WINEPREFIX=$prefix
"$wine_setup/wine-run" "$program" &
app=$!
window=
for _ in $(seq 300); do
  window=$(xdotool search --name "^Quorbel V1.0 - Falnor$" 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.2
done
if [ -z "$window" ]; then
  echo "FAIL - the window did not appear"
  exit 1
fi
sleep 1

# Without a window manager the frame is Wine's own: the outer rectangle is
# exactly where the program put it.
eval "$(xdotool getwindowgeometry --shell "$window")"

dpi=${QUORBEL_WINE_DPI:-96}
if [ "$dpi" -ne 96 ]; then
  # The centre within two pixels of the screen's: sizes and frame are rounded.
  near() { [ $(($1 - $2)) -ge -4 ] && [ $(($1 - $2)) -le 4 ] && echo yes; }
  check "window centred across, at $dpi DPI" "yes" "$(near $((2 * X + WIDTH)) 1024)"
  check "window centred down, at $dpi DPI" "yes" "$(near $((2 * Y + HEIGHT)) 768)"
  check "window of the scaled size, at $dpi DPI" "yes" \
        "$( [ $((WIDTH * 96)) -ge $(( (400 - 8) * dpi )) ] && [ $((HEIGHT * 96)) -ge $(( (365 - 16) * dpi )) ] && echo yes)"
  # Type into TEXT, then Tab to Hex, Tab to 转换 and press it with Space.
  xdotool type --delay 60 "Hi 5"
  xdotool key --delay 200 Tab Tab space
  sleep 1
  import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" "$screenshot"
  xdotool key Escape
  wait "$app"
  check "Esc ends the program with exit code 0" "0" "$?"
  exit $((failures > 0))
fi
check "window at (1024 - 400) / 2, (768 - 365) / 2" "312,201" "$X,$Y"
check "window size" "400x365" "${WIDTH}x$HEIGHT"

pixel() {  # the colour at screen x, y as r,g,b
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | tail -n 1
}

# The text box's left edge, along a line through its middle: the skin's main
# colour with white inside (the frame around it is in the main colour too,
# with the button face inside).
edge=
for x in $(seq 312 340); do
  if [ "$(pixel "$x" 300)" == "123,158,189" ] && [ "$(pixel $((x + 1)) 300)" == "255,255,255" ]; then
    edge=$x
    break
  fi
done
check "the text box is framed in the main colour, white inside" "yes" "${edge:+yes}"

xdotool type --delay 60 "Hi 5"
xdotool mousemove 371 538 click 1   # 转换
sleep 1
import -window root -crop 400x365+312+201 "$screenshot"

xdotool mousemove 655 538 click 1   # 退出
wait "$app"
check "退出 ends the program with exit code 0" "0" "$?"
exit $((failures > 0))
