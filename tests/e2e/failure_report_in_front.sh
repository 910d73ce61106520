#!/usr/bin/env bash
# The failure report as a user meets it: the real program on a virtual X
# display with a window manager (openbox), its address space limited with
# prlimit, runs out of memory on a text of 50 MiB.  Each time the report
# "错误" opens in front of the main window with the focus, stays there when
# the user clicks the main window, nothing the user types reaches the main
# window, and closing the report ends the program with exit code 255 (-1).
#
# The rows: 转换 of the pasted text under a limit of 1000 MB, where the
# program's own heap fails; and the paste itself under a limit just above
# what the program holds when it starts, where Qt's conversion of the
# clipboard's text or the box's copy of it fails.
#
# Usage: failure_report_in_front.sh PATH_TO_QUORBEL
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../lib/virtual_display.sh
source "$(dirname "$(realpath "$0")")/../lib/virtual_display.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/desktop_test.sh
source "$(dirname "$(realpath "$0")")/../lib/desktop_test.sh"

program=$(realpath "$1")
title="Quorbel V1.0 - Falnor"
start_desktop

# 50 MiB of text on one line, for the clipboard.
head -c $((50 << 20)) /dev/zero | tr '\0' 'a' >"$work/text"

# The window ids of the root's property $1, in the window manager's order
# (for the stacking list, bottom to top), as decimal numbers.
root_windows() {
  xprop -root "$1" | sed -n 's/.*window id # //p' | tr ',' '\n' | sed -n 's/ *\(0x[0-9a-f]*\).*/\1/p' |
    while read -r id; do printf '%d\n' "$id"; done
}

# run_row NAME LIMIT CONVERT: starts the program, limits its address space to
# LIMIT bytes (a number, or +N for N bytes above what it holds once its
# window is up), pastes the text into the upper box and, when CONVERT is
# yes, presses 转换; then checks the report.
run_row() {
  local name=$1 limit=$2 convert=$3
  (cd / && exec "$program") >"$work/log" 2>&1 &
  app=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
  if [[ $limit == +* ]]; then
    limit=$(($(sed -n 's/^VmSize:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$app/status") * 1024 + ${limit#+}))
  fi
  prlimit --pid "$app" --as="$limit"
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xclip -selection clipboard -i <"$work/text"
  # The X selection, which the main window would take if a key selected
  # text in it.
  printf 'before' | xclip -selection primary -i
  xdotool key ctrl+v
  if [ "$convert" == yes ]; then
    # 转换 is two tab stops after the upper box, where the focus is.
    sleep 2
    xdotool key --delay 100 Tab Tab space
  fi
  # The report, once it is shown; none when the program ended without it.
  report=
  for _ in $(seq 600); do
    report=$(xdotool search --all --onlyvisible --pid "$app" --name '^错误$' 2>/dev/null | head -n 1 || true)
    [ -n "$report" ] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  check "$name: the report opens" yes "${report:+yes}"
  if [ -z "$report" ]; then
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    return
  fi
  sleep 0.5
  check "$name: the report is the active window" "$report" "$(root_windows _NET_ACTIVE_WINDOW)"
  check "$name: the report is on top" "$report" "$(root_windows _NET_CLIENT_LIST_STACKING | tail -n 1)"

  # The user clicks into the upper box and types: the report stays in front
  # with the focus, and the main window takes nothing (Ctrl+A would select
  # its text and take the X selection; Esc would close it).
  xdotool mousemove --window "$window" 100 60 click 1
  sleep 0.5
  check "$name: after a click on the main window the report is still active" "$report" \
        "$(root_windows _NET_ACTIVE_WINDOW)"
  check "$name: after a click on the main window the report is still on top" "$report" \
        "$(root_windows _NET_CLIENT_LIST_STACKING | tail -n 1)"
  xdotool key ctrl+a
  xdotool type --delay 50 "typed"
  sleep 0.5
  check "$name: the main window took no key (the X selection is as it was)" before \
        "$(timeout 5 xclip -selection primary -o 2>/dev/null || true)"
  check "$name: the program still runs while the report is open" yes \
        "$(kill -0 "$app" 2>/dev/null && echo yes)"

  # Enter presses the report's OK: the program ends through the report.
  xdotool key Return
  code=running
  for _ in $(seq 100); do
    if ! kill -0 "$app" 2>/dev/null; then
      code=0
      wait "$app" || code=$?
      break
    fi
    sleep 0.1
  done
  [ "$code" == running ] && kill "$app" 2>/dev/null
  check "$name: closing the report ends the program with exit code 255" 255 "$code"
}

run_row "转换 of 50 MiB under 1000 MB" 1000000000 yes
run_row "a paste of 50 MiB with 100 MiB to spare" +$((100 << 20)) no
run_row "a paste of 50 MiB with 180 MiB to spare" +$((180 << 20)) no

end_of_checks
