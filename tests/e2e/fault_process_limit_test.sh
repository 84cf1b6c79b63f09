#!/usr/bin/env bash
# No thread can be started (a process limit reached, prlimit --nproc, as an ordinary user;
# root ignores the limit, set before the start): every save while running fails, the caption says so, the program
# runs on, and the close, which needs no thread of its own, saves everything. The limit counts
# every process of the user, so the program runs as a user id of its own, which no other
# test running beside this one shares.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME
require_root "running the program as a user of its own needs root"
take_own_user_id

# The threads the user now has, all processes counted: the limit at which none more can start.
threads_of_user() {
  ps -e -L -o uid= | awk -v uid="$1" '$1 == uid' | wc -l
}

title_is() { [ "$(window_title "$MAIN")" = "$1" ]; }

start_display
write_old_files

# The threads the program runs with once its window shows: the limit lets it have these and
# no more. (prlimit on the running process needs a capability a container may not give.)
dir="$(new_program_folder "$OWN_UID")"
cp "$OLD_MEMORY" "$dir/app/tormel.tmt"
give_to_owner_of "$dir" "$dir/app/tormel.tmt"
start_cleanly "$dir"
sleep 2
own_threads="$(find "/proc/$PID/task" -mindepth 1 -maxdepth 1 | wc -l)"
close_with_ctrl_q "$PID" "$MAIN"
log "the program runs with $own_threads threads"

# Each row: the keys typed once the limit holds, and the entry the close leaves on top.
while IFS='|' read -r row keys entry; do
  log "$row"
  dir="$(new_program_folder "$OWN_UID")"
  E2E_FAIL_LOG="$dir/stderr"
  cp "$OLD_MEMORY" "$dir/app/tormel.tmt"
  give_to_owner_of "$dir" "$dir/app/tormel.tmt"
  others="$(threads_of_user "$OWN_UID")"
  start_tormel_after "ulimit -S -u $((others + own_threads))" "$dir/app" "$dir"
  PID=$TORMEL_PID
  wait_main_window "$PID"
  MAIN=$WINDOW
  focus_window "$MAIN"
  # shellcheck disable=SC2086 # one key a word
  press "$MAIN" $keys
  # The limit counts every process of the user: on a shared machine one that ends frees a
  # place, and the save then goes through; only then is the caption not checked.
  deadline=$((SECONDS + E2E_TIMEOUT))
  until title_is "トルメリ  [未保存]"; do
    if (($(threads_of_user "$OWN_UID") < others + own_threads)); then
      log "another process of the user ended: a thread could start"
      break
    fi
    ((SECONDS < deadline)) || fail "caption \"$(window_title "$MAIN")\" while no save can run"
    sleep 0.1
  done
  expect_window_still_open "$PID" "$MAIN"
  expect_same_bytes "$dir/app/tormel.tmt" "$OLD_MEMORY"
  close_with_ctrl_q "$PID" "$MAIN"
  expect_entry_on_top "$dir/app/tormel.tmt" "$entry" "$OLD_MEMORY"
  expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt
  rm -rf "$dir"
done <<'ROWS'
typed, then appended|t y p e d ctrl+n|typed
typed only|n o t e|note
ROWS
log "passed"
