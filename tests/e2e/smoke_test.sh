#!/usr/bin/env bash
# The first start in a fresh folder, one note and the close that saves it; then the
# single-instance guard: a second start ends silently, a killed copy leaves nothing
# behind, and another user's copy is not held back.
source "$(dirname "$0")/lib.sh"

readonly ENTRY_PATTERN="^\\[$TIMESTAMP_PATTERN\\]"$'\r\nhello\r\n\r\n$'

# The memory file must hold exactly one entry for "hello", byte for byte.
check_memory_file() {
  local file="$1" content
  [ -f "$file" ] || fail "no memory file $file"
  content="$(cat "$file"; printf x)"
  content="${content%x}"
  if ! [[ $content =~ $ENTRY_PATTERN ]]; then
    od -c "$file" >&2
    fail "$file does not hold exactly the entry for \"hello\""
  fi
}

# A start that has no memory file yet: the error report comes first, alone; once it is
# dismissed the main window opens. Sets WINDOW to the main window.
dismiss_first_start_report() {
  local pid="$1"
  wait_message_box "$pid"
  local box="$WINDOW"
  [ -z "$(windows_of "$pid" NORMAL)" ] || fail "main window shown before the error report"
  press "$box" Return
  wait_window_gone "$box"
  wait_main_window "$pid"
}

start_display

log "first start, one note, close"
dir="$(new_program_folder)"
start_tormel "$dir"
first=$TORMEL_PID
dismiss_first_start_report "$first"
main=$WINDOW
type_text "$main" hello
press "$main" ctrl+n
screenshot smoke

log "a second start while the first runs (second_start_test.sh hands a file over)"
other="$(new_program_folder)"
status=0
run_tormel "$other" || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
if [ -s "$other/stdout" ] || [ -s "$other/stderr" ]; then
  fail "the second start printed: $(cat "$other/stdout" "$other/stderr")"
fi
[ "$(ls -A "$other/app")" = tormel ] || fail "the second start left files: $(ls -A "$other/app")"
running "$first" || fail "the first copy ended"

close_with_ctrl_q "$first" "$main"
check_memory_file "$dir/app/tormel.tmt"
[ -f "$dir/app/tormel.ini" ] || fail "no settings file after the close"

log "a start after the running copy was killed"
start_tormel "$dir"
killed=$TORMEL_PID
wait_main_window "$killed"
kill -KILL "$killed"
wait_exit "$killed"
start_tormel "$dir"
next=$TORMEL_PID
wait_main_window "$next"
main=$WINDOW

if [ "$(id -u)" -eq 0 ]; then
  log "another user's start while this user's copy runs"
  theirs="$(new_program_folder nobody)"
  start_tormel "$theirs"
  stranger=$TORMEL_PID
  dismiss_first_start_report "$stranger"
  close_with_ctrl_q "$stranger" "$WINDOW"
else
  log "skipped another user's start: switching users needs root"
fi

close_with_ctrl_q "$next" "$main"
check_memory_file "$dir/app/tormel.tmt"
log "passed"
