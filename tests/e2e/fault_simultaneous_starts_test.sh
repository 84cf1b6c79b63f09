#!/usr/bin/env bash
# Twenty starts at the same moment, ten times over: each time exactly one copy runs and
# shows its window, and the nineteen others end silently, with status 0, once it took their
# requests to come to the front.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME

readonly COPIES=20 ROUNDS=10

# Every launcher waits at the gate, a FIFO: opening it for reading blocks until the test
# opens it for writing, which lets all of them through together.
gate="$e2e_tmp/gate"
mkfifo "$gate"
# shellcheck disable=SC2016 # expanded by the launching shell
wait_at_gate='exec 3<"'"$gate"'" 3<&-'

# The process's state letter, read without starting a process: twenty are polled at a time.
state_of() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  stat="${stat##*) }"
  echo "${stat%% *}"
}

alive() {
  local state
  state="$(state_of "$1")" && [ "$state" != Z ]
}

# Asleep in the FIFO's open, as far as the kernel tells (some show no function names).
waiting_at_gate() {
  local wchan=""
  read -r wchan 2>/dev/null <"/proc/$1/wchan" || true
  case "$wchan" in
  fifo_open | wait_for_partner) return 0 ;;
  0 | '') [ "$(state_of "$1")" = S ] ;;
  *) return 1 ;;
  esac
}

running_count() {
  local pid count=0
  for pid in "$@"; do
    if alive "$pid"; then count=$((count + 1)); fi
  done
  echo "$count"
}

visible_main_windows() {
  local id count=0
  for id in $(xdotool search --all --onlyvisible --name "$TITLE_PATTERN" 2>/dev/null); do
    if [ "$(window_type "$id")" = NORMAL ]; then count=$((count + 1)); fi
  done
  echo "$count"
}

start_display
dir="$(new_program_folder)"
: >"$dir/app/tormel.tmt"

for round in $(seq 1 "$ROUNDS"); do
  log "round $round: $COPIES starts at once"
  pids=()
  for _ in $(seq 1 "$COPIES"); do
    start_tormel_after "$wait_at_gate" "$dir/app" "$dir"
    pids+=("$TORMEL_PID")
  done
  for pid in "${pids[@]}"; do wait_until "launcher $pid at the gate" waiting_at_gate "$pid"; done
  exec 4>"$gate"

  deadline=$((SECONDS + E2E_TIMEOUT))
  while [ "$(running_count "${pids[@]}")" -gt 1 ] && ((SECONDS < deadline)); do sleep 0.1; done
  exec 4>&-
  left="$(running_count "${pids[@]}")"
  [ "$left" -eq 1 ] || fail "round $round: $left copies run"
  for pid in "${pids[@]}"; do
    if alive "$pid"; then
      survivor=$pid
    else
      status=0
      wait "$pid" || status=$?
      [ "$status" -eq 0 ] || fail "round $round: a second copy ended with status $status"
    fi
  done
  wait_main_window "$survivor"
  [ "$(visible_main_windows)" -eq 1 ] || fail "round $round: $(visible_main_windows) main windows"
  kill -KILL "$survivor"
  wait_exit "$survivor"
done

# Only the copies that ran may have said anything; the second copies print nothing at all.
[ ! -s "$dir/stdout" ] || fail "a copy printed: $(head -c 500 "$dir/stdout")"
[ ! -s "$e2e_tmp/runtime-$(id -u)/EX_Mutex" ] || fail "the lock file holds data"
log "passed"
