#!/usr/bin/env bash
# Drives the real program as a user would, on a virtual X display with a
# window manager: types and pastes text, converts it from the keyboard, reads
# the listing back through the clipboard, and ends the program in each of the
# ways a user can, checking the exit code every time; a selection made with
# the keys is the X selection.
#
# Usage: run_as_user.sh PATH_TO_QUORBEL [SCREENSHOT.png]
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../lib/virtual_display.sh
source "$(dirname "$(realpath "$0")")/../lib/virtual_display.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/desktop_test.sh
source "$(dirname "$(realpath "$0")")/../lib/desktop_test.sh"

program=$(realpath "$1")
screenshot=${2:-}
title="Quorbel V1.0 - Falnor"
start_desktop

# Starts the program from another folder, with arguments it must ignore
# ("-platform offscreen" would hide the window if they were taken), and
# waits for its window.  Sets $app and $window.
start() {
  (cd / && exec "$program" -platform offscreen --unknown-option) >"$work/log" 2>&1 &
  app=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
  sleep 0.3
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
}

# Waits for the program to end and sets $code to its exit code, or to
# "running" when it does not end.
finish() {
  code=running
  for _ in $(seq 100); do
    if ! kill -0 "$app" 2>/dev/null; then
      code=0
      wait "$app" || code=$?
      return
    fi
    sleep 0.1
  done
  kill "$app" 2>/dev/null || true
}

# 1. Type, paste, convert with Tab and Space, copy the listing, Esc.
start
check "current directory is the program's folder" "$(dirname "$program")" "$(readlink "/proc/$app/cwd")"
xdotool type --delay 60 "Hi 5"
printf '中文' | xclip -selection clipboard -i
xdotool key --delay 80 ctrl+v Tab Tab space
sleep 0.3
xdotool key --delay 80 shift+Tab ctrl+a ctrl+c
sleep 0.3
check "listing read through the clipboard" "48 69 20 35 D6 D0 CE C4 " "$(xclip -selection clipboard -o)"
# Ctrl+A's selection is the X selection too, which a middle click elsewhere
# pastes.
check "a keyboard selection is the X selection" "48 69 20 35 D6 D0 CE C4 " "$(xclip -selection primary -o)"
if [ -n "$screenshot" ] && command -v scrot >/dev/null; then scrot -o "$screenshot"; fi
xdotool key Escape
finish
check "Esc ends with exit code 0" 0 "$code"

# 2. The "退出" button, clicked with the mouse.
start
xdotool mousemove --window "$window" --sync $((296 + 44)) $((304 + 12)) click 1
finish
check "退出 ends with exit code 0" 0 "$code"

# 3. Alt+F4.
start
xdotool key alt+F4
finish
check "Alt+F4 ends with exit code 0" 0 "$code"

# 4. The title bar's close button, through the window manager.
start
wmctrl -c "$title"
finish
check "the close button ends with exit code 0" 0 "$code"

end_of_checks
