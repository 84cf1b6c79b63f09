#!/usr/bin/env bash
# Files larger than the memory the program may take (an address-space limit, prlimit --as):
# the journal, the draft, the settings file and a command-line file. The start says so, the
# program runs on and closes normally, the note typed meanwhile is kept, and no file the
# program could not read is replaced: each is kept byte for byte, in place or as a .bak.
# A start under a limit it does not fit in ends with the out-of-memory report, never a crash.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"

readonly MIB=$((1024 * 1024))
# The limit leaves the program a little more than it takes with small files; each big file
# is larger than the whole limit, so that no load of it can fit, whatever the program holds
# at that moment.
readonly ROOM_MIB=48

start_display
record_opened_documents

# A file of COUNT MiB of Shift_JIS lines with bytes that are no UTF-8, CR LF breaks.
write_big_file() {
  local file="$1" count="$2" block="$e2e_tmp/block"
  if [ ! -f "$block" ]; then
    # "[2001/02/03]" CR LF, "日本語のメモ" in Shift_JIS, a stray 0xFF and 0x80, CR LF CR LF.
    # shellcheck disable=SC2046 # one number a record
    printf '[2001/02/03]\r\n\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x81\x83\x82 \xff\x80 %040d\r\n\r\n' \
      $(seq 1 $((MIB / 74 + 1))) >"$block"
    truncate -s "$MIB" "$block"
  fi
  for _ in $(seq 1 "$count"); do cat "$block"; done >"$file"
}

# The program's own address space once its window shows, with small files.
dir="$(new_program_folder)"
write_old_files
cp "$OLD_MEMORY" "$dir/app/tormel.tmt"
start_cleanly "$dir"
base_kib="$(awk '/^VmPeak/ { print $2 }' "/proc/$PID/status")"
close_with_ctrl_q "$PID" "$MAIN"
limit=$((base_kib * 1024 + ROOM_MIB * MIB))
log "address space with small files: $((base_kib / 1024)) MiB; limit $((limit / MIB)) MiB"

# A tight limit at the start itself (what the program takes without a limit grows with the
# threads it can make): the start shows its window, or ends with the out-of-memory report (in
# a message box, or on standard error when not even that fits) and status 1; never a crash,
# and the journal as it was.
for limit_mib in 130 150 170 190; do
  log "a start under an address-space limit of $limit_mib MiB"
  dir="$(new_program_folder)"
  cp "$OLD_MEMORY" "$dir/app/tormel.tmt"
  start_tormel_after "prlimit --pid \$BASHPID --as=$((limit_mib * MIB))" "$dir/app" "$dir"
  pid=$TORMEL_PID
  deadline=$((SECONDS + 60))
  while running "$pid"; do
    ((SECONDS < deadline)) || fail "neither a window nor the end under $limit_mib MiB"
    if [ -n "$(windows_of "$pid" DIALOG)" ]; then
      answer_message_box "$pid"
    elif main="$(windows_of "$pid" NORMAL)" && [ -n "$main" ]; then
      sleep 0.5 # a report may follow the window
      [ -n "$(windows_of "$pid" DIALOG)" ] || press "$main" ctrl+q
    fi
    sleep 0.2
  done
  wait_exit "$pid"
  [ "$EXIT_STATUS" -le 1 ] || fail "the start under $limit_mib MiB ended with status $EXIT_STATUS: $(tail -c 300 "$dir/stderr")"
  expect_same_bytes "$dir/app/tormel.tmt" "$OLD_MEMORY"
  rm -rf "$dir"
done

big="$e2e_tmp/big"
write_big_file "$big" $((limit / MIB + 1))
: >"$e2e_tmp/empty"

# Each row: the file that is too big (tormel.tmt, tormel.draft, tormel.ini or the command-line
# file), whether the start shows an error report, the messages the close shows, and what the
# memory file holds under the new entry (the old journal, or nothing when it was kept aside).
# The too-big file must be byte for byte where it was, or kept aside as the only .bak.
while IFS='|' read -r row file report close_messages below; do
  log "$row"
  dir="$(new_program_folder)"
  cp "$OLD_MEMORY" "$dir/app/tormel.tmt"
  args=()
  case "$file" in
  argument) cp "$big" "$dir/big.txt" && args=("$dir/big.txt") ;;
  *) cp "$big" "$dir/app/$file" ;;
  esac
  start_tormel_after "prlimit --pid \$BASHPID --as=$limit" "$dir/app" "$dir" "${args[@]}"
  pid=$TORMEL_PID
  case "$report" in
  report) E2E_TIMEOUT=60 dismiss_start_report "$pid" ;;
  message)
    E2E_TIMEOUT=60 dismiss_message_box "$pid"
    wait_main_window "$pid"
    ;;
  *)
    wait_main_window "$pid"
    [ -z "$(windows_of "$pid" DIALOG)" ] || fail "the start shows a message box"
    ;;
  esac
  main=$WINDOW
  type_text "$main" "note $row"
  press "$main" ctrl+q
  for ((i = 0; i < close_messages; i++)); do answer_message_box "$pid"; done
  wait_exit "$pid"
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
  case "$file" in
  argument) expect_same_bytes "$dir/big.txt" "$big" ;;
  tormel.ini) expect_same_bytes "$dir/app/tormel.ini" "$big" ;;
  *)
    kept=("$dir/app/$file".*.bak)
    if [ ! -f "${kept[0]}" ] || [ ${#kept[@]} -ne 1 ]; then
      fail "$file was not kept aside: $(ls -A "$dir/app")"
    fi
    expect_same_bytes "${kept[0]}" "$big"
    ;;
  esac
  if [ "$below" = journal ]; then
    expect_entry_on_top "$dir/app/tormel.tmt" "note $row" "$OLD_MEMORY"
  else
    expect_entry_on_top "$dir/app/tormel.tmt" "note $row" "$e2e_tmp/empty"
  fi
  rm -rf "$dir"
done <<ROWS
journal|tormel.tmt|report|1|nothing
draft|tormel.draft|message|0|journal
settings file|tormel.ini|none|1|journal
command-line file|argument|report|0|journal
ROWS
log "passed"
