# What the tests that drive a real window share, sourced by them after
# virtual_display.sh: a scratch folder ($work) removed at the end with every
# process started into $pids, a desktop to show windows on, and checks that
# count.  A test writes what its program prints to $work/log, which a
# failed check shows.
work=$(mktemp -d)
pids=()
failures=0
passes=0

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# check NAME EXPECTED ACTUAL
check() {
  if [ "$2" == "$3" ]; then
    echo "ok   - $1"
    passes=$((passes + 1))
  else
    echo "FAIL - $1: expected [$2], got [$3]"
    failures=$((failures + 1))
    if [ -s "$work/log" ]; then echo "  the program printed:"; sed 's/^/  | /' "$work/log" | tail -n 20; fi
  fi
}

# A virtual display of 1024 x 768 with a window manager (openbox) for
# stacking, focus and the close button; DISPLAY names it.
start_desktop() {
  start_virtual_display "$work"
  pids+=("$virtual_display_pid")
  export DISPLAY="$virtual_display"
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}

# The end of a test: the count, and its exit status.
end_of_checks() {
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}
