#!/usr/bin/env bash
# A second start while a copy runs: it ends at once with status 0 and prints nothing; the
# running copy comes to the front (restored from minimised, active) and takes the second
# start's file in as a dropped one: what its input box held becomes a memory entry, then
# the file fills the input box. A running copy that is stopped holds the second start up a
# few seconds at most: it then says the file was not handed over (standard error, a message
# box, status 1), and the copy, running again, does not take it in behind its back. Another
# user cannot hand a file over.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"

start_display
dir="$(new_program_folder)"
memory="$dir/app/tormel.tmt"
: >"$memory"
files="$e2e_tmp/files"
mkdir "$files"
printf 'handed\nover' >"$files/handed.txt"
printf 'while stopped' >"$files/stopped.txt"

# Starts a second copy from FILES with a relative file name and waits for it to end (at most
# SECONDS); sets SECOND_STATUS and SECOND_MS, the time it took. Usage: second_start SECONDS NAME
second_start() {
  local limit="$1" name="$2" began
  began=$(date +%s%N)
  SECOND_STATUS=0
  (
    cd "$files"
    HOME="$dir/home" XDG_RUNTIME_DIR="$(runtime_dir_of "$(id -u)")" \
      exec timeout -s KILL "$limit" "$dir/app/tormel" "$name"
  ) >"$e2e_tmp/second.out" 2>"$e2e_tmp/second.err" </dev/null || SECOND_STATUS=$?
  SECOND_MS=$((($(date +%s%N) - began) / 1000000))
  log "the second start took $SECOND_MS ms"
  [ "$SECOND_STATUS" -eq 0 ] || fail "the second start ended with status $SECOND_STATUS"
  if [ -s "$e2e_tmp/second.out" ] || [ -s "$e2e_tmp/second.err" ]; then
    fail "the second start printed: $(cat "$e2e_tmp/second.out" "$e2e_tmp/second.err")"
  fi
}

minimised() {
  xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN && not window_visible "$1"
}

shown_and_active() {
  window_visible "$1" && not minimised "$1" && window_active "$1"
}

# A handed-over file is taken in together with the coming to the front, so once a minimised
# window is back, the file is in its input box.
minimise() {
  xdotool windowminimize "$1"
  wait_until "the window to be minimised" minimised "$1"
}

log "the first copy, minimised, with typed text in its input box"
start_tormel "$dir"
first=$TORMEL_PID
wait_main_window "$first"
main=$WINDOW
type_text "$main" "typed before"
minimise "$main"

log "a second start with a file"
second_start 10 handed.txt
wait_until "the first window to come to the front" shown_and_active "$main"
close_with_ctrl_q "$first" "$main"
expect_memory_file "$memory" /dev/null $'handed\r\nover' "typed before"
cp "$memory" "$e2e_tmp/before-stop.tmt"

log "a second start while the first copy is stopped"
start_tormel "$dir"
first=$TORMEL_PID
wait_main_window "$first"
main=$WINDOW
kill -STOP "$first"
began=$(date +%s%N)
(
  cd "$files"
  HOME="$dir/home" XDG_RUNTIME_DIR="$(runtime_dir_of "$(id -u)")" exec "$dir/app/tormel" stopped.txt
) >"$e2e_tmp/second.out" 2>"$e2e_tmp/second.err" </dev/null &
second=$!
e2e_pids+=("$second")
answer_message_box "$second"
log "the second start gave up after $((($(date +%s%N) - began) / 1000000)) ms"
wait_exit "$second"
[ "$EXIT_STATUS" -eq 1 ] || fail "the second start ended with status $EXIT_STATUS"
grep -qF "応答しません" "$e2e_tmp/second.err" && grep -qF "$files/stopped.txt" "$e2e_tmp/second.err" ||
  fail "the second start said: $(cat "$e2e_tmp/second.err")"
kill -CONT "$first"
# Typed after the copy runs again, so that the request it finds waiting was read before.
type_text "$main" "after"
close_with_ctrl_q "$first" "$main"
expect_memory_file "$memory" "$e2e_tmp/before-stop.tmt" "after"

if [ "$(id -u)" -eq 0 ]; then
  log "another user's request is refused: root passes the folder's permissions, not the peer check"
  theirs="$(new_program_folder nobody)"
  : >"$theirs/app/tormel.tmt"
  hand_to_program_user "$theirs/app/tormel.tmt"
  printf 'from a stranger' >"$files/stranger.txt"
  printf 'mine' >"$files/mine.txt"
  start_tormel "$theirs"
  first=$TORMEL_PID
  wait_main_window "$first"
  main=$WINDOW
  socket="$(runtime_dir_of "$NOBODY")/tormel.socket"
  wait_until "the running copy's socket" test -S "$socket"
  minimise "$main"
  python3 - "$socket" "$files/stranger.txt" <<'PY' || fail "the stranger's request could not be sent"
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
try:
    s.sendall(sys.argv[2].encode() + b"\0")
except (BrokenPipeError, ConnectionResetError):
    pass  # refused before it was all sent
s.close()
PY
  # The owner's own request, which comes later, is taken in; the stranger's is not.
  status=0
  run_tormel "$theirs" "$files/mine.txt" || status=$?
  [ "$status" -eq 0 ] || fail "the owner's second start ended with status $status"
  wait_until "the first window to come to the front" shown_and_active "$main"
  close_with_ctrl_q "$first" "$main"
  expect_memory_file "$theirs/app/tormel.tmt" /dev/null mine
else
  log "skipped another user's request: switching users needs root"
fi
log "passed"
