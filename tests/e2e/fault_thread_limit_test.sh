#!/usr/bin/env bash
# An address-space limit (prlimit --as) that leaves room for the journal but not for every
# thread Qt's painting asks for: the window still paints, typing and Ctrl+N go on, and
# SIGTERM or Ctrl+Q ends the program through its close with everything saved.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"

readonly MIB=$((1024 * 1024))
# Half a thread's stack (8 MiB by default) below what the program takes with all its threads.
readonly SHORT_KIB=$((4 * 1024))
# One malloc arena: otherwise each thread reserves one of 64 MiB when the limit leaves room,
# and the address space measured without a limit says nothing about one under it.
readonly LAUNCH="export MALLOC_ARENA_MAX=1"

if (($(nproc) < 2)); then
  skip "one processor: Qt paints with a single thread, and no limit leaves the journal room but not it"
fi

start_display

# Enough lines for a scroll bar, whose painting Qt splits across its threads.
journal="$e2e_tmp/journal"
# shellcheck disable=SC2046 # one number a record
printf '[2001/02/03]\r\n\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x81\x83\x82 \xff\x80 %040d\r\n\r\n' \
  $(seq 1 $((MIB / 74))) >"$journal"

# The program's address space with the journal, once its window is painted.
dir="$(new_program_folder)"
cp "$journal" "$dir/app/tormel.tmt"
start_tormel_after "$LAUNCH" "$dir/app" "$dir"
PID=$TORMEL_PID
wait_main_window "$PID"
MAIN=$WINDOW
sleep 2
full_kib="$(awk '/^VmSize/ { print $2 }' "/proc/$PID/status")"
close_with_ctrl_q "$PID" "$MAIN"
limit=$(((full_kib - SHORT_KIB) * 1024))
log "address space with the journal: $((full_kib / 1024)) MiB; limit $((limit / MIB)) MiB"

# Each row: the keys after the window shows (one group a line, ";" between groups; "type X"
# types X), how the program is asked to end, and the notes expected on top, newest first.
while IFS='|' read -r row steps ending notes; do
  log "$row"
  dir="$(new_program_folder)"
  E2E_FAIL_LOG="$dir/stderr"
  cp "$journal" "$dir/app/tormel.tmt"
  start_tormel_after "$LAUNCH; prlimit --pid \$BASHPID --as=$limit" "$dir/app" "$dir"
  pid=$TORMEL_PID
  wait_main_window "$pid"
  main=$WINDOW
  [ -z "$(windows_of "$pid" DIALOG)" ] || fail "the start shows a message box"
  IFS=';' read -r -a groups <<<"$steps"
  for group in "${groups[@]}"; do
    read -r -a words <<<"$group"
    if [ "${words[0]}" = type ]; then
      type_text "$main" "${words[*]:1}"
    else
      press "$main" "${words[@]}"
    fi
  done
  case "$ending" in
  SIGTERM) kill -TERM "$pid" ;;
  Ctrl+Q) press "$main" ctrl+q ;;
  esac
  wait_exit_without_message "$pid"
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after $ending"
  read -r -a expected <<<"$notes"
  expect_entries_on_top "$dir/app/tormel.tmt" "$journal" "${expected[@]}"
  expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt
  rm -rf "$dir"
done <<'ROWS'
a note, then SIGTERM|type first;ctrl+n|SIGTERM|first
notes, a find and a scroll, then Ctrl+Q|type first;ctrl+n;ctrl+f;type 0000012345;Escape ctrl+End Page_Up ctrl+Home F6;type second;ctrl+n;type third|Ctrl+Q|third second first
ROWS
log "passed"
