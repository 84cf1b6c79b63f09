#!/usr/bin/env bash
# SIGKILL, which no program can answer: killed while it runs, the journal stays as it was and
# what was typed is in the change log; killed at any moment of the close, or exactly at each
# step of the log's append, the journal's rewrite and the log's renewal, the journal is the
# old one or the new one, always whole, and after the next start and its close it holds the
# note exactly once (or, killed before the note reached the disk at all, not at all); a note
# filed from the command line in between takes in what the log holds first.
# The unfinished copies that killed saves leave behind are removed by the next start; a
# like-named file of a process that still runs stays.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME

kill_and_reap() {
  kill -KILL "$1"
  wait_exit "$1"
}

# The input box's draft, logged a quiet moment after typing: there or not, depending on how
# long the kill took to come, and then holding exactly the text typed.
expect_draft_of() {
  local dir="$1" text="$2" draft
  if draft="$(draft_of "$dir")" && [ -n "$draft" ]; then
    [ "$draft" = "$text" ] || fail "the draft holds \"$draft\", not \"$text\""
    log "the draft holds the note"
  fi
}

# After a kill: the next start replays the log, its close files what the input box holds.
# The journal is then CURRENT, or the note on top of it once. Usage: expect_once DIR TEXT CURRENT
expect_once() {
  local dir="$1" text="$2" current="$3"
  start_cleanly "$dir"
  close_with_ctrl_q "$PID" "$MAIN"
  if cmp -s "$dir/app/tormel.tmt" "$current"; then
    log "the note never reached the disk"
  else
    expect_entry_on_top "$dir/app/tormel.tmt" "$text" "$current"
    log "the note is in the journal once"
    cp "$dir/app/tormel.tmt" "$current"
  fi
  [ -z "$(state_log_of "$dir")" ] || fail "the change log outlived the close"
}

start_display

# A journal of about 8 MB, so that writing it takes a moment.
old_memory="$e2e_tmp/old.tmt"
for n in $(seq 1 4000); do printf '[2001/02/03 04:05:06]\r\nnote %04d %0200d\r\n\r\n' "$n" 0; done >"$e2e_tmp/block"
for _ in 1 2 3 4 5 6 7 8 9 10; do cat "$e2e_tmp/block"; done >"$old_memory"
old_settings="$e2e_tmp/old.ini"
printf '%s\r\n' '[MainWindow]' Top=40 Left=60 Width=360 Height=320 '' '[InputBox]' Height=90 '' \
  '[Font1]' Name=FixedSys Size=12 Style=0 '' '[Font2]' Name=FixedSys Size=16 Style=1 >"$old_settings"
dir="$(new_program_folder)"
cp "$old_memory" "$dir/app/tormel.tmt"
cp "$old_settings" "$dir/app/tormel.ini"
current="$e2e_tmp/current.tmt"
cp "$old_memory" "$current"

log "killed while running, with a note typed"
start_cleanly "$dir"
type_text "$MAIN" "never saved"
sleep 2.5
kill_and_reap "$PID"
expect_draft_of "$dir" "never saved"
expect_same_bytes "$dir/app/tormel.tmt" "$old_memory"
expect_same_bytes "$dir/app/tormel.ini" "$old_settings"
expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt
expect_once "$dir" "never saved" "$current"
cp "$dir/app/tormel.ini" "$old_settings"

# Killed at several moments after the close request: before, during or after each save.
for delay in 0 0.005 0.01 0.02 0.05 0.2; do
  log "killed ${delay}s after the close request"
  start_cleanly "$dir"
  type_text "$MAIN" "note $delay"
  focus_window "$MAIN"
  xdotool key ctrl+q
  sleep "$delay"
  kill -KILL "$PID" 2>/dev/null || true
  wait_exit "$PID"
  if ! cmp -s "$dir/app/tormel.tmt" "$current"; then
    expect_entry_on_top "$dir/app/tormel.tmt" "note $delay" "$current"
  fi
  if ! cmp -s "$dir/app/tormel.ini" "$old_settings"; then
    [ "$(grep -c $'^[A-Za-z]*=-\\?[0-9A-Za-z]*\r$' "$dir/app/tormel.ini")" -eq 16 ] ||
      fail "the settings file is neither the old one nor a whole new one: $(od -c "$dir/app/tormel.ini")"
  fi
  # A save cut short may leave its unfinished copy behind, never a changed file.
  leftovers=("$dir"/app/.tormel-*)
  [ ! -e "${leftovers[0]}" ] || log "left behind: ${leftovers[*]##*/}"
  rm -f "$dir"/app/.tormel-*
  expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt
  expect_once "$dir" "note $delay" "$current"
  cp "$dir/app/tormel.ini" "$old_settings"
done

# Killed exactly at one step of the saves (the program kills itself there, the first time it
# gets there): a note typed and filed with Ctrl+N, then left alone until the saves reach it.
# Each row: the step | whether the note must survive.
while IFS='|' read -r step survives; do
  [ -n "$step" ] || continue
  log "killed at the step \"$step\""
  TORMEL_CRASH_AT="$step" start_cleanly "$dir"
  type_text "$MAIN" "at $step"
  xdotool key ctrl+n
  # The rewrite waits for the program to be idle: a few seconds.
  deadline=$((SECONDS + 20))
  while running "$PID"; do
    ((SECONDS < deadline)) || fail "the program never reached the step $step"
    sleep 0.1
  done
  wait_exit "$PID"
  rm -f "$dir"/app/.tormel-*
  kept="$e2e_tmp/before.tmt"
  cp "$current" "$kept"
  expect_once "$dir" "at $step" "$current"
  if [ "$survives" = yes ] && cmp -s "$dir/app/tormel.tmt" "$kept"; then
    fail "the note filed before the step $step is lost"
  fi
done <<'ROWS'
log-half-appended|no
log-appended|yes
rewrite-written|yes
rewrite-committed|yes
rewrite-placed|yes
log-replaced|yes
ROWS

log "killed with a note only in the change log, then tormel --add without a window"
TORMEL_CRASH_AT=rewrite-written start_cleanly "$dir"
type_text "$MAIN" "before the add"
xdotool key ctrl+n
deadline=$((SECONDS + 20))
while running "$PID"; do
  ((SECONDS < deadline)) || fail "the program never reached the rewrite"
  sleep 0.1
done
wait_exit "$PID"
rm -f "$dir"/app/.tormel-*
run_tormel "$dir" --add "added outside" || fail "tormel --add ended with status $?: $(cat "$dir/stderr")"
expect_entries_on_top "$dir/app/tormel.tmt" "$current" "added outside" "before the add"
start_cleanly "$dir"
close_with_ctrl_q "$PID" "$MAIN"
expect_entries_on_top "$dir/app/tormel.tmt" "$current" "added outside" "before the add"
cp "$dir/app/tormel.tmt" "$current"

log "what killed saves left: removed at the next start, but for a process that runs"
# The test's own shell stands for a process that runs, one reaped child for one that is gone.
(exit 0) &
gone=$!
wait "$gone"
alive=".tormel-$$-0"
head -c 100000 "$current" >"$dir/app/.tormel-$gone-7"
: >"$dir/app/$alive"

log "the next start runs and loads the last memory file whole"
start_cleanly "$dir"
expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt "$alive"
rm "$dir/app/$alive"
close_with_ctrl_q "$PID" "$MAIN"
expect_same_bytes "$dir/app/tormel.tmt" "$current"
log "passed"
