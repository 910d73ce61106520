#!/usr/bin/env bash
# Runs a Windows program of the build under Wine with its X11 graphics
# driver on a virtual X display (Xvfb), in a prefix made for that: what
# only a display gives, such as the input method of Wine's X11 driver (the
# null driver has none: no input context can be made there).  Ends the
# display and the prefix's Wine server after; exits with the program's
# exit code.
# Usage: on_display.sh prefix program.exe [arguments...]
set -uo pipefail
prefix=$1
shift
wine_setup=$(cd "$(dirname "$0")/../../win32" && pwd)
work=$(mktemp -d)
display_pid=
cleanup() {
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null
  WINEPREFIX=$prefix wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
display_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "no virtual display could be started (Xvfb)"
  exit 1
fi
export DISPLAY=":$(cat "$work/display")"

"$wine_setup/make-wine-prefix" "$prefix" x11 >/dev/null 2>&1 || { echo "the prefix could not be made"; exit 1; }
QUORBEL_WINE_DISPLAY=x11 WINEPREFIX=$prefix "$wine_setup/wine-run" "$@"
