#!/usr/bin/env bash
# Runs a Windows program of the build under Wine with its X11 graphics
# driver on a virtual X display (Xvfb), in a prefix made for that: what
# only a display gives, such as the input method of Wine's X11 driver (the
# null driver has none: no input context can be made there).  Ends the
# display and the prefix's Wine server after; exits with the program's
# exit code.
# Usage: on_display.sh prefix program.exe [arguments...]
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=../../lib/virtual_display.sh
source "$(dirname "$(realpath "$0")")/../../lib/virtual_display.sh"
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

start_virtual_display "$work"
display_pid=$virtual_display_pid
if [ -z "$virtual_display" ]; then
  echo "no virtual display could be started (Xvfb)"
  exit 1
fi
export DISPLAY="$virtual_display"

"$wine_setup/make-wine-prefix" "$prefix" x11 >/dev/null 2>&1 || { echo "the prefix could not be made"; exit 1; }
QUORBEL_WINE_DISPLAY=x11 WINEPREFIX=$prefix "$wine_setup/wine-run" "$@"
