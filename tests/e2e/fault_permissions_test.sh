#!/usr/bin/env bash
# Folders and files that the program may not use, as a user whom the permission bits hold
# back: a read-only program folder with read-only files in it, a folder in the memory
# file's place, and a memory file it may not read. Nothing of the old files is lost.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME

write_old_files

# A program folder of the permission-bound user holding the old files, and a writable
# current directory "cwd" beside it. Prints the folder.
prepare_folder() {
  local dir
  dir="$(new_program_folder "$(permission_bound_owner)")"
  cp "$OLD_MEMORY" "$dir/app/tormel.tmt"
  cp "$OLD_SETTINGS" "$dir/app/tormel.ini"
  mkdir "$dir/cwd"
  give_to_owner_of "$dir" "$dir/app" "$dir/cwd"
  echo "$dir"
}

# Starts in DIR with CWD as the current directory, types TEXT; sets PID and MAIN.
start_and_type() {
  local dir="$1" cwd="$2" text="$3"
  start_tormel_after : "$cwd" "$dir"
  PID=$TORMEL_PID
  wait_main_window "$PID"
  MAIN=$WINDOW
  type_text "$MAIN" "$text"
}

# Starts in DIR with CWD current, where the memory file cannot be loaded: answers the error
# report of the start and sets PID and MAIN.
start_past_the_report() {
  local dir="$1" cwd="$2"
  start_tormel_after : "$cwd" "$dir"
  PID=$TORMEL_PID
  log "the error report at start"
  answer_message_box "$PID"
  wait_main_window "$PID"
  MAIN=$WINDOW
}

start_display

log "read-only folder and files, current directory elsewhere: the memory fallback"
dir="$(prepare_folder)"
chmod 444 "$dir/app/tormel.tmt" "$dir/app/tormel.ini"
chmod 555 "$dir/app"
start_and_type "$dir" "$dir/cwd" "read-only"
press "$MAIN" ctrl+q
log "the memory-file message"
answer_message_box "$PID"
wait_exit "$PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
expect_entry_on_top "$dir/cwd/tormel.tmt" "read-only" "$OLD_MEMORY"
expect_same_bytes "$dir/app/tormel.tmt" "$OLD_MEMORY"
expect_same_bytes "$dir/app/tormel.ini" "$OLD_SETTINGS"
expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt
[ ! -e "$dir/home/.config/tormel.ini" ] || fail "settings written after the memory file failed"

log "read-only folder and files, current directory the same: the window stays open"
dir="$(prepare_folder)"
chmod 444 "$dir/app/tormel.tmt" "$dir/app/tormel.ini"
chmod 555 "$dir/app"
start_and_type "$dir" "$dir/app" "stays open"
for attempt in 1 2; do
  press "$MAIN" ctrl+q
  log "close $attempt: the memory-file message, then the error report"
  answer_message_box "$PID"
  answer_message_box "$PID"
  expect_window_still_open "$PID" "$MAIN"
  expect_same_bytes "$dir/app/tormel.tmt" "$OLD_MEMORY"
  expect_same_bytes "$dir/app/tormel.ini" "$OLD_SETTINGS"
  expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt
done
log "writable again: the close saves the note"
chmod 755 "$dir/app"
chmod 644 "$dir/app/tormel.tmt" "$dir/app/tormel.ini"
close_with_ctrl_q "$PID" "$MAIN"
expect_entry_on_top "$dir/app/tormel.tmt" "stays open" "$OLD_MEMORY"

log "a folder in the memory file's place: moved aside whole at the close"
dir="$(prepare_folder)"
rm "$dir/app/tormel.tmt"
mkdir "$dir/app/tormel.tmt"
printf 'inside\r\n' >"$dir/app/tormel.tmt/inside.txt"
give_to_owner_of "$dir" "$dir/app/tormel.tmt"
start_past_the_report "$dir" "$dir/app"
type_text "$MAIN" "folder"
press "$MAIN" ctrl+q
log "the message that names the kept folder"
answer_message_box "$PID"
wait_exit "$PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
kept=("$dir"/app/tormel.tmt.*.bak)
{ [ ${#kept[@]} -eq 1 ] && [ -d "${kept[0]}" ]; } || fail "the folder was not kept aside: $(ls -A "$dir/app")"
[ "$(ls -A "${kept[0]}")" = inside.txt ] || fail "the kept folder lost its content"
printf 'inside\r\n' | cmp - "${kept[0]}/inside.txt" || fail "inside.txt changed"
: >"$e2e_tmp/empty"
expect_entry_on_top "$dir/app/tormel.tmt" "folder" "$e2e_tmp/empty"

log "a memory file the program may not read: kept aside at the close"
dir="$(prepare_folder)"
chmod 000 "$dir/app/tormel.tmt"
start_past_the_report "$dir" "$dir/app"
type_text "$MAIN" "unreadable"
press "$MAIN" ctrl+q
log "the message that names the kept file"
answer_message_box "$PID"
wait_exit "$PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
kept=("$dir"/app/tormel.tmt.*.bak)
{ [ ${#kept[@]} -eq 1 ] && [ -f "${kept[0]}" ]; } || fail "the memory file was not kept aside: $(ls -A "$dir/app")"
[[ ${kept[0]##*/} =~ ^tormel\.tmt\.[0-9]{8}-[0-9]{6}\.bak$ ]] || fail "kept as ${kept[0]##*/}"
expect_same_bytes "${kept[0]}" "$OLD_MEMORY"
[ "$(stat -c %a "${kept[0]}")" = 0 ] || fail "the kept file's mode changed to $(stat -c %a "${kept[0]}")"
expect_entry_on_top "$dir/app/tormel.tmt" "unreadable" "$e2e_tmp/empty"

log "an unreadable memory file in a read-only folder: the memory fallback, the old file untouched"
dir="$(prepare_folder)"
chmod 000 "$dir/app/tormel.tmt"
chmod 555 "$dir/app"
start_past_the_report "$dir" "$dir/cwd"
type_text "$MAIN" "nowhere else"
press "$MAIN" ctrl+q
log "the memory-file message"
answer_message_box "$PID"
wait_exit "$PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
expect_entry_on_top "$dir/cwd/tormel.tmt" "nowhere else" "$e2e_tmp/empty"
chmod 644 "$dir/app/tormel.tmt"
expect_same_bytes "$dir/app/tormel.tmt" "$OLD_MEMORY"
expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt

log "the same, with the program's folder current: the fallback would be the memory file itself"
chmod 755 "$dir/app"
dir="$(prepare_folder)"
chmod 000 "$dir/app/tormel.tmt"
chmod 555 "$dir/app"
start_past_the_report "$dir" "$dir/app"
type_text "$MAIN" "kept open"
press "$MAIN" ctrl+q
log "the memory-file message, then the error report"
answer_message_box "$PID"
answer_message_box "$PID"
expect_window_still_open "$PID" "$MAIN"
chmod 644 "$dir/app/tormel.tmt"
expect_same_bytes "$dir/app/tormel.tmt" "$OLD_MEMORY"
kill -KILL "$PID"
log "passed"
