#!/usr/bin/env bash
# Starts with a memory file already there: its size in the caption, then the plain title;
# a close with nothing typed writes it back unchanged. A memory file that stops at a NUL
# byte: the close keeps the whole old file under a backup name and says so.
source "$(dirname "$0")/lib.sh"

title_is() { [ "$(window_title "$1")" = "$2" ]; }

start_display
dir="$(new_program_folder)"
memory="$dir/app/tormel.tmt"

log "a memory file of 2047 bytes: 1KB in the caption, then the plain title"
{
  printf '[2001/02/03 04:05:06]\r\n日本語のメモ\r\n'
  for line in $(seq 1 200); do printf 'line %03d\r\n' "$line"; done
  printf 'tail'
} >"$e2e_tmp/2047.tmt"
[ "$(stat -c %s "$e2e_tmp/2047.tmt")" -eq 2047 ] || fail "the sample is not 2047 bytes long"
cp "$e2e_tmp/2047.tmt" "$memory"
start_tormel "$dir"
pid=$TORMEL_PID
wait_main_window "$pid"
main=$WINDOW
expect_title "$main" "トルメリ  [SIZE: 1KB]"
E2E_TIMEOUT=10 wait_until "the plain title" title_is "$main" トルメリ
close_with_ctrl_q "$pid" "$main"
expect_bytes "$memory" "$e2e_tmp/2047.tmt"
[ -z "$(find "$dir/app" -name '*.bak')" ] || fail "a backup of a memory file that was loaded whole"

log "a memory file that stops at a NUL byte"
printf '[2001/02/03 04:05:06]\r\nkept\r\n\r\n\0[2000/01/01]\r\nbehind the NUL\r\n\r\n' >"$e2e_tmp/nul.tmt"
printf '[2001/02/03 04:05:06]\r\nkept\r\n\r\n' >"$e2e_tmp/before-nul.tmt"
cp "$e2e_tmp/nul.tmt" "$memory"
start_tormel "$dir"
pid=$TORMEL_PID
wait_main_window "$pid"
main=$WINDOW
type_text "$main" "new note"
press "$main" ctrl+q
log "the information at close"
dismiss_message_box "$pid"
wait_exit "$pid"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Ctrl+Q"
mapfile -t backups < <(find "$dir/app" -name '*.bak')
[ "${#backups[@]}" -eq 1 ] || fail "backups: ${backups[*]}"
[[ ${backups[0]} =~ /tormel\.tmt\.[0-9]{8}-[0-9]{6}\.bak$ ]] || fail "backup name ${backups[0]}"
expect_bytes "${backups[0]}" "$e2e_tmp/nul.tmt"
expect_memory_file "$memory" "$e2e_tmp/before-nul.tmt" "new note"
log "passed"
