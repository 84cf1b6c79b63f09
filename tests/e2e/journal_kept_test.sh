#!/usr/bin/env bash
# What was captured survives every end that skips the close: SIGKILL at random moments while
# notes are added and while typing into the memory box, typed text never appended, a save that
# fails while running, and the X server itself going away. After a kill, the next start
# replays the change log and its close writes the journal: then every note and every typed
# character older than about two seconds is in it, exactly once.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME
require_tools python3

# Seconds within which a change is on disk: a quiet second, then the log's append.
readonly SAVED_WITHIN=2
readonly ENTRY_ROUNDS=5 ENTRIES_PER_ROUND=10

# Fails unless the memory file FILE is, byte for byte, entries for some newest part of the
# texts listed in TEXTS (one a line, oldest first, each with the moment it was appended, as
# "SECONDS TEXT") on top of BASE: in order, each whole, and at least every one appended
# SAVED_WITHIN seconds or more before KILLED_AT. On top of them at most one entry may hold the
# input box's draft, filed by the close after the restart: a part of DRAFT or of a note the
# journal does not hold. Prints how many it holds and how many it had to.
check_journal() {
  python3 - "$@" "$SAVED_WITHIN" <<'EOF'
import re, sys
file, base, texts, killed_at, draft, within = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4]), sys.argv[5].encode(), float(sys.argv[6])
content = open(file, 'rb').read()
lines = [line.rstrip('\n').split(' ', 1) for line in open(texts)]
appended = [text.encode() for _, text in lines]
# The input box's draft, filed by the close after the restart: a part of what was being typed
# when the kill came, the newest note (not yet filed when the kill came) or the text after it.
top = re.match(rb'\[[^\]\r\n]+\]\r\n(.*?)\r\n\r\n', content, re.S)
draft_entry = None
if top and top.group(1) and (draft.startswith(top.group(1)) or any(text.startswith(top.group(1)) for text in appended)):
    draft_entry = top.group(1)
    content = content[top.end():]
older = open(base, 'rb').read()
required = sum(1 for at, _ in lines if float(at) <= killed_at - within)
# The entries kept are the oldest of the round: whatever was lost was the newest, never one in between.
for held in range(len(appended), -1, -1):
    pattern = b''.join(rb'\[[^\]\r\n]+\]\r\n' + re.escape(text) + rb'\r\n\r\n' for text in appended[:held][::-1])
    match = re.match(pattern, content)
    if match and content[match.end():] == older:
        break
else:
    sys.exit(f'the memory file is no whole version: it starts {content[:120]!r}')
if draft_entry and not draft.startswith(draft_entry) and not any(text.startswith(draft_entry) for text in appended[held:]):
    sys.exit(f'the draft {draft_entry!r} is a note the journal holds already: filed twice')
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
  rm -f "$dir"/app/.tormel-*
  start_cleanly "$dir"
  close_with_ctrl_q "$PID" "$MAIN"
  [ -z "$(state_log_of "$dir")" ] || fail "round $round: the change log outlived the close: $(od -c "$(state_log_of "$dir")" | head -20)"
  kept="$(check_journal "$dir/app/tormel.tmt" "$base" "$texts" "$killed_at" "never appended")" || fail "round $round"
  read -r held required <<<"$kept"
  log "round $round: $held of $count entries kept, $required required"
done

log "SIGKILL at a random moment while typing into the memory box"
readonly KEY_DELAY_MS=50
cp "$dir/app/tormel.tmt" "$base"
start_cleanly "$dir"
press "$MAIN" F6 ctrl+Home
typed="typed into the memory box, key by key, for a while $RANDOM "
typing_since="$EPOCHREALTIME"
xdotool type --delay "$KEY_DELAY_MS" "$typed" &
typing=$!
sleep "$((2 + RANDOM % 3)).$((RANDOM % 10))"
killed_at="$EPOCHREALTIME"
kill -KILL "$PID"
wait_exit "$PID"
wait "$typing" 2>/dev/null || true
start_cleanly "$dir"
close_with_ctrl_q "$PID" "$MAIN"
python3 - "$dir/app/tormel.tmt" "$base" "$typed" "$typing_since" "$killed_at" "$SAVED_WITHIN" "$KEY_DELAY_MS" <<'EOF2' || fail "the memory box's typing"
import sys
content, base = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
typed, since, killed, within, delay = sys.argv[3].encode(), float(sys.argv[4]), float(sys.argv[5]), float(sys.argv[6]), float(sys.argv[7]) / 1000
if not content.endswith(base):
    sys.exit(f'the journal lost its old text: it starts {content[:120]!r}')
top = content[:len(content) - len(base)]
if not typed.startswith(top):
    sys.exit(f'the typing is not once, in order: {top!r}')
# xdotool's keys come at most one a delay apart; half that pace is what is asked for.
required = max(0, int((killed - within - since) / (2 * delay)))
if len(top) < required:
    sys.exit(f'only {len(top)} of the {required} keys typed long enough before the kill are kept')
print(f'{len(top)} keys kept, {required} required')
EOF2

log "typed text never appended comes back in the input box"
start_cleanly "$dir"
cp "$dir/app/tormel.tmt" "$base"
xdotool type --delay 10 "draft only"
sleep $((SAVED_WITHIN + 1))
kill -KILL "$PID"
wait_exit "$PID"
[ "$(draft_of "$dir")" = "draft only" ] || fail "the draft holds \"$(draft_of "$dir")\""
start_cleanly "$dir"
close_with_ctrl_q "$PID" "$MAIN"
expect_entry_on_top "$dir/app/tormel.tmt" "draft only" "$base"
[ -z "$(state_log_of "$dir")" ] || fail "the draft outlived the close"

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
[ "$(draft_of "$ro")" = "" ] || fail "the note filed while read-only is not in the log as filed"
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
