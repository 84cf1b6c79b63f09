#!/usr/bin/env bash
# Without a runtime folder the instance lock lives in /tmp/tormel-<uid>, a name anyone can
# take first. A symbolic link or someone else's folder there is refused and never followed
# or written through: the program still starts, and only the lock on its journal's folder
# keeps a second copy of the same journal out. Run as the unprivileged user, so that root
# can prepare the folder as "someone else".
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME

require_root "preparing another user's folder needs root"

readonly FALLBACK="/tmp/tormel-$NOBODY"
# Qt's own stand-in for a missing runtime folder; removed afterwards if this test made it.
readonly QT_RUNTIME=/tmp/runtime-nobody
# shellcheck disable=SC2016 # expanded when the script exits
[ -e "$QT_RUNTIME" ] || at_exit 'rm -rf "$QT_RUNTIME"'
# shellcheck disable=SC2016
at_exit 'rm -rf "$FALLBACK"'
if [ -e "$FALLBACK" ] || [ -L "$FALLBACK" ]; then
  log "removing $FALLBACK left from an earlier run"
  rm -rf "$FALLBACK"
fi

# Starts a copy without XDG_RUNTIME_DIR; sets PID.
start_without_runtime_dir() {
  start_tormel_after 'unset XDG_RUNTIME_DIR' "$dir/app" "$dir"
  PID=$TORMEL_PID
}

# The first copy runs without the per-user lock; a second on the same journal still ends at
# once, kept out by the journal's own lock.
expect_only_the_journal_lock() {
  local first
  start_without_runtime_dir
  first=$PID
  wait_main_window "$first"
  start_without_runtime_dir
  wait_exit "$PID"
  [ "$EXIT_STATUS" -eq 0 ] || fail "the second copy ended with status $EXIT_STATUS"
  kill -KILL "$first"
  wait_exit "$first"
}

start_display
dir="$(new_program_folder nobody)"
: >"$dir/app/tormel.tmt"
chown "$NOBODY:$NOBODY" "$dir/app/tormel.tmt"

log "no folder yet: the first copy makes it, private, and a second copy ends at once"
start_without_runtime_dir
first=$PID
wait_main_window "$first"
{ [ -d "$FALLBACK" ] && [ ! -L "$FALLBACK" ] && [ "$(stat -c '%U %a' "$FALLBACK")" = "nobody 700" ]; } ||
  fail "the lock folder is $(ls -ld "$FALLBACK")"
[ -f "$FALLBACK/EX_Mutex" ] || fail "no lock file in $FALLBACK"
start_without_runtime_dir
wait_exit "$PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "the second copy ended with status $EXIT_STATUS"
kill -KILL "$first"
wait_exit "$first"
rm -rf "$FALLBACK"

log "a symbolic link in its place, to a folder that would pass as private"
bait="$e2e_tmp/bait"
mkdir -m 700 "$bait"
chown "$NOBODY:$NOBODY" "$bait"
ln -s "$bait" "$FALLBACK"
expect_only_the_journal_lock
{ [ -L "$FALLBACK" ] && [ "$(readlink "$FALLBACK")" = "$bait" ]; } || fail "the link was changed"
[ -z "$(ls -A "$bait")" ] || fail "files made through the link: $(ls -A "$bait")"
rm "$FALLBACK"

log "a folder of another owner, open to all, in its place"
mkdir -m 777 "$FALLBACK"
chmod 777 "$FALLBACK" # whatever the umask
expect_only_the_journal_lock
[ "$(stat -c '%U %a' "$FALLBACK")" = "root 777" ] || fail "the folder became $(stat -c '%U %a' "$FALLBACK")"
[ -z "$(ls -A "$FALLBACK")" ] || fail "files made in another user's folder: $(ls -A "$FALLBACK")"
[ ! -s "$dir/app/tormel.tmt" ] || fail "the memory file changed"
log "passed"
