#!/usr/bin/env bash
# Files that are no regular files, where the program reads or writes: a FIFO, a link to a
# FIFO and a link to a device as the memory file, the settings file and the command-line
# file. Nothing blocks (each start reaches its window within the usual wait), each is
# refused with a message or quietly passed over, and none is replaced by a regular file.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME

# Lays out a special file at PATH, owned by the owner of the program folder DIR: fifo,
# link-fifo (a link to a FIFO beside it), link-null or link-zero (a link to that device).
# Links are handed over themselves (chown -h): the device must never change hands.
lay_out() {
  local kind="$1" path="$2" dir="$3"
  case "$kind" in
  fifo) mkfifo "$path" ;;
  link-fifo) mkfifo "$path.pipe" && chown "$(stat -c %u:%g "$dir")" "$path.pipe" &&
    ln -s "$(basename "$path").pipe" "$path" ;;
  link-null) ln -s /dev/null "$path" ;;
  link-zero) ln -s /dev/zero "$path" ;;
  esac
  chown -h "$(stat -c %u:%g "$dir")" "$path"
}

# Fails unless PATH is still the special file lay_out made.
expect_special() {
  local kind="$1" path="$2"
  case "$kind" in
  fifo) [ -p "$path" ] || fail "$path is no FIFO any more" ;;
  link-fifo) { [ -L "$path" ] && [ -p "$path" ]; } || fail "$path is no link to a FIFO any more" ;;
  link-null) [ "$(readlink "$path")" = /dev/null ] || fail "$path is no link to /dev/null any more" ;;
  link-zero) [ "$(readlink "$path")" = /dev/zero ] || fail "$path is no link to /dev/zero any more" ;;
  esac
}

old_memory="$e2e_tmp/old.tmt"
printf '[2001/02/03 04:05:06]\r\nold note\r\n\r\n' >"$old_memory"
empty="$e2e_tmp/empty"
: >"$empty"

start_display
record_opened_documents

# The memory file: the start reports the open error, the close keeps the special file aside
# under a .bak name (saying so) and writes the memory box in its place.
for kind in fifo link-fifo link-null; do
  log "memory file: $kind"
  dir="$(new_program_folder "$(permission_bound_owner)")"
  lay_out "$kind" "$dir/app/tormel.tmt" "$dir"
  start_tormel "$dir"
  pid=$TORMEL_PID
  dismiss_start_report "$pid"
  main=$WINDOW
  type_text "$main" "note $kind"
  press "$main" ctrl+q
  log "the message naming the kept file"
  answer_message_box "$pid"
  wait_exit "$pid"
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
  kept=("$dir"/app/tormel.tmt.*.bak)
  [ ${#kept[@]} -eq 1 ] || fail "not kept aside: $(ls -A "$dir/app")"
  expect_special "$kind" "${kept[0]}"
  expect_entry_on_top "$dir/app/tormel.tmt" "note $kind" "$empty"
done

# The settings file: read as missing; at the close it cannot be written, so the settings
# message and the fallback in the configuration folder; the special file stays.
for kind in fifo link-fifo link-null; do
  log "settings file: $kind"
  dir="$(new_program_folder "$(permission_bound_owner)")"
  cp "$old_memory" "$dir/app/tormel.tmt"
  give_to_owner_of "$dir" "$dir/app"
  lay_out "$kind" "$dir/app/tormel.ini" "$dir"
  start_tormel "$dir"
  pid=$TORMEL_PID
  wait_main_window "$pid"
  main=$WINDOW
  [ -z "$(windows_of "$pid" DIALOG)" ] || fail "the start shows a message box"
  type_text "$main" "note $kind"
  press "$main" ctrl+q
  log "the settings-file message"
  answer_message_box "$pid"
  wait_exit "$pid"
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
  expect_special "$kind" "$dir/app/tormel.ini"
  expect_entry_on_top "$dir/app/tormel.tmt" "note $kind" "$old_memory"
  [ -f "$dir/home/.config/tormel.ini" ] || fail "no settings fallback"
done

# The command-line file: the open error is reported at start, the memory file is untouched
# by it, and the special file stays.
for kind in fifo link-fifo link-zero; do
  log "command-line file: $kind"
  dir="$(new_program_folder "$(permission_bound_owner)")"
  cp "$old_memory" "$dir/app/tormel.tmt"
  give_to_owner_of "$dir" "$dir/app"
  lay_out "$kind" "$dir/given" "$dir"
  start_tormel "$dir" "$dir/given"
  pid=$TORMEL_PID
  dismiss_start_report "$pid"
  close_with_ctrl_q "$pid" "$WINDOW"
  expect_special "$kind" "$dir/given"
  expect_same_bytes "$dir/app/tormel.tmt" "$old_memory"
done
log "passed"
