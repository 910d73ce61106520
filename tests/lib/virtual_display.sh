# A virtual X display for the tests that show a real window, sourced by
# them: start_virtual_display FOLDER starts Xvfb at 1024 x 768 on a free
# number, waits until it is up (at most ten seconds), and sets
# virtual_display (":N", or empty when none came up) and
# virtual_display_pid (for the caller's cleanup).  FOLDER is the caller's
# scratch folder, where Xvfb writes the number it took.
start_virtual_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" 2>/dev/null &
  virtual_display_pid=$!
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  virtual_display=
  if [ -s "$1/display" ]; then virtual_display=":$(cat "$1/display")"; fi
}
