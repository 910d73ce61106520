#!/usr/bin/env bash
# Ends the real Windows program in each of its ways under Wine and checks the
# exit code the shell sees: 0 after the window is closed or "退出", 255 (-1)
# after the failure report.
# Usage: exit_codes.sh quorbel.exe quorbel_small_heap.exe drive.exe
set -uo pipefail
program=$1 small_heap=$2 drive=$3
run=$(dirname "$0")/wine-run
failures=0

# Starts the program from another folder with arguments, which change
# nothing, lets the driver end it, and compares the exit code.
check() {
  local name=$1 exe=$2 action=$3 expected=$4 out
  (cd / && exec "$run" "$exe" --unknown /x) &
  local pid=$!
  out=$("$run" "$drive" "$action" 2>&1)
  local drive_status=$?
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
