#!/usr/bin/env bash
# Every way to ask the window to close runs the shutdown sequence: the close box and
# Alt+F4 through the window manager, SIGTERM, SIGHUP and SIGINT, also while the about box is
# open. A signal while the sequence shows one of its messages closes it and the program ends.
source "$(dirname "$0")/lib.sh"

# Starts the program in DIR, types TEXT into its input box; sets PID and MAIN.
start_and_type() {
  local dir="$1" text="$2"
  start_tormel "$dir"
  PID=$TORMEL_PID
  wait_main_window "$PID"
  MAIN=$WINDOW
  type_text "$MAIN" "$text"
}

# The process must end with status 0 and the memory file hold TEXT on top of what it held.
expect_saved() {
  local dir="$1" text="$2" how="$3"
  wait_exit "$PID"
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after $how"
  expect_memory_file "$dir/app/tormel.tmt" "$e2e_tmp/before.tmt" "$text"
  cp "$dir/app/tormel.tmt" "$e2e_tmp/before.tmt"
}

start_display
dir="$(new_program_folder)"
: >"$dir/app/tormel.tmt"
: >"$e2e_tmp/before.tmt"

log "the close box"
start_and_type "$dir" "by the close box"
click_close_box "$MAIN"
expect_saved "$dir" "by the close box" "the close box"

log "Alt+F4"
start_and_type "$dir" "by alt f4"
press "$MAIN" alt+F4
expect_saved "$dir" "by alt f4" "Alt+F4"

log "SIGTERM"
start_and_type "$dir" "by sigterm"
kill -TERM "$PID"
expect_saved "$dir" "by sigterm" SIGTERM

log "SIGHUP"
start_and_type "$dir" "by sighup"
kill -HUP "$PID"
expect_saved "$dir" "by sighup" SIGHUP

log "SIGINT (Ctrl+C in the terminal)"
start_and_type "$dir" "by sigint"
kill -INT "$PID"
expect_saved "$dir" "by sigint" SIGINT

log "SIGTERM while the about box is open"
start_and_type "$dir" "before the about box"
press "$MAIN" alt+h
wait_menu "$PID"
xdotool key a
wait_message_box "$PID"
[ "$(window_title "$WINDOW")" = トルメリについて ] || fail "\"$(window_title "$WINDOW")\" open, not the about box"
kill -TERM "$PID"
expect_saved "$dir" "before the about box" "SIGTERM with the about box open"

# Every write of the close comes before its messages: a signal while one is open closes it and
# the program ends, with everything written and no further message.
log "SIGINT while the shutdown sequence shows its settings-file message"
record_opened_documents
ro="$(new_unprivileged_program_folder)"
cp "$e2e_tmp/before.tmt" "$ro/app/tormel.tmt"
write_default_settings "$e2e_tmp/defaults.ini"
cp "$e2e_tmp/defaults.ini" "$ro/app/tormel.ini"
printf 'what to do\r\n' >"$ro/app/err.txt"
hand_to_program_user "$ro"
chmod 444 "$ro/app/tormel.ini"
XDG_CONFIG_HOME="$ro/config" start_and_type "$ro" "signalled twice"
kill -TERM "$PID"
wait_message_box "$PID"
kill -INT "$PID"
wait_exit_without_message "$PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after two signals"
wait_opened "$ro/app/err.txt" 1
expect_memory_file "$ro/app/tormel.tmt" "$e2e_tmp/before.tmt" "signalled twice"
expect_bytes "$ro/app/tormel.ini" "$e2e_tmp/defaults.ini"
expect_bytes "$ro/config/tormel.ini" "$e2e_tmp/defaults.ini"
cp "$ro/app/tormel.tmt" "$e2e_tmp/before.tmt"

for signal in INT TERM; do
  log "SIG$signal while the message of the memory file kept aside is open"
  nul="$(new_program_folder)"
  printf 'kept\0rest' >"$nul/app/tormel.tmt"
  printf 'kept' >"$e2e_tmp/kept.tmt"
  start_and_type "$nul" "kept aside then $signal"
  kill -TERM "$PID"
  wait_message_box "$PID"
  kill "-$signal" "$PID"
  wait_exit_without_message "$PID"
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
  expect_memory_file "$nul/app/tormel.tmt" "$e2e_tmp/kept.tmt" "kept aside then $signal"
  printf 'kept\0rest' >"$e2e_tmp/whole.tmt"
  expect_bytes "$(echo "$nul"/app/tormel.tmt.*.bak)" "$e2e_tmp/whole.tmt"
  [ -f "$nul/app/tormel.ini" ] || fail "no settings file"

  log "SIG$signal while the memory-file message is open (the memory fallback)"
  fb="$(new_unprivileged_program_folder)"
  cp "$e2e_tmp/before.tmt" "$fb/app/tormel.tmt"
  mkdir "$fb/cwd"
  hand_to_program_user "$fb"
  chmod 555 "$fb/app"
  start_tormel_in "$fb/cwd" "$fb"
  PID=$TORMEL_PID
  wait_main_window "$PID"
  type_text "$WINDOW" "fallback then $signal"
  kill -TERM "$PID"
  wait_message_box "$PID"
  kill "-$signal" "$PID"
  wait_exit_without_message "$PID"
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
  expect_memory_file "$fb/cwd/tormel.tmt" "$e2e_tmp/before.tmt" "fallback then $signal"
  expect_bytes "$fb/app/tormel.tmt" "$e2e_tmp/before.tmt"
  chmod 755 "$fb/app"
done
log "passed"
