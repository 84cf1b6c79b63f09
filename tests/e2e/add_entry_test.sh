#!/usr/bin/env bash
# `tormel --add TEXT` and `tormel --add -` as a table: a dated note on top of the journal,
# status 0 once it is on disk. Without a running copy it goes straight into the memory file,
# with or without a display; with one it goes through that copy, whose input box and selection
# stay as they were and whose memory box shows it. Nothing to add is status 2, more than a box
# takes is refused, and either leaves the journal as it was. A copy that starts while an --add
# holds the journal's lock waits for it and then runs, and an --add waits for a copy that is
# busy starting.
source "$(dirname "$0")/lib.sh"

start_display
write_old_files
dir="$(new_program_folder)"
memory="$dir/app/tormel.tmt"
inputs="$e2e_tmp/inputs"
mkdir "$inputs"
: >"$inputs/empty"
printf 'a\rb\nc\r\nd\xff\xfe end' >"$inputs/mixed"
printf 'from a pipe' >"$inputs/pipe"
head -c 100 /dev/zero | tr '\0' x >"$inputs/large"

# Runs `tormel ARG...` in the program's folder with standard input from INPUT, with the X
# display or without one (DISPLAY: yes or no), and extra environment ENV (a VAR=value, or -);
# sets ADD_STATUS. Usage: run_add DISPLAY INPUT ENV ARG...
run_add() {
  local display="$1" input="$2" env="$3"
  shift 3
  local -a environment=()
  [ "$env" = - ] || environment=("$env")
  ADD_STATUS=0
  (
    cd "$dir/app"
    [ "$display" = yes ] || unset DISPLAY
    HOME="$dir/home" XDG_RUNTIME_DIR="$(runtime_dir_of "$(id -u)")" \
      exec env "${environment[@]}" timeout -s KILL "$E2E_TIMEOUT" ./tormel "$@"
  ) >"$dir/stdout" 2>"$dir/stderr" <"$inputs/$input" || ADD_STATUS=$?
}

# One row with no copy running: the status, and the journal (the old one beforehand) with
# TEXT as the newest entry on top of it, or unchanged and one line on standard error when
# TEXT is "=". Usage: expect_add NAME DISPLAY INPUT ENV STATUS TEXT ARG...
expect_add() {
  local name="$1" display="$2" input="$3" env="$4" status="$5" text="$6"
  shift 6
  log "$name"
  cp "$OLD_MEMORY" "$memory"
  run_add "$display" "$input" "$env" "$@"
  [ "$ADD_STATUS" -eq "$status" ] || fail "$name: status $ADD_STATUS, expected $status; $(cat "$dir/stderr")"
  [ ! -s "$dir/stdout" ] || fail "$name printed: $(cat "$dir/stdout")"
  if [ "$text" = = ]; then
    expect_bytes "$memory" "$OLD_MEMORY"
    [ "$(wc -l <"$dir/stderr")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$dir/stderr")"
  else
    expect_memory_file "$memory" "$OLD_MEMORY" "$text"
    [ ! -s "$dir/stderr" ] || fail "$name wrote to stderr: $(cat "$dir/stderr")"
  fi
  [ -z "$(ls -A "$dir/app" | grep -v '^tormel\(\.tmt\)\?$')" ] || fail "$name left files: $(ls -A "$dir/app")"
}

small=TORMEL_TEST_BOX_CAPACITY=64
expect_add "a text, no display" no empty - 0 $'call back\r\nabout the invoice' --add $'call back\nabout the invoice'
expect_add "a text, with a display" yes empty - 0 "with a display" --add "with a display"
expect_add "a text that looks like an option" no empty - 0 "--help" --add --help
expect_add "Qt's options before it" no empty - 0 "styled" -style Fusion --add styled
expect_add "standard input: line breaks made CR LF, bytes kept" no mixed - 0 $'a\r\nb\r\nc\r\nd\xff\xfe end' --add -
expect_add "nothing to add: no text" no empty - 2 = --add
expect_add "nothing to add: an empty text" no empty - 2 = --add ""
expect_add "nothing to add: empty input" no empty - 2 = --add -
expect_add "a text larger than the box" no empty "$small" 1 = --add "$(cat "$inputs/large")"
expect_add "input larger than the box" no large "$small" 1 = --add -
expect_add "a journal that would outgrow the box" no empty "$small" 1 = --add "twenty-five bytes of note"

log "an unknown option without a display: the usual report, in the locale's language"
run_add no empty - --bogus
[ "$ADD_STATUS" -eq 1 ] || fail "--bogus: status $ADD_STATUS; $(cat "$dir/stderr")"
if [ "$LANG" = ja_JP.UTF-8 ]; then
  grep -q -- '--bogus というオプションはありません' "$dir/stderr" || fail "--bogus: $(cat "$dir/stderr")"
  if grep -qwE 'unknown|Try' "$dir/stderr"; then fail "--bogus under $LANG was reported in English"; fi
else
  grep -q -- 'unknown option --bogus' "$dir/stderr" || fail "--bogus: $(cat "$dir/stderr")"
fi
log "an answer that cannot be written is a failure"
(cd "$dir/app" && unset DISPLAY && exec ./tormel --version) >/dev/full 2>"$dir/stderr" && fail "--version >/dev/full: status 0"
[ -s "$dir/stderr" ] || fail "--version >/dev/full said nothing"

log "through a running copy: its input box and selection untouched, the note on disk at once"
cp "$OLD_MEMORY" "$memory"
start_tormel "$dir"
copy=$TORMEL_PID
wait_main_window "$copy"
main=$WINDOW
type_text "$main" "typed, half"
press "$main" shift+Left shift+Left shift+Left shift+Left
run_add no empty - --add "through the copy"
[ "$ADD_STATUS" -eq 0 ] || fail "--add through the copy: status $ADD_STATUS; $(cat "$dir/stderr")"
[ ! -s "$dir/stderr" ] || fail "--add through the copy wrote to stderr: $(cat "$dir/stderr")"
expect_memory_file "$memory" "$OLD_MEMORY" "through the copy"
run_add yes pipe - --add -
[ "$ADD_STATUS" -eq 0 ] || fail "--add - through the copy: status $ADD_STATUS; $(cat "$dir/stderr")"
expect_memory_file "$memory" "$OLD_MEMORY" "from a pipe" "through the copy"
if window_title "$main" | grep -q 未保存; then fail "caption after the handed notes: $(window_title "$main")"; fi
run_add no empty - --add ""
[ "$ADD_STATUS" -eq 2 ] || fail "an empty --add through the copy: status $ADD_STATUS"
# The selection "half" is still there: typing replaces it.
type_text "$main" "X"
close_with_ctrl_q "$copy" "$main"
expect_memory_file "$memory" "$OLD_MEMORY" "typed, X" "from a pipe" "through the copy"

# A copy started while something holds the journal's lock waits and then runs; an --add then
# goes through it. Usage: expect_start_waits NAME HOLDER-PID
expect_start_waits() {
  local name="$1" holder="$2"
  start_tormel "$dir"
  local copy=$TORMEL_PID
  sleep 1
  running "$holder" || fail "$name: the lock's holder ended too soon for the row to mean anything"
  running "$copy" || fail "$name: the copy ended while the lock was held: $(cat "$dir/stderr")"
  [ -z "$(windows_of "$copy" NORMAL)" ] || fail "$name: a window while another held the journal's lock"
  wait_main_window "$copy"
  wait_exit "$holder"
  close_with_ctrl_q "$copy" "$WINDOW"
}

# A save's new copy is in the folder until its rename.
saving_in() { ls -A "$1" | grep -q '^\.tormel-'; }

log "a copy starting while an --add holds the journal's lock (its save held up)"
if strace -qq -o /dev/null true 2>/dev/null; then
  cp "$OLD_MEMORY" "$memory"
  (
    cd "$dir/app"
    unset DISPLAY
    HOME="$dir/home" XDG_RUNTIME_DIR="$(runtime_dir_of "$(id -u)")" exec strace -f -qq -o /dev/null \
      -e trace=rename,renameat,renameat2 -e inject=rename,renameat,renameat2:delay_enter=3000000 \
      ./tormel --add "while the copy starts"
  ) 2>"$e2e_tmp/held.err" &
  held=$!
  e2e_pids+=("$held")
  wait_until "the --add to hold its save" saving_in "$dir/app"
  expect_start_waits "an --add's save" "$held"
  [ "$EXIT_STATUS" -eq 0 ] || fail "the held --add: status $EXIT_STATUS; $(cat "$e2e_tmp/held.err")"
  expect_memory_file "$memory" "$OLD_MEMORY" "while the copy starts"
else
  log "no strace that may trace here: the row with an --add's own save is left out"
fi

log "a copy and an --add while another process holds the journal's lock for two seconds"
cp "$OLD_MEMORY" "$memory"
flock "$dir/app" sleep 2 &
holder=$!
e2e_pids+=("$holder")
sleep 0.3
run_add no empty - --add "after the lock"
[ "$ADD_STATUS" -eq 0 ] || fail "--add behind a held lock: status $ADD_STATUS; $(cat "$dir/stderr")"
expect_memory_file "$memory" "$OLD_MEMORY" "after the lock"
# A holder by this program's name may be an --add filing a note: the start waits for it. (The
# lock of any other program is no copy's and keeps no start waiting: fault_surroundings_test.sh.)
cp "$(command -v flock)" "$e2e_tmp/tormel"
"$e2e_tmp/tormel" "$dir/app" sleep 2 &
holder=$!
e2e_pids+=("$holder")
sleep 0.3
expect_start_waits "a lock held by a process of this program's name" "$holder"
log "passed"
