#!/usr/bin/env bash
# SIGKILL, which no program can answer: killed while it runs, the old files stay as they
# were (the typed note at most in the draft) and the next start runs; killed at any moment of
# the close, the memory file is the old one or the new one, always whole, and the next start
# runs and loads it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME

kill_and_reap() {
  kill -KILL "$1"
  wait_exit "$1"
}

# The input box's draft, saved a quiet second after typing: there or not, depending on how
# long the kill took to come, and then holding exactly the text typed. Removed, so the next
# start begins with an empty input box.
expect_draft_of() {
  local draft="$1/app/tormel.draft" text="$2"
  if [ -e "$draft" ]; then
    [ "$(cat "$draft")" = "$text" ] || fail "the draft holds \"$(cat "$draft")\", not \"$text\""
    log "the draft holds the note"
    rm "$draft"
  fi
}

start_display

# A journal of about 8 MB, so that writing it at the close takes a moment.
old_memory="$e2e_tmp/old.tmt"
for n in $(seq 1 4000); do printf '[2001/02/03 04:05:06]\r\nnote %04d %0200d\r\n\r\n' "$n" 0; done >"$e2e_tmp/block"
for _ in 1 2 3 4 5 6 7 8 9 10; do cat "$e2e_tmp/block"; done >"$old_memory"
old_settings="$e2e_tmp/old.ini"
printf '%s\r\n' '[MainWindow]' Top=40 Left=60 Width=360 Height=320 '' '[InputBox]' Height=90 '' \
  '[Font1]' Name=FixedSys Size=12 Style=0 '' '[Font2]' Name=FixedSys Size=16 Style=1 >"$old_settings"
dir="$(new_program_folder)"
cp "$old_memory" "$dir/app/tormel.tmt"
cp "$old_settings" "$dir/app/tormel.ini"

log "killed while running, with a note typed"
start_cleanly "$dir"
type_text "$MAIN" "never saved"
kill_and_reap "$PID"
expect_draft_of "$dir" "never saved"
expect_same_bytes "$dir/app/tormel.tmt" "$old_memory"
expect_same_bytes "$dir/app/tormel.ini" "$old_settings"
expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt

# Killed at several moments after the close request: before, during or after each save.
current="$e2e_tmp/current.tmt"
cp "$old_memory" "$current"
for delay in 0 0.005 0.01 0.02 0.05 0.2; do
  log "killed ${delay}s after the close request"
  start_cleanly "$dir"
  type_text "$MAIN" "note $delay"
  focus_window "$MAIN"
  xdotool key ctrl+q
  sleep "$delay"
  kill -KILL "$PID" 2>/dev/null || true
  wait_exit "$PID"
  expect_draft_of "$dir" "note $delay"
  if cmp -s "$dir/app/tormel.tmt" "$current"; then
    log "the memory file is the old one"
  else
    expect_entry_on_top "$dir/app/tormel.tmt" "note $delay" "$current"
    log "the memory file is the new one"
    cp "$dir/app/tormel.tmt" "$current"
  fi
  if ! cmp -s "$dir/app/tormel.ini" "$old_settings"; then
    [ "$(grep -c $'^[A-Za-z]*=-\\?[0-9A-Za-z]*\r$' "$dir/app/tormel.ini")" -eq 16 ] ||
      fail "the settings file is neither the old one nor a whole new one: $(od -c "$dir/app/tormel.ini")"
    cp "$dir/app/tormel.ini" "$old_settings"
  fi
  # A save cut short may leave its unfinished copy behind, never a changed file.
  leftovers=("$dir"/app/.tormel-*)
  [ ! -e "${leftovers[0]}" ] || log "left behind: ${leftovers[*]##*/}"
  rm -f "$dir"/app/.tormel-*
  expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt
done

log "the next start runs and loads the last memory file whole"
start_cleanly "$dir"
close_with_ctrl_q "$PID" "$MAIN"
expect_same_bytes "$dir/app/tormel.tmt" "$current"
log "passed"
