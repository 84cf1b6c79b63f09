#!/usr/bin/env bash
# Closing when files cannot be written, as a user whom the permission bits hold back:
# a read-only memory file goes to "tormel.tmt" in the current directory and the settings
# are not written; a read-only settings file goes to "tormel.ini" in the configuration
# folder; when neither the memory file nor its fallback can be written the window stays
# open, and every further close request says so again. The old files stay as they were.
source "$(dirname "$0")/lib.sh"

write_old_files

# A program folder with the old memory and settings files, a current directory "cwd" that
# holds "err.txt", and a configuration folder "config" yet to be made, all the program
# user's. Prints the folder.
prepare_folder() {
  local dir
  dir="$(new_unprivileged_program_folder)"
  cp "$OLD_MEMORY" "$dir/app/tormel.tmt"
  cp "$OLD_SETTINGS" "$dir/app/tormel.ini"
  mkdir "$dir/cwd"
  printf 'what to do\r\n' >"$dir/cwd/err.txt"
  hand_to_program_user "$dir"
  echo "$dir"
}

start_in() {
  local dir="$1"
  XDG_CONFIG_HOME="$dir/config" start_tormel_in "$dir/cwd" "$dir"
  PID=$TORMEL_PID
  wait_main_window "$PID"
  MAIN=$WINDOW
}

expect_no_settings_fallback() {
  local dir="$1"
  [ ! -e "$dir/config/tormel.ini" ] || fail "settings written to the fallback"
  [ ! -e "$dir/home/.config/tormel.ini" ] || fail "settings written to the home's configuration folder"
}

start_display
record_opened_documents

log "a read-only memory file"
dir="$(prepare_folder)"
chmod 444 "$dir/app/tormel.tmt"
start_in "$dir"
type_text "$MAIN" "kept aside"
press "$MAIN" ctrl+q
log "the memory-file message"
dismiss_message_box "$PID"
wait_exit_without_message "$PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
wait_opened "$dir/cwd/err.txt" 1
expect_memory_file "$dir/cwd/tormel.tmt" "$OLD_MEMORY" "kept aside"
expect_bytes "$dir/app/tormel.tmt" "$OLD_MEMORY"
expect_bytes "$dir/app/tormel.ini" "$OLD_SETTINGS"
expect_no_settings_fallback "$dir"

log "a read-only settings file"
: >"$OPENED_LOG"
dir="$(prepare_folder)"
chmod 444 "$dir/app/tormel.ini"
start_in "$dir"
type_text "$MAIN" "saved"
press "$MAIN" ctrl+q
log "the settings-file message"
dismiss_message_box "$PID"
wait_exit_without_message "$PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
wait_opened "$dir/cwd/err.txt" 1
expect_memory_file "$dir/app/tormel.tmt" "$OLD_MEMORY" "saved"
expect_bytes "$dir/app/tormel.ini" "$OLD_SETTINGS"
# The window kept the place, size and fonts it was given: the fallback holds them again.
expect_bytes "$dir/config/tormel.ini" "$OLD_SETTINGS"
[ ! -e "$dir/cwd/tormel.tmt" ] || fail "memory written to the fallback"

log "neither the memory file nor its fallback can be written"
: >"$OPENED_LOG"
dir="$(prepare_folder)"
chmod 555 "$dir/app" "$dir/cwd"
start_in "$dir"
type_text "$MAIN" "nowhere"
for request in 1 2; do
  log "close request $request: the memory-file message, then the error report"
  press "$MAIN" ctrl+q
  dismiss_message_box "$PID"
  dismiss_message_box "$PID"
  wait_opened "$dir/cwd/err.txt" "$request"
  running "$PID" || fail "the program ended"
  window_visible "$MAIN" || fail "the main window is gone"
done
kill -KILL "$PID"
wait_exit "$PID"
expect_bytes "$dir/app/tormel.tmt" "$OLD_MEMORY"
expect_bytes "$dir/app/tormel.ini" "$OLD_SETTINGS"
[ "$(ls -A "$dir/app")" = $'tormel\ntormel.ini\ntormel.tmt' ] || fail "files left in the program folder: $(ls -A "$dir/app")"
[ "$(ls -A "$dir/cwd")" = err.txt ] || fail "files left in the current directory: $(ls -A "$dir/cwd")"
expect_no_settings_fallback "$dir"
log "passed"
