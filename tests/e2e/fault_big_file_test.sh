#!/usr/bin/env bash
# Memory files that are no valid UTF-8: a 100 MB journal in Shift_JIS with stray bytes
# comes back from a start and a close byte for byte, under the new entry; one with a NUL
# byte keeps its whole content aside at the close, though the box holds only what comes
# before the NUL.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME

# One KiB of journal: Shift_JIS text (with trail bytes 0x5C, the backslash), bytes that are
# no UTF-8 (stray continuation bytes, 0xFF, an overlong form, a surrogate, a cut
# character), CR LF line breaks only, padded to 1024 bytes.
write_journal_kib() {
  local file="$1" size
  {
    printf '[2001/02/03 04:05:06]\r\n'
    printf '\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x81\x83\x82\x81\x41\x95\x5c\x8e\xa6\x82\xc6\x83\x5c\x83\x74\x83\x67\r\n'
    printf 'stray: \x80\xbf \xff\xfe \xc0\xaf \xed\xa0\x80 \xe3\x81 \x81\r\n'
    printf '\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\r\n\r\n'
  } >"$file"
  size="$(stat -c %s "$file")"
  printf '%*s\r\n' "$((1024 - size - 2))" '' | tr ' ' 'x' >>"$file"
}

# Doubles FILE's content TIMES times over.
double() {
  local file="$1" times="$2"
  for _ in $(seq 1 "$times"); do
    cat "$file" "$file" >"$file.twice"
    mv "$file.twice" "$file"
  done
}

start_display

log "a 100 MB Shift_JIS journal with stray bytes"
journal="$e2e_tmp/journal.tmt"
write_journal_kib "$journal"
double "$journal" 10
for _ in $(seq 1 100); do cat "$journal"; done >"$journal.100"
mv "$journal.100" "$journal"
[ "$(stat -c %s "$journal")" -eq $((100 * 1024 * 1024)) ] || fail "the journal is not 100 MiB"
dir="$(new_program_folder)"
cp "$journal" "$dir/app/tormel.tmt"
E2E_TIMEOUT=60 start_tormel "$dir"
pid=$TORMEL_PID
E2E_TIMEOUT=60 wait_main_window "$pid"
main=$WINDOW
[ -z "$(windows_of "$pid" DIALOG)" ] || fail "the start shows a message box"
type_text "$main" "on top"
press "$main" ctrl+q
E2E_TIMEOUT=60 wait_exit "$pid"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
expect_entry_on_top "$dir/app/tormel.tmt" "on top" "$journal"
expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt
rm "$journal" "$dir/app/tormel.tmt"

log "a journal with a NUL byte: kept aside whole"
before="$e2e_tmp/before-nul"
whole="$e2e_tmp/with-nul.tmt"
write_journal_kib "$before"
double "$before" 4
{
  cat "$before"
  printf 'cut \x00 here\r\n'
  cat "$before"
} >"$whole"
cp "$whole" "$dir/app/tormel.tmt"
start_tormel "$dir"
pid=$TORMEL_PID
wait_main_window "$pid"
main=$WINDOW
type_text "$main" "after the nul"
press "$main" ctrl+q
log "the message that names the kept file"
answer_message_box "$pid"
wait_exit "$pid"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
kept=("$dir"/app/tormel.tmt.*.bak)
{ [ ${#kept[@]} -eq 1 ] && [ -f "${kept[0]}" ]; } || fail "the file was not kept aside: $(ls -A "$dir/app")"
expect_same_bytes "${kept[0]}" "$whole"
# The box held what came before the NUL; that is the new memory file under the entry.
printf 'cut ' | cat "$before" - >"$e2e_tmp/box"
expect_entry_on_top "$dir/app/tormel.tmt" "after the nul" "$e2e_tmp/box"
log "passed"
