#!/usr/bin/env bash
# What was captured survives every end that skips the close: SIGKILL at random moments while
# notes are added, typed text never appended, a save that fails while running, and the X
# server itself going away.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME
require_tools python3

# Seconds within which a change is on disk: a quiet second, then the save itself.
readonly SAVED_WITHIN=2
readonly ENTRY_ROUNDS=5 ENTRIES_PER_ROUND=10

# Fails unless the memory file FILE is, byte for byte, entries for some newest part of the
# texts listed in TEXTS (one a line, oldest first, each with the moment it was appended, as
# "SECONDS TEXT") on top of BASE: in order, each whole, and at least every one appended
# SAVED_WITHIN seconds or more before KILLED_AT. Prints how many it holds and how many it had to.
check_journal() {
  python3 - "$@" "$SAVED_WITHIN" <<'EOF'
import re, sys
file, base, texts, killed_at, within = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5])
content = open(file, 'rb').read()
older = open(base, 'rb').read()
lines = [line.rstrip('\n').split(' ', 1) for line in open(texts)]
appended = [text.encode() for _, text in lines]
required = sum(1 for at, _ in lines if float(at) <= killed_at - within)
# The entries kept are the oldest of the round: whatever was lost was the newest, never one in between.
for held in range(len(appended), -1, -1):
    pattern = b''.join(rb'\[[^\]\r\n]+\]\r\n' + re.escape(text) + rb'\r\n\r\n' for text in appended[:held][::-1])
    match = re.match(pattern, content)
    if match and content[match.end():] == older:
        break
else:
    sys.exit(f'the memory file is no whole version: it starts {content[:120]!r}')
if held < required:
    sys.exit(f'only {held} of the {required} entries appended long enough before the kill are kept')
print(held, required)
EOF
}

title_is() { [ "$(window_title "$MAIN")" = "$1" ]; }

start_display

old_memory="$e2e_tmp/old.tmt"
for n in $(seq 1 20000); do printf '[2001/02/03 04:05:06]\r\nold note %05d %0100d\r\n\r\n' "$n" 0; done >"$old_memory"
dir="$(new_program_folder)"
cp "$old_memory" "$dir/app/tormel.tmt"

log "SIGKILL at random moments while notes are added ($ENTRY_ROUNDS rounds of about $ENTRIES_PER_ROUND)"
seed_random
base="$e2e_tmp/base.tmt"
for round in $(seq 1 "$ENTRY_ROUNDS"); do
  cp "$dir/app/tormel.tmt" "$base"
  texts="$e2e_tmp/texts"
  : >"$texts"
  start_cleanly "$dir"
  count=$((ENTRIES_PER_ROUND - 3 + RANDOM % 7))
  for n in $(seq 1 "$count"); do
    text="round $round note $n"
    xdotool type --delay 10 "$text"
    xdotool key ctrl+n
    echo "$EPOCHREALTIME $text" >>"$texts"
    sleep "0.$((RANDOM % 8))"
  done
  # The kill lands anywhere: in the quiet period, during a save, or while the next note is typed.
  xdotool type --delay 30 "never appended" &
  typing=$!
  sleep "$((RANDOM % 3)).$((RANDOM % 10))"
  killed_at="$EPOCHREALTIME"
  kill -KILL "$PID"
  wait_exit "$PID"
  wait "$typing" 2>/dev/null || true
  kept="$(check_journal "$dir/app/tormel.tmt" "$base" "$texts" "$killed_at")" || fail "round $round"
  read -r held required <<<"$kept"
  log "round $round: $held of $count entries kept, $required required"
  # This test is about the memory file; the draft has its own below.
  rm -f "$dir/app/tormel.draft" "$dir"/app/.tormel-*
done

log "typed text never appended comes back in the input box"
start_cleanly "$dir"
cp "$dir/app/tormel.tmt" "$base"
xdotool type --delay 10 "draft only"
sleep $((SAVED_WITHIN + 1))
kill -KILL "$PID"
wait_exit "$PID"
printf 'draft only' >"$e2e_tmp/draft"
expect_bytes "$dir/app/tormel.draft" "$e2e_tmp/draft"
start_cleanly "$dir"
close_with_ctrl_q "$PID" "$MAIN"
expect_entry_on_top "$dir/app/tormel.tmt" "draft only" "$base"
[ ! -e "$dir/app/tormel.draft" ] || fail "the draft outlived the close"

log "with a command-line file, the draft becomes an entry first"
cp "$dir/app/tormel.tmt" "$base"
start_cleanly "$dir"
xdotool type --delay 10 "draft first"
sleep $((SAVED_WITHIN + 1))
kill -KILL "$PID"
wait_exit "$PID"
printf 'from the file' >"$dir/note.txt"
start_cleanly "$dir" "$dir/note.txt"
close_with_ctrl_q "$PID" "$MAIN"
expect_memory_file "$dir/app/tormel.tmt" "$base" "from the file" "draft first"

log "a running save that fails: no dialog, the caption says so, then recovers"
ro="$(new_program_folder "$(permission_bound_owner)")"
cp "$old_memory" "$ro/app/tormel.tmt"
give_to_owner_of "$ro" "$ro/app/tormel.tmt"
start_cleanly "$ro"
wait_until "the plain title" title_is トルメリ
chmod 555 "$ro/app"
xdotool type --delay 10 "while read-only"
xdotool key ctrl+n
wait_until "the unsaved caption" title_is "トルメリ  [未保存]"
[ -z "$(windows_of "$PID" DIALOG)" ] || fail "a failing running save shows a dialog"
cmp -s "$ro/app/tormel.tmt" "$old_memory" || fail "the memory file changed in a read-only folder"
chmod 755 "$ro/app"
xdotool type --delay 10 "room again"
xdotool key ctrl+n
wait_until "the plain caption again" title_is トルメリ
expect_memory_file "$ro/app/tormel.tmt" "$old_memory" "room again" "while read-only"
close_with_ctrl_q "$PID" "$MAIN"

log "the X server killed right after Ctrl+N: the entry is on disk"
cp "$dir/app/tormel.tmt" "$base"
start_cleanly "$dir"
xdotool type --delay 10 "before the display went"
xdotool key ctrl+n
kill -KILL "${e2e_pids[0]}" # Xvfb, started first
wait_exit "$PID"
grep -q 'X11 connection broke' "$dir/stderr" || log "no word from Qt about the display: $(tail -3 "$dir/stderr")"
expect_entry_on_top "$dir/app/tormel.tmt" "before the display went" "$base"
log "passed"
