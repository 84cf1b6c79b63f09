#!/usr/bin/env bash
# A file named on the command line: not loaded at the very first start; loaded into the
# input box at a later one, from a path with blanks relative to the current directory,
# the second argument ignored; a missing one is reported after the memory file was loaded.
# The close shows what the input box held: it becomes the newest memory entry.
source "$(dirname "$0")/lib.sh"

start_display
dir="$(new_program_folder)"
memory="$dir/app/tormel.tmt"
mkdir "$e2e_tmp/my notes"
# Line breaks LF and CR LF, and no break at the end: loading makes every break CR LF.
printf 'alpha\nbeta\r\ngamma' >"$e2e_tmp/my notes/a file.txt"
printf 'the second argument\r\n' >"$e2e_tmp/other.txt"

log "the very first start does not load the command-line file"
start_tormel "$dir" "$e2e_tmp/my notes/a file.txt"
pid=$TORMEL_PID
dismiss_start_report "$pid"
main=$WINDOW
expect_title "$main" トルメリ
close_with_ctrl_q "$pid" "$main"
expect_bytes "$memory" /dev/null

log "a path with blanks, relative to the current directory, and a second argument"
start_tormel_in "$e2e_tmp" "$dir" "my notes/a file.txt" other.txt
pid=$TORMEL_PID
wait_main_window "$pid"
main=$WINDOW
expect_title "$main" "トルメリ  [SIZE: 0KB]"
close_with_ctrl_q "$pid" "$main"
expect_memory_file "$memory" /dev/null $'alpha\r\nbeta\r\ngamma'
cp "$memory" "$e2e_tmp/loaded.tmt"

log "a command-line file that does not exist"
start_tormel "$dir" "$e2e_tmp/missing.txt"
pid=$TORMEL_PID
dismiss_start_report "$pid"
main=$WINDOW
expect_title "$main" "トルメリ  [SIZE: 0KB]"
close_with_ctrl_q "$pid" "$main"
expect_bytes "$memory" "$e2e_tmp/loaded.tmt"
log "passed"
