#!/usr/bin/env bash
# The README's two commands in a row share build-release: the run command
# configures it without tests, the test command after it must still get every
# test.  This checks the two configure steps, in that order, in a scratch
# copy of the work tree (the files git tracks or would, as a clone of it has them), against the
# test command's configure step alone in a second copy.  Nothing is built.
# Usage: run_then_test_configure.sh <source folder>
set -euo pipefail
source_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

copy() {
  mkdir -p "$2"
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$2")
}
tests_of() {
  ctest --test-dir "$1/build-release" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort
}

copy "$source_dir" "$scratch/after-run"
(cd "$scratch/after-run" && scripts/configure run && scripts/configure test)
copy "$source_dir" "$scratch/alone"
(cd "$scratch/alone" && scripts/configure test)

after_run=$(tests_of "$scratch/after-run")
alone=$(tests_of "$scratch/alone")
if [ -z "$alone" ]; then
  echo "FAIL: the test command's configure step alone gives a build without tests" >&2
  exit 1
fi
if [ "$after_run" != "$alone" ]; then
  echo "FAIL: after the run command, the test command's build lists other tests" >&2
  diff <(echo "$alone") <(echo "$after_run") >&2 || true
  exit 1
fi
echo "ok: the build lists the same tests after the run command as alone:"
echo "$after_run" | sed 's/^/  /'
