#!/usr/bin/env bash
# A file dropped on the window from another program, through the X server's drag and drop
# (XDND, sent by tools/xdnd_drop): a Shift_JIS name arrives percent-encoded in the URL list,
# and the file it names is loaded byte for byte into the input box, after the typed input
# became an entry. A URL of another host loads nothing. The close writes both to the
# memory file. Needs XDND_DROP, the built helper.
source "$(dirname "$0")/lib.sh"

: "${XDND_DROP:?XDND_DROP must name the built xdnd_drop helper}"
start_display
write_old_files

# テキスト表.txt in Shift_JIS: no UTF-8, and 表 ends in the byte of "\".
name=$'\x83\x65\x83L\x83X\x83g\x95\x5c.txt'
encoded='%83e%83L%83X%83g%95%5C.txt'
printf 'dropped \x93\xfa\x96\x7b\x8c\xea \xff\x80\r\nsecond line' >"$e2e_tmp/$name"

# Each row: the URL's host, and whether the file loads (the drop is taken) or not (refused).
while IFS='|' read -r row host loads; do
  log "$row"
  dir="$(new_program_folder)"
  memory="$dir/app/tormel.tmt"
  cp "$OLD_MEMORY" "$memory"
  start_tormel "$dir"
  pid=$TORMEL_PID
  wait_main_window "$pid"
  main=$WINDOW
  type_text "$main" "typed"
  printf '# dropped\r\nfile://%s%s/%s\r\nfile:///second.txt\r\n' "$host" "$e2e_tmp" "$encoded" >"$e2e_tmp/list"
  status=0
  timeout "$E2E_TIMEOUT" "$XDND_DROP" "$main" "$e2e_tmp/list" || status=$?
  case "$loads$status" in
  yes0 | no1) ;; # taken, or refused once dropped
  *) fail "the drop ended with status $status" ;;
  esac
  [ -z "$(windows_of "$pid" DIALOG)" ] || fail "the drop shows a message box"
  close_with_ctrl_q "$pid" "$main"
  if [ "$loads" = yes ]; then
    # The typed entry is the drop's, the file's the close's: each with its own time.
    mapfile -t stamps < <(LC_ALL=C grep -a -E "^\[$TIMESTAMP_PATTERN\]"$'\r$' "$memory")
    [ ${#stamps[@]} -eq 3 ] || fail "not two new entries: $(head -c 80 "$memory" | od -c | head -3)"
    {
      printf '%s\n' "${stamps[0]}"
      cat "$e2e_tmp/$name"
      printf '\r\n\r\n%s\n' "${stamps[1]}"
      printf 'typed\r\n\r\n'
      cat "$OLD_MEMORY"
    } >"$e2e_tmp/expected.tmt"
    expect_bytes "$memory" "$e2e_tmp/expected.tmt"
  else
    expect_memory_file "$memory" "$OLD_MEMORY" typed
  fi
  rm -rf "$dir"
done <<ROWS
no host||yes
localhost|localhost|yes
this machine by name|$(hostname)|yes
another machine|fileserver.example|no
ROWS
log "passed"
