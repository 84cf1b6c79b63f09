#!/usr/bin/env bash
# Someone else writes the memory file while the program runs (a sync tool, another editor):
# their version is taken in, or merged with this one's notes, and nothing is set aside or
# said; a close with nothing of its own leaves a newer journal as it is; a sync tool's
# conflict copy there at start is folded in and leaves the journal's folder. A memory box too
# full for the input at the close keeps the input in a file of its own and the program ends
# all the same.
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

# As a sync tool writes: a new file renamed over the old one.
arrive() {
  local file="$1" bytes="$2"
  printf '%s' "$bytes" >"$file.syncing"
  mv "$file.syncing" "$file"
}

# Waits (bounded) until FILE holds an entry for TEXT on top of the bytes of OLDER.
wait_entry_on_top() {
  local file="$1" text="$2" older="$3" deadline=$((SECONDS + E2E_TIMEOUT))
  until (expect_entry_on_top "$file" "$text" "$older") 2>/dev/null; do
    ((SECONDS < deadline)) || expect_entry_on_top "$file" "$text" "$older"
    sleep 0.2
  done
}

other_entry=$'[2026/12/31 23:59:59]\r\nfrom the other machine\r\n\r\n'

# Each row: name | box capacity for the test (empty: the usual one) | what happens.
#   appended  an append where the file lies, then Ctrl+N and Ctrl+Q
#   renamed   another machine's version renamed over it, then Ctrl+N and Ctrl+Q
#   close     an append, then Ctrl+Q at once: the close takes it in first
#   idle      another version renamed over it, nothing typed, Ctrl+Q: the newer journal stays
#   conflict  a sync tool's conflict copy beside the journal at start, Ctrl+Q
#   full      Ctrl+Q with a memory box too full for the input (message)
while IFS='|' read -r name capacity what; do
  log "$name"
  dir="$(new_program_folder)"
  app="$dir/app"
  cp "$OLD_MEMORY" "$app/tormel.tmt"
  cp "$OLD_SETTINGS" "$app/tormel.ini"
  copy="$app/tormel.sync-conflict-20261231-235959-ABCDEF7.tmt"
  if [ "$what" = conflict ]; then
    { printf '%s' "$other_entry"; cat "$OLD_MEMORY"; } >"$copy"
  fi
  if [ -n "$capacity" ]; then
    TORMEL_TEST_BOX_CAPACITY="$capacity" start_cleanly "$dir"
  else
    start_cleanly "$dir"
  fi
  text="note $name"
  [ "$what" = idle ] || type_text "$MAIN" "$text"
  case "$what" in
    appended | close) printf 'appended by a sync tool\r\n' >>"$app/tormel.tmt" ;;
    renamed | idle) arrive "$app/tormel.tmt" "$other_entry$(cat "$OLD_MEMORY")" ;;
  esac
  cp "$app/tormel.tmt" "$e2e_tmp/outside"
  if [ "$what" = appended ] || [ "$what" = renamed ]; then
    log "taken in while running: the running save puts the note on top of it"
    press "$MAIN" ctrl+n
    wait_entry_on_top "$app/tormel.tmt" "$text" "$e2e_tmp/outside"
  fi
  if [ "$what" = full ]; then
    press "$MAIN" ctrl+q
    log "the close's message"
    answer_message_box "$PID"
    wait_exit "$PID"
  else
    press "$MAIN" ctrl+q
    wait_exit_without_message "$PID"
  fi
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
  [ ! -e "$app/tormel.draft" ] || fail "the draft was left behind"
  [ -z "$(find "$app" -name 'tormel.tmt.*.bak')" ] || fail "a version was set aside: $(ls -A "$app")"
  case "$what" in
    full)
      printf '%s' "$text" >"$e2e_tmp/typed"
      expect_same_bytes "$(only_file "$app" 'tormel.input.*.txt')" "$e2e_tmp/typed"
      expect_same_bytes "$app/tormel.tmt" "$OLD_MEMORY"
      ;;
    idle)
      expect_same_bytes "$app/tormel.tmt" "$e2e_tmp/outside"
      ;;
    conflict)
      { printf '%s' "$other_entry"; cat "$OLD_MEMORY"; } >"$e2e_tmp/both"
      expect_entry_on_top "$app/tormel.tmt" "$text" "$e2e_tmp/both"
      [ ! -e "$copy" ] || fail "the conflict copy is still in the journal's folder"
      [ -n "$(find "$dir/home/.local/state" -name "$(basename "$copy")")" ] ||
        fail "the conflict copy was not kept in the state folder"
      ;;
    *)
      expect_entry_on_top "$app/tormel.tmt" "$text" "$e2e_tmp/outside"
      ;;
  esac
done <<'ROWS'
appended||appended
renamed||renamed
close||close
idle||idle
conflict||conflict
full|40|full
ROWS
log "passed"
