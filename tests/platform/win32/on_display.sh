#!/usr/bin/env bash
# Runs a Windows program of the build under Wine with its X11 graphics
# driver on a virtual X display (Xvfb), in a prefix made for that: what
# only a display gives, such as the input method of Wine's X11 driver (the
# null driver has none: no input context can be made there).  With
# --input-method, a real input method too (ibus with its Pinyin engine,
# which Wine reaches through XIM), and QUORBEL_XDOTOOL names xdotool for
# the program to type with as the keyboard does.  Ends the display, the
# input method and the prefix's Wine server after; exits with the program's
# exit code.
# Usage: on_display.sh [--input-method] prefix program.exe [arguments...]
set -uo pipefail
here=$(dirname "$(realpath "$0")")
# shellcheck source-path=SCRIPTDIR source=../../lib/virtual_display.sh
source "$here/../../lib/virtual_display.sh"
# shellcheck source-path=SCRIPTDIR source=../../lib/input_method.sh
source "$here/../../lib/input_method.sh"
input_method=false
if [ "${1:-}" = --input-method ]; then
  input_method=true
  shift
fi
prefix=$1
shift
wine_setup=$(cd "$here/../../win32" && pwd)
work=$(mktemp -d)
display_pid=
input_method_pid=
cleanup() {
  WINEPREFIX=$prefix wineserver -k 2>/dev/null
  [ -n "$input_method_pid" ] && kill "$input_method_pid" 2>/dev/null
  [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null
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
if $input_method; then
  # The input method's settings live in $work, whose HOME it sets: the
  # prefix is made after, with the same HOME it is used with.
  if ! start_input_method "$work"; then
    echo "the input method (ibus with libpinyin) did not start"
    exit 1
  fi
  QUORBEL_XDOTOOL=$(command -v xdotool) || { echo "xdotool is missing"; exit 1; }
  export QUORBEL_XDOTOOL
fi

"$wine_setup/make-wine-prefix" "$prefix" x11 >/dev/null 2>&1 || { echo "the prefix could not be made"; exit 1; }
QUORBEL_WINE_DISPLAY=x11 WINEPREFIX=$prefix "$wine_setup/wine-run" "$@"
