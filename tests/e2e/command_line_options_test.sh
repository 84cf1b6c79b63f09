#!/usr/bin/env bash
# The command line as a table: --help and --version answer on the terminal and end with
# status 0, without a display, without a window and without taking the lock, in the one
# language of the locale; Qt's own options are Qt's; "--"
# ends the options; the first argument that is not empty names the file loaded into the
# input box, which the close turns into the newest memory entry.
source "$(dirname "$0")/lib.sh"

start_display
dir="$(new_program_folder)"
memory="$dir/app/tormel.tmt"
lock="$(runtime_dir_of "$(id -u)")/EX_Mutex"
files="$e2e_tmp/files"
mkdir "$files"
printf 'a file named --help' >"$files/--help"
printf 'file.txt' >"$files/file.txt"
printf 'first of two' >"$files/a.txt"
printf 'second of two' >"$files/b.txt"

# A start that answers on the terminal under LANG=LOCALE with no display at all (Qt, asked
# for xcb, would abort there): its first line matches PATTERN, status 0, nothing on stderr,
# every line in the locale's language, and neither the lock nor a memory file was made.
# Usage: expect_answer LOCALE PATTERN ARG...
expect_answer() {
  local locale="$1" pattern="$2" status=0
  shift 2
  log "LANG=$locale tormel $*, no display"
  (
    unset DISPLAY WAYLAND_DISPLAY
    LANG="$locale" run_tormel "$dir" "$@"
  ) || status=$?
  [ "$status" -eq 0 ] || fail "tormel $*: status $status; $(cat "$dir/stderr")"
  [[ "$(head -n 1 "$dir/stdout")" =~ $pattern ]] || fail "tormel $* printed: $(cat "$dir/stdout")"
  [ ! -s "$dir/stderr" ] || fail "tormel $* wrote to stderr: $(cat "$dir/stderr")"
  if [ "$locale" = C ]; then
    if LC_ALL=C grep -n '[^ -~]' "$dir/stdout"; then fail "tormel $* under LANG=C printed more than English"; fi
  else
    if grep -nwE 'Usage|Options|show|help and|version and' "$dir/stdout"; then fail "tormel $* under LANG=$locale printed English"; fi
  fi
  [ ! -e "$lock" ] || fail "tormel $* took the lock"
  [ ! -e "$memory" ] || fail "tormel $* made a memory file"
}

# A start that opens the window: the input box holds TEXT (none when empty), which the close
# makes the only memory entry. A report (a file that is not there) would come before the
# window and hold it back. Usage: expect_loaded TEXT ARG...
expect_loaded() {
  local text="$1"
  shift
  log "tormel ${*@Q}"
  : >"$memory"
  start_tormel_in "$files" "$dir" "$@"
  local pid=$TORMEL_PID
  wait_main_window "$pid"
  close_with_ctrl_q "$pid" "$WINDOW"
  if [ -n "$text" ]; then
    expect_memory_file "$memory" /dev/null "$text"
  else
    expect_bytes "$memory" /dev/null
  fi
}

# The version as the about box shows it: major.minor, the minor in two digits.
expect_answer C '^Usage: tormel \[' --help
expect_answer C '^Usage: tormel \[' -h
expect_answer C '^Usage: tormel \[' -platform xcb --help file.txt
expect_answer C '^tormel [0-9]+\.[0-9]{2}$' --version
expect_answer ja_JP.UTF-8 '^使い方: tormel \[' --help
expect_answer ja_JP.UTF-8 '^使い方: tormel \[' -h
expect_answer ja_JP.UTF-8 '^tormel [0-9]+\.[0-9]{2}$' -v

log "a wrong option is reported, with a status that says so"
status=0
run_tormel "$dir" --no-such-option || status=$?
[ "$status" -ne 0 ] || fail "a wrong option ended with status 0"
grep -q -- no-such-option "$dir/stderr" || fail "a wrong option was not reported: $(cat "$dir/stderr")"
[ ! -e "$lock" ] || fail "a wrong option took the lock"

expect_loaded "a file named --help" -- --help
expect_loaded "" ""
expect_loaded "first of two" "" a.txt
expect_loaded "file.txt" -style Fusion file.txt
expect_loaded "first of two" a.txt b.txt
log "passed"
