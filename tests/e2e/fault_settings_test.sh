#!/usr/bin/env bash
# Hostile settings files: garbage lines, megabyte lines, binary bytes, duplicate sections,
# values that do not parse, a CR inside a line. The program starts and closes without trouble, takes the
# default wherever a value is unreadable, and at the close rewrites only the values of
# its own keys: every other byte of the file stays where it was.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME

# Starts in DIR (which has a memory file), closes at once; the settings file is rewritten.
start_and_close() {
  local dir="$1"
  start_tormel "$dir"
  PID=$TORMEL_PID
  wait_main_window "$PID"
  [ -z "$(windows_of "$PID" DIALOG)" ] || fail "the start shows a message box"
  close_with_ctrl_q "$PID" "$WINDOW"
}

start_display

log "garbage, megabyte lines, binary bytes and duplicate sections"
mib_of() { head -c $((1024 * 1024)) /dev/zero | tr '\0' "$1"; }
# Prints the settings file; "written" gives it as the close must leave it.
hostile_settings() {
  local written="${1:-}"
  printf '\xef\xbb\xbfgarbage before any section\r\n[MainWindow]\r\n'
  if [ -n "$written" ]; then
    printf 'Top=0\r\nLeft=0\r\nWidth=400\r\nHeight=300\r\n' # unreadable ones at their defaults
  else
    # shellcheck disable=SC2016 # "$12C" is a hexadecimal value
    printf 'Top=12px\r\nLeft=\x00\xff\r\nWidth=0x190\r\nHeight=$12C\r\n'
  fi
  printf 'Junk='
  mib_of j
  printf '\r\n'
  mib_of z
  printf '\r\n[InputBox]\r\n'
  if [ -n "$written" ]; then printf 'Height=61\r\n'; else printf 'Height=\x81\x40\r\n'; fi
  printf '\x01\x02\x03\xfe\x7f binary line\r\n[Font1]\r\n'
  # A CR that ends no line (a damaged file) ends the value; the close rewrites the line.
  if [ -n "$written" ]; then printf 'Name=IPAGothic\r\n'; else printf 'Name=IPAGothic\rdamaged\r\n'; fi
  if [ -n "$written" ]; then printf 'Size=14\r\nStyle=17\r\n'; else printf 'Size=1e3\r\nStyle=0x11\r\n'; fi
  printf '[Font1]\r\nName=Second\r\nSize=99\r\n[Font2]\r\nName='
  # A face name takes effect, and is written back, as its first 31 bytes.
  if [ -n "$written" ]; then printf '%s' "$(mib_of N | head -c 31)"; else mib_of N; fi
  if [ -n "$written" ]; then printf '\r\nSize=9\r\nStyle=255\r\n'; else printf '\r\nSize=9\r\nStyle=-1\r\n'; fi
  printf '[MainWindow]\r\nTop=dup\r\n'
  if [ -n "$written" ]; then
    printf '\r\n[Options]\r\nIgnoreCase=1\r\nIgnoreWidth=1\r\nKanaAlike=0\r\nRomaji=0\r\nWordWrap=0\r\n'
  fi
}
dir="$(new_program_folder)"
: >"$dir/app/tormel.tmt"
hostile_settings >"$dir/app/tormel.ini"
hostile_settings written >"$e2e_tmp/expected.ini"
start_and_close "$dir"
expect_same_bytes "$dir/app/tormel.ini" "$e2e_tmp/expected.ini"

log "nothing but binary bytes: every default, and the bytes kept in front"
dir="$(new_program_folder)"
: >"$dir/app/tormel.tmt"
for high in 0 1 2 3 4 5 6 7 8 9 a b c d e f; do
  # shellcheck disable=SC2059 # the format is the byte
  for low in 0 1 2 3 4 5 6 7 8 9 a b c d e f; do printf "\\x$high$low"; done
done >"$e2e_tmp/bytes"
for _ in $(seq 1 64); do cat "$e2e_tmp/bytes"; done >"$dir/app/tormel.ini"
# New lines end as the file's first line does: LF alone here.
{
  cat "$dir/app/tormel.ini"
  printf '\n\n'
  write_default_settings "$e2e_tmp/defaults.ini"
  tr -d '\r' <"$e2e_tmp/defaults.ini"
} >"$e2e_tmp/expected.ini"
start_and_close "$dir"
expect_same_bytes "$dir/app/tormel.ini" "$e2e_tmp/expected.ini"
log "passed"
