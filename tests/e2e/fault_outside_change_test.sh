#!/usr/bin/env bash
# Someone else writes to the memory file while the program runs (a sync tool, another
# editor): their version is kept aside whole as .bak before the program's save and a message
# names it after the save, whether that save is a running one or the close's. A memory box
# too full for the input at the close keeps the input in a file of its own and the program
# ends all the same.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"

write_old_files
start_display

# Prints the one file in the folder DIR whose name matches PATTERN; fails unless exactly one.
only_file() {
  local dir="$1" pattern="$2" found
  mapfile -t found < <(find "$dir" -mindepth 1 -maxdepth 1 -type f -name "$pattern")
  [ ${#found[@]} -eq 1 ] || fail "not one $pattern in $dir: $(ls -A "$dir")"
  echo "${found[0]}"
}

# Each row: name | box capacity for the test (empty: the usual one) | what happens.
#   running  the outside append, then Ctrl+N: the running save finds it (message), then Ctrl+Q
#   close    the outside append, then Ctrl+Q at once: the close finds it (message)
#   full     Ctrl+Q with a memory box too full for the input (message)
while IFS='|' read -r name capacity what; do
  log "$name"
  dir="$(new_program_folder)"
  app="$dir/app"
  cp "$OLD_MEMORY" "$app/tormel.tmt"
  cp "$OLD_SETTINGS" "$app/tormel.ini"
  if [ -n "$capacity" ]; then
    TORMEL_TEST_BOX_CAPACITY="$capacity" start_cleanly "$dir"
  else
    start_cleanly "$dir"
  fi
  text="note $name"
  type_text "$MAIN" "$text"
  if [ "$what" != full ]; then
    printf 'appended by a sync tool\r\n' >>"$app/tormel.tmt"
    cp "$app/tormel.tmt" "$e2e_tmp/outside"
  fi
  if [ "$what" = running ]; then
    press "$MAIN" ctrl+n
    log "the running save keeps it aside and says so"
    wait_message_box "$PID"
    expect_same_bytes "$(only_file "$app" 'tormel.tmt.*.bak')" "$e2e_tmp/outside"
    expect_entry_on_top "$app/tormel.tmt" "$text" "$OLD_MEMORY"
    answer_message_box "$PID"
    press "$MAIN" ctrl+q
    wait_exit_without_message "$PID"
  else
    press "$MAIN" ctrl+q
    log "the close's message"
    answer_message_box "$PID"
    wait_exit "$PID"
  fi
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
  [ ! -e "$app/tormel.draft" ] || fail "the draft was left behind"
  if [ "$what" = full ]; then
    printf '%s' "$text" >"$e2e_tmp/typed"
    expect_same_bytes "$(only_file "$app" 'tormel.input.*.txt')" "$e2e_tmp/typed"
    expect_same_bytes "$app/tormel.tmt" "$OLD_MEMORY"
  else
    expect_same_bytes "$(only_file "$app" 'tormel.tmt.*.bak')" "$e2e_tmp/outside"
    expect_entry_on_top "$app/tormel.tmt" "$text" "$OLD_MEMORY"
  fi
done <<'ROWS'
running||running
close||close
full|40|full
ROWS
log "passed"
