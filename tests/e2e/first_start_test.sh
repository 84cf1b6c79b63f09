#!/usr/bin/env bash
# The very first start in an empty folder: the error report before the window, the window
# at its defaults, and a close that writes an empty memory file and the default settings.
# Then notes across starts: two notes newest first, and a start that brings them back.
source "$(dirname "$0")/lib.sh"

start_display
dir="$(new_program_folder)"
memory="$dir/app/tormel.tmt"
settings="$dir/app/tormel.ini"
write_default_settings "$e2e_tmp/defaults.ini"

log "the very first start: no memory file, no settings file"
start_tormel "$dir"
pid=$TORMEL_PID
dismiss_start_report "$pid"
main=$WINDOW
expect_title "$main" トルメリ
# The window manager puts its frame around the window: the frame's corner is at 0,0 and the
# 300x287 are the inside of the frame.
bounds="$(window_bounds "$main")"
[ "$bounds" = "0 0 300 287" ] || fail "frame corner and inner size \"$bounds\", expected \"0 0 300 287\""
close_with_ctrl_q "$pid" "$main"
expect_bytes "$memory" /dev/null
expect_bytes "$settings" "$e2e_tmp/defaults.ini"

log "two notes, newest first"
start_tormel "$dir"
pid=$TORMEL_PID
wait_main_window "$pid"
main=$WINDOW
expect_title "$main" "トルメリ  [SIZE: 0KB]"
type_text "$main" "first note"
press "$main" ctrl+n
type_text "$main" "second note"
press "$main" ctrl+n
close_with_ctrl_q "$pid" "$main"
expect_memory_file "$memory" /dev/null "second note" "first note"
expect_bytes "$settings" "$e2e_tmp/defaults.ini"
cp "$memory" "$e2e_tmp/two-notes.tmt"

log "the next start brings them back; the close puts the typed text on top"
start_tormel "$dir"
pid=$TORMEL_PID
wait_main_window "$pid"
main=$WINDOW
type_text "$main" "third note"
close_with_ctrl_q "$pid" "$main"
expect_memory_file "$memory" "$e2e_tmp/two-notes.tmt" "third note"
log "passed"
