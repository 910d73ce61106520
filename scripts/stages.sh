# The test command's stages: each says when it starts, and at the end a
# table gives every stage's time and result, and the run's.  Sourced by
# scripts/test after it sets `stages`, the stages' names in order:
#   stages=("build" "tests")
#   source scripts/stages.sh
#   stage 0 build_function
#   stage 1 some-command its-arguments
# The first stage that fails ends the run (set -e).  The run reads as
# passed only when every stage ran and passed and the shell ends with 0: a
# stage that failed, or one a signal stopped (a time limit, Ctrl+C), reads as
# FAILED or stopped, and so does the run.

results=()
seconds=()
started_at=$SECONDS
current=-1        # the stage that runs, and since when
current_start=0
stopped_by=""     # the signal that stopped the run, if one did

clock() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

summary() {
  local status=$?
  if [ "$current" -ge 0 ] && [ -z "${seconds[$current]:-}" ]; then
    seconds[$current]=$(clock $((SECONDS - current_start)))
    [ -n "$stopped_by" ] && results[$current]="stopped ($stopped_by)"
  fi
  local all=passed i
  for i in "${!stages[@]}"; do
    [ "${results[$i]:-}" = passed ] || all=FAILED
  done
  [ "$status" -eq 0 ] || all=FAILED
  [ -n "$stopped_by" ] && all="stopped ($stopped_by)"
  echo
  echo "Stage                   Time      Result"
  for i in "${!stages[@]}"; do
    printf '%-22s  %8s  %s\n' "${stages[$i]}" "${seconds[$i]:-}" "${results[$i]:-not run}"
  done
  printf '%-22s  %8s  %s\n' "all" "$(clock $((SECONDS - started_at)))" "$all"
}
trap summary EXIT

# A signal ends the run as stopped, with the shell's code for it; the
# summary then says so.
stop() {
  stopped_by=$1
  exit "$2"
}
trap 'stop SIGTERM 143' TERM
trap 'stop SIGINT 130' INT
trap 'stop SIGHUP 129' HUP

# stage N COMMAND...: runs stage N's commands, timed.
stage() {
  local n=$1
  shift
  echo
  echo "==> [$((n + 1))/${#stages[@]}] ${stages[$n]} ($(date +%H:%M:%S))"
  current=$n
  current_start=$SECONDS
  results[$n]=FAILED
  "$@"
  seconds[$n]=$(clock $((SECONDS - current_start)))
  results[$n]=passed
}
