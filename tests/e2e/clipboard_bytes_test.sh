#!/usr/bin/env bash
# Bytes that are no UTF-8 (an old Shift_JIS journal's) through the clipboard inside the
# program: a file with them is loaded into the input box from the command line, the whole
# text is cut or copied and pasted back, Ctrl+N makes it an entry, and the close writes the
# memory file: the entry holds exactly the file's bytes.
source "$(dirname "$0")/lib.sh"

start_display
write_old_files

# Each row: the file's bytes (a printf format) and the keys that take the text out and back.
while IFS='|' read -r row bytes keys; do
  log "$row"
  dir="$(new_program_folder)"
  memory="$dir/app/tormel.tmt"
  cp "$OLD_MEMORY" "$memory"
  # shellcheck disable=SC2059 # the row's bytes are the format
  printf "$bytes" >"$e2e_tmp/loaded.txt"
  start_tormel "$dir" "$e2e_tmp/loaded.txt"
  pid=$TORMEL_PID
  wait_main_window "$pid"
  main=$WINDOW
  [ -z "$(windows_of "$pid" DIALOG)" ] || fail "the start shows a message box"
  # shellcheck disable=SC2086 # one key a word
  press "$main" $keys
  press "$main" ctrl+n
  close_with_ctrl_q "$pid" "$main"

  stamp="$(head -n 1 "$memory")"
  [[ $stamp =~ ^\[$TIMESTAMP_PATTERN\]$'\r'$ ]] || fail "no entry on top: $(head -c 80 "$memory" | od -c | head -3)"
  {
    printf '%s\n' "$stamp"
    cat "$e2e_tmp/loaded.txt"
    printf '\r\n\r\n'
    cat "$OLD_MEMORY"
  } >"$e2e_tmp/expected.tmt"
  expect_bytes "$memory" "$e2e_tmp/expected.tmt"
  rm -rf "$dir"
done <<'ROWS'
Shift_JIS with stray bytes, cut and pasted|\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x81\x83\x82 \xff\x80\xc0\xaf\r\n\x95\x5c\x83\x5c end|ctrl+a ctrl+x ctrl+v
Shift_JIS with stray bytes, copied, cleared and pasted|\x93\xfa\x96\x7b\x8c\xea \xed\xa0\x80 \xe3\x81\r\n\x82\xa0|ctrl+a ctrl+c shift+Delete ctrl+v
UTF-8, cut and pasted|\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\xa1\xe3\x83\xa2\r\nsecond line|ctrl+a ctrl+x ctrl+v
ROWS
log "passed"
