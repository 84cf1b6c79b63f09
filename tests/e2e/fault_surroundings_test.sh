#!/usr/bin/env bash
# Hostile surroundings: nobody else's file is overwritten and nothing the user typed is lost
# when the close's fallback lands on a foreign tormel.tmt, when a draft holds NUL bytes, when
# the settings ask for an input box taller than the window, or when a second start hands a
# file over while the first copy still shows its start-up report, or when a second copy on
# the same journal was given another runtime folder.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME

# The value of KEY in SECTION of the settings file FILE.
setting_of() {
  awk -F= -v section="[$2]" -v key="$3" '{ sub(/\r$/, "") } /^\[/ { in_section = $0 == section }
    in_section && $1 == key { print $2 }' "$1"
}

start_display
write_old_files
printf 'a journal copied here by hand\r\n' >"$e2e_tmp/foreign.tmt"
printf 'typed\0and lost\0' >"$e2e_tmp/nul.draft"
printf 'handed\nover' >"$e2e_tmp/handed.txt"

# Each row: what is hostile. The program folder belongs to the permission-bound user and
# holds the old journal; the current directory is "cwd" beside it.
while IFS='|' read -r row; do
  log "$row"
  dir="$(new_program_folder "$(permission_bound_owner)")"
  mkdir "$dir/cwd"
  cp "$OLD_MEMORY" "$dir/app/tormel.tmt"
  cp "$OLD_SETTINGS" "$dir/app/tormel.ini"
  case "$row" in
  "fallback onto a foreign tormel.tmt") cp "$e2e_tmp/foreign.tmt" "$dir/cwd/tormel.tmt" ;;
  "a draft with NUL bytes") cp "$e2e_tmp/nul.draft" "$dir/app/tormel.draft" ;;
  "a huge input box height") sed -i 's/^Height=90/Height=2147483647/' "$dir/app/tormel.ini" ;;
  "a second start during the start-up report")
    rm "$dir/app/tormel.tmt" # the report of the missing memory file
    cp "$e2e_tmp/handed.txt" "$dir/cwd/handed.txt"
    ;;
  "two runtime folders on one journal") cp "$e2e_tmp/handed.txt" "$dir/cwd/handed.txt" ;;
  esac
  give_to_owner_of "$dir" "$dir/app" "$dir/cwd"
  start_tormel_after : "$dir/cwd" "$dir"
  PID=$TORMEL_PID
  if [ "$row" = "a draft with NUL bytes" ]; then
    log "the draft's new name"
    answer_message_box "$PID"
  fi
  if [ "$row" = "a second start during the start-up report" ]; then
    wait_message_box "$PID"
    log "the second start, while the report is open"
    status=0
    run_tormel "$dir" "$dir/cwd/handed.txt" || status=$?
    [ "$status" -eq 0 ] || fail "the second start ended with status $status"
    answer_message_box "$PID"
  fi
  wait_main_window "$PID"
  MAIN=$WINDOW
  focus_window "$MAIN"
  case "$row" in
  "fallback onto a foreign tormel.tmt")
    type_text "$MAIN" "note"
    chmod 444 "$dir/app/tormel.tmt"
    chmod 555 "$dir/app"
    press "$MAIN" ctrl+q
    log "the memory-file message, then the foreign file's new name"
    answer_message_box "$PID"
    answer_message_box "$PID"
    wait_exit "$PID"
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
    expect_entry_on_top "$dir/cwd/tormel.tmt" "note" "$OLD_MEMORY"
    expect_same_bytes "$(ls "$dir"/cwd/tormel.tmt.*.bak)" "$e2e_tmp/foreign.tmt"
    expect_same_bytes "$dir/app/tormel.tmt" "$OLD_MEMORY"
    ;;
  "a draft with NUL bytes")
    close_with_ctrl_q "$PID" "$MAIN"
    expect_entry_on_top "$dir/app/tormel.tmt" "typed" "$OLD_MEMORY"
    expect_same_bytes "$(ls "$dir"/app/tormel.draft.*.bak)" "$e2e_tmp/nul.draft"
    [ ! -e "$dir/app/tormel.draft" ] || fail "the draft is still there"
    ;;
  "a second start during the start-up report")
    close_with_ctrl_q "$PID" "$MAIN"
    expect_entry_on_top "$dir/app/tormel.tmt" $'handed\r\nover' /dev/null
    ;;
  "two runtime folders on one journal")
    type_text "$MAIN" "typed"
    wait_until "the draft" grep -q typed "$dir/app/tormel.draft"
    other="$(mktemp -d "$e2e_tmp/runtime-other.XXXXXX")"
    give_to_owner_of "$dir" "$other"
    read -r -a prefix <<<"$(program_command "$dir")"
    status=0
    (
      cd "$dir/cwd"
      HOME="$dir/home" XDG_RUNTIME_DIR="$other" exec timeout -s KILL "$E2E_TIMEOUT" "${prefix[@]}" \
        "$dir/app/tormel" handed.txt
    ) >"$dir/second.out" 2>&1 </dev/null || status=$?
    [ "$status" -eq 0 ] || fail "the second copy ended with status $status"
    [ ! -s "$dir/second.out" ] || fail "the second copy printed: $(head -c 300 "$dir/second.out")"
    log "the first copy takes the handed file in as a drop: the input first, then the file"
    wait_until "the handed file in the draft" grep -q handed "$dir/app/tormel.draft"
    close_with_ctrl_q "$PID" "$MAIN"
    expect_entries_on_top "$dir/app/tormel.tmt" "$OLD_MEMORY" $'handed\r\nover' typed
    ;;
  "a huge input box height")
    close_with_ctrl_q "$PID" "$MAIN"
    expect_same_bytes "$dir/app/tormel.tmt" "$OLD_MEMORY"
    height="$(setting_of "$dir/app/tormel.ini" InputBox Height)"
    window="$(setting_of "$dir/app/tormel.ini" MainWindow Height)"
    [ -n "$height" ] && [ "$height" -lt "$window" ] ||
      fail "input box height \"$height\" written back for a window $window high"
    ;;
  esac
  chmod -R u+w "$dir"
  rm -rf "$dir"
done <<'ROWS'
fallback onto a foreign tormel.tmt
a draft with NUL bytes
a huge input box height
a second start during the start-up report
two runtime folders on one journal
ROWS
log "passed"
