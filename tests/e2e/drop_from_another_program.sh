#!/usr/bin/env bash
# Text dragged in from another program (drag_source, a window holding one
# line of text), with the real mouse on a virtual X display: dropped on a
# box it is put in where it was dropped, and if the other program moved it,
# the box has it; what is not text is refused, and the other program keeps
# it.  Nothing is lost either way.
#
# Usage: drop_from_another_program.sh PATH_TO_QUORBEL PATH_TO_DRAG_SOURCE
set -euo pipefail
[ -n "${QUORBEL_TRACE:-}" ] && set -x
here=$(dirname "$(realpath "$0")")
# shellcheck source-path=SCRIPTDIR source=../lib/virtual_display.sh
source "$here/../lib/virtual_display.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/desktop_test.sh
source "$here/../lib/desktop_test.sh"

program=$(realpath "$1")
source_program=$(realpath "$2")
title="Quorbel V1.0 - Falnor"
start_desktop

(cd / && exec "$program") >"$work/log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) || true
if [ -z "$window" ]; then echo "FAIL - the program shows no window:"; sed "s/^/  | /" "$work/log"; exit 1; fi
xdotool windowmove --sync "$window" 0 0
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
sleep 0.5
# The window's place on the screen, and what TEXT holds as the clipboard
# has it.
eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y)=' | sed 's/^/window_/')"
# What a box holds, as Ctrl+A, Ctrl+C put it on the clipboard: the box at Y
# (60: TEXT, 220: Hex) of the window.
box_text() {
  printf '(nothing copied)' | xclip -selection clipboard -i
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool mousemove $((window_X + 100)) $((window_Y + $1)) click 1
  sleep 0.3
  xdotool key --delay 80 ctrl+a ctrl+c
  sleep 0.3
  xclip -selection clipboard -o 2>/dev/null
}

printf 'AB' | xclip -selection clipboard -i
xdotool key --delay 80 ctrl+v

# Drags the other program's text from its window to X Y of the screen with
# the mouse held, in small steps as a hand moves it, and lets go.  Prints
# what the other program said became of it.  A third argument is the
# format the other program offers the text in.
drag_to() {
  (cd / && exec "$source_program" "from " ${3:+"$3"}) >"$work/source" 2>&1 &
  local source_pid=$!
  local source_window
  source_window=$(timeout 20 xdotool search --sync --onlyvisible --name "^drag source\$" | head -n 1)
  xdotool windowmove --sync "$source_window" 600 400
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$source_window" | grep -E '^(X|Y)=' | sed 's/^/source_/')"
  local x=$((source_X + 100)) y=$((source_Y + 30))
  xdotool mousemove "$x" "$y" mousedown 1
  for i in $(seq 1 20); do
    xdotool mousemove $((x + ($1 - x) * i / 20)) $((y + ($2 - y) * i / 20))
    sleep 0.05
  done
  sleep 0.3
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mouseup 1
  for _ in $(seq 80); do kill -0 "$source_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$source_pid" 2>/dev/null || true
  grep -E '^(move|copy|ignore) ' "$work/source" || echo "no end of the drag"
}

# Before "AB" in TEXT: near the box's left edge, on its first row.
said=$(drag_to $((window_X + 14)) $((window_Y + 31)))
check "a drop on TEXT puts the text in where it fell" "from AB" "$(box_text 60)"
check "the other program hands the text over" "move []" "$said"

# Into the empty Hex box: the text is its first line.
said=$(drag_to $((window_X + 100)) $((window_Y + 200)))
check "a drop on Hex puts the text in" "from " "$(box_text 220)"
check "the other program hands it over" "move []" "$said"

# What is not text: refused by either box, kept by the other program.
said=$(drag_to $((window_X + 100)) $((window_Y + 60)) application/octet-stream)
check "what is not text is refused, and the other program keeps it" "ignore [from ]" "$said"
check "and TEXT is as it was" "from AB" "$(box_text 60)"

end_of_checks
