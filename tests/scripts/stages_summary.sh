#!/usr/bin/env bash
# The test command's closing table (scripts/stages.sh) reads as passed only
# for a run whose every stage ran and passed: a run with a failed stage, one
# that a stage ended early with code 0, and one a time limit stopped, each
# read as anything but passed, with the stage where it ended named.
# Usage: stages_summary.sh <source folder>
set -euo pipefail
stages_sh=$(cd "$1" && pwd)/scripts/stages.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# run NAME SECOND_STAGE EXPECTED_SECOND EXPECTED_ALL [timeout seconds]:
# three stages, the second running SECOND_STAGE.
run() {
  local name=$1 second=$2 want_second=$3 want_all=$4 limit=${5:-}
  cat >"$scratch/run" <<SCRIPT
#!/usr/bin/env bash
set -euo pipefail
stages=("first" "second" "third")
source "$stages_sh"
stage 0 true
stage 1 bash -c '$second'
stage 2 true
SCRIPT
  chmod +x "$scratch/run"
  local out
  if [ -n "$limit" ]; then
    out=$(timeout -s TERM "$limit" "$scratch/run" 2>&1) || true
  else
    out=$("$scratch/run" 2>&1) || true
  fi
  local got_second got_all
  got_second=$(printf '%s\n' "$out" | sed -n 's/^second  *[0-9:]*  *//p')
  got_all=$(printf '%s\n' "$out" | sed -n 's/^all  *[0-9:]*  *//p')
  if [ "$got_second" != "$want_second" ] || [ "$got_all" != "$want_all" ]; then
    echo "FAIL: $name: second '$got_second', all '$got_all'; expected '$want_second', '$want_all'" >&2
    printf '%s\n' "$out" | sed 's/^/    /' >&2
    failures=$((failures + 1))
  fi
}

run "every stage passes" "true" "passed" "passed"
run "a stage fails" "exit 3" "FAILED" "FAILED"
run "a time limit stops a stage" "sleep 30" "stopped (SIGTERM)" "stopped (SIGTERM)" 2

# A stage whose command ends the whole run with code 0 before the stage is
# done: the run did not pass.
cat >"$scratch/early" <<SCRIPT
#!/usr/bin/env bash
set -euo pipefail
stages=("first" "second")
source "$stages_sh"
ends_run() { exit 0; }
stage 0 ends_run
stage 1 true
SCRIPT
chmod +x "$scratch/early"
out=$("$scratch/early" 2>&1) || true
if ! printf '%s\n' "$out" | grep -q '^all  *[0-9:]*  *FAILED$'; then
  echo "FAIL: a run that ended with code 0 inside a stage reads as passed" >&2
  printf '%s\n' "$out" | sed 's/^/    /' >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "closing table: 4 cases as expected"
exit "$failures"
