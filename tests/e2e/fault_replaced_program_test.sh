#!/usr/bin/env bash
# The program file replaced while a copy runs (a reinstall, a package upgrade, a move, a
# removal): the running copy still saves to the memory and settings files beside the
# program as it was started, never beside "tormel (deleted)" or the moved file.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME

TORMEL_EXE="$(realpath "$TORMEL_EXE")"
old_memory="$e2e_tmp/old.tmt"
printf '[2001/02/03 04:05:06]\r\nold note\r\n\r\n' >"$old_memory"

start_display

# Each row: how the program file is changed under the running copy, and what the folder
# holds afterwards besides the memory and settings files.
while IFS='|' read -r name change left; do
  log "$name"
  dir="$(new_program_folder)"
  app="$dir/app"
  cp "$old_memory" "$app/tormel.tmt"
  write_default_settings "$app/tormel.ini"
  start_tormel "$dir"
  pid=$TORMEL_PID
  wait_main_window "$pid"
  main=$WINDOW
  type_text "$main" "$name"
  (cd "$app" && eval "$change")
  close_with_ctrl_q "$pid" "$main"
  expect_entry_on_top "$app/tormel.tmt" "$name" "$old_memory"
  # shellcheck disable=SC2086 # the names left, split
  expect_folder_names "$app" tormel.ini tormel.tmt $left
done <<'ROWS'
reinstalled|rm tormel && cp "$TORMEL_EXE" tormel|tormel
installed over|install -m 755 "$TORMEL_EXE" tormel|tormel
moved aside|mv tormel tormel.old|tormel.old
removed|rm tormel|
ROWS
log "passed"
