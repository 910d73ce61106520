#!/usr/bin/env bash
# Ends the real Windows program in each of its ways under Wine and checks the
# exit code the shell sees: 0 after the window is closed or "退出", 255 (-1)
# after the failure report.
# Usage: exit_codes.sh quorbel.exe quorbel_small_heap.exe drive.exe
set -uo pipefail
program=$1 small_heap=$2 drive=$3
run=$(cd "$(dirname "$0")/../../win32" && pwd)/wine-run
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Starts the program from another folder with arguments, which change
# nothing, lets the driver end it, and compares the exit code.
check() {
  local name=$1 exe=$2 action=$3 expected=$4 out
  (cd / && exec timeout 120 "$run" "$exe" --unknown /x) </dev/null >/dev/null 2>&1 &
  local pid=$!
  # Into a file, not a pipe: a helper process Wine starts may hold a pipe
  # open long after the driver has ended.
  "$run" "$drive" "$action" >"$work/out" 2>&1
  local drive_status=$?
  out=$(cat "$work/out")
  wait "$pid"
  local status=$?
  if [ "$drive_status" -ne 0 ] || [ "$status" -ne "$expected" ]; then
    echo "FAIL $name: exit $status, expected $expected (driver: $drive_status) $out"
    failures=$((failures + 1))
  else
    echo "ok   $name: exit $status ${out:+($out)}"
  fi
  LAST_OUTPUT=$out
}

check "close request" "$program" close 0
check "Alt+F4" "$program" alt-f4 0
check "Esc" "$program" escape 0
check "退出" "$program" exit 0
check "failure report" "$small_heap" fail 255
case "$LAST_OUTPUT" in
  *"report: 运行时出错!||||错误信息：分配 "*" 字节内存失败!||"*) ;;
  *) echo "FAIL failure report text: $LAST_OUTPUT"; failures=$((failures + 1)) ;;
esac
exit $((failures > 0))
