#!/usr/bin/env bash
# Every way to ask the window to close runs the shutdown sequence: the close box and
# Alt+F4 through the window manager, SIGTERM and SIGHUP, also while the about box is open.
# Signals that come while the sequence waits in its message box do not run it again.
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

log "SIGTERM while the about box is open"
start_and_type "$dir" "before the about box"
press "$MAIN" alt+h
wait_menu "$PID"
xdotool key a
wait_message_box "$PID"
[ "$(window_title "$WINDOW")" = トルメリについて ] || fail "\"$(window_title "$WINDOW")\" open, not the about box"
kill -TERM "$PID"
expect_saved "$dir" "before the about box" "SIGTERM with the about box open"

log "more signals while the shutdown sequence shows its settings-file message"
record_opened_documents
ro="$(new_unprivileged_program_folder)"
cp "$e2e_tmp/before.tmt" "$ro/app/tormel.tmt"
write_default_settings "$e2e_tmp/defaults.ini"
cp "$e2e_tmp/defaults.ini" "$ro/app/tormel.ini"
printf 'what to do\r\n' >"$ro/app/err.txt"
hand_to_program_user "$ro"
chmod 444 "$ro/app/tormel.ini"
XDG_CONFIG_HOME="$ro/config" start_and_type "$ro" "signalled thrice"
kill -TERM "$PID"
wait_message_box "$PID"
kill -TERM "$PID"
kill -HUP "$PID"
dismiss_message_box "$PID"
wait_exit_without_message "$PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after three signals"
wait_opened "$ro/app/err.txt" 1
expect_memory_file "$ro/app/tormel.tmt" "$e2e_tmp/before.tmt" "signalled thrice"
expect_bytes "$ro/app/tormel.ini" "$e2e_tmp/defaults.ini"
expect_bytes "$ro/config/tormel.ini" "$e2e_tmp/defaults.ini"
log "passed"
