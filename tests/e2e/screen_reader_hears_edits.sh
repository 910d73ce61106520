#!/usr/bin/env bash
# A screen reader listening to the real program: on a virtual X display with
# a window manager, in a D-Bus session of its own with the accessibility bus,
# a listener on that bus (screen_reader_listener.py) hears every edit of the
# boxes while the program is typed into, pasted into and edited through the
# reader, and the program lives on.
#
# Usage: screen_reader_hears_edits.sh PATH_TO_QUORBEL
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../lib/virtual_display.sh
source "$(dirname "$(realpath "$0")")/../lib/virtual_display.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/desktop_test.sh
source "$(dirname "$(realpath "$0")")/../lib/desktop_test.sh"

here=$(dirname "$(realpath "$0")")
program=$(realpath "$1")

# Qt's offscreen platform has no bridge to the accessibility bus: the
# program must run on X.
start_desktop

# The session bus starts the accessibility bus when the listener asks for
# it.  The listener runs in the system's python3, whose modules the Debian
# packages install, and writes its results apart from what the buses print.
status=0
(cd / && env -u AT_SPI_BUS_ADDRESS timeout 240 dbus-run-session -- /usr/bin/python3 "$here/screen_reader_listener.py" \
   "$program" "$work/report" "$work/log") >"$work/bus-log" 2>&1 || status=$?
cat "$work/report" 2>/dev/null || true
if [ "$status" -ne 0 ]; then
  if [ -s "$work/log" ]; then echo "the program printed:"; sed 's/^/  | /' "$work/log" | tail -n 40; fi
  echo "the buses and the listener printed (exit code $status):"; sed 's/^/  | /' "$work/bus-log" | tail -n 40
fi
exit "$status"
