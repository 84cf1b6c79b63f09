#!/usr/bin/env bash
# The disk fills up during the close (a file-size limit, with SIGXFSZ ignored as a full disk
# sends none, or a small tmpfs filled up): the write failure is reported, the window stays
# open and the old files stay whole, or kept aside under a name the close tells; once there
# is room again, the next close saves everything.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME

# Starts the program in DIR with SIGXFSZ ignored; sets PID and MAIN.
start_ignoring_xfsz() {
  local dir="$1" ignored
  start_tormel_after 'trap "" XFSZ' "$dir/app" "$dir"
  PID=$TORMEL_PID
  wait_main_window "$PID"
  MAIN=$WINDOW
  # SigIgn is a hexadecimal mask; SIGXFSZ is signal 25.
  ignored="$(awk '/^SigIgn:/ { print $2 }' "/proc/$PID/status")"
  (((16#$ignored >> 24) & 1)) || fail "SIGXFSZ is not ignored by the program"
}

# Files may grow to BYTES from now on (the soft limit; the hard one stays unlimited).
limit_file_size() {
  prlimit --pid "$PID" --fsize="$1:unlimited"
}

start_display

old_settings="$e2e_tmp/old.ini"
printf '%s\r\n' '[MainWindow]' Top=40 Left=60 Width=360 Height=320 '' '[InputBox]' Height=90 '' \
  '[Font1]' Name=FixedSys Size=12 Style=0 '' '[Font2]' Name=FixedSys Size=16 Style=1 >"$old_settings"

log "the memory file does not fit"
old_memory="$e2e_tmp/old.tmt"
for n in $(seq 1 2000); do printf '[2001/02/03 04:05:06]\r\nnote %04d\r\n\r\n' "$n"; done >"$old_memory"
dir="$(new_program_folder)"
cp "$old_memory" "$dir/app/tormel.tmt"
cp "$old_settings" "$dir/app/tormel.ini"
start_ignoring_xfsz "$dir"
limit_file_size 16384
type_text "$MAIN" "full disk"
press "$MAIN" ctrl+q
log "the error report"
answer_message_box "$PID"
expect_window_still_open "$PID" "$MAIN"
expect_same_bytes "$dir/app/tormel.tmt" "$old_memory"
expect_same_bytes "$dir/app/tormel.ini" "$old_settings"
# The typed note is in the change log, in the state folder outside the journal's.
expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt
[ ! -e "$dir/home/.config/tormel.ini" ] || fail "settings written to the fallback"

log "room again: the next close saves"
limit_file_size unlimited
close_with_ctrl_q "$PID" "$MAIN"
expect_entry_on_top "$dir/app/tormel.tmt" "full disk" "$old_memory"
grep -q '^Width=' "$dir/app/tormel.ini" || fail "no settings written"
expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt

log "the disk fills up at the close after the journal was moved aside"
# The box holds only what precedes a NUL byte, so the close moves the journal aside before it
# writes; the write then finds the disk full. A tmpfs of its own is a real full disk; where
# nothing may be mounted, a file-size limit stands in for it.
dir="$(new_program_folder)"
{ printf 'before the NUL\r\n\0after it\r\n'; cat "$old_memory"; } >"$e2e_tmp/nul.tmt"
printf 'before the NUL\r\n' >"$e2e_tmp/before-nul.tmt"
small_disk=false
program_size="$(stat -c %s "$dir/app/tormel")"
if mount -t tmpfs -o size=$((program_size + 2 * 1024 * 1024)) tmpfs "$dir/app" 2>/dev/null; then
  small_disk=true
  at_exit "umount '$dir/app'"
  cp "$TORMEL_EXE" "$dir/app/tormel"
fi
cp "$e2e_tmp/nul.tmt" "$dir/app/tormel.tmt"
cp "$old_settings" "$dir/app/tormel.ini"
start_ignoring_xfsz "$dir"
type_text "$MAIN" "full disk"
if $small_disk; then
  log "a tmpfs, filled up"
  dd if=/dev/zero of="$dir/app/filler" bs=64k 2>/dev/null || true
else
  log "no tmpfs may be mounted here: a file-size limit instead"
  limit_file_size 16384
fi
press "$MAIN" ctrl+q
log "the journal's new name, then the error report"
answer_message_box "$PID"
answer_message_box "$PID"
expect_window_still_open "$PID" "$MAIN"
kept="$(cd "$dir/app" && ls tormel.tmt.*.bak)"
expect_same_bytes "$dir/app/$kept" "$e2e_tmp/nul.tmt"
[ ! -e "$dir/app/tormel.tmt" ] || fail "a part-written journal was left in place"

log "room again: the next close saves, and says nothing more"
rm -f "$dir/app/filler"
limit_file_size unlimited
press "$MAIN" ctrl+q
wait_exit_without_message "$PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
expect_entry_on_top "$dir/app/tormel.tmt" "full disk" "$e2e_tmp/before-nul.tmt"
expect_same_bytes "$dir/app/$kept" "$e2e_tmp/nul.tmt"
expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt "$kept"
if $small_disk; then umount "$dir/app"; fi

log "too little room for the journal while running: the note outlives a kill"
# A save of the whole journal needs room for a second copy; the change log in the state
# folder (another file system here) takes the note all the same.
dir="$(new_program_folder)"
big="$e2e_tmp/big.tmt"
{ yes $'[2001/02/03 04:05:06]\r\nan old note\r\n\r' || true; } | head -c $((12 << 20)) >"$big"
printf '\r\n\r\n' >>"$big"
program_size="$(stat -c %s "$dir/app/tormel")"
if mount -t tmpfs -o size=$((program_size + (16 << 20))) tmpfs "$dir/app" 2>/dev/null; then
  at_exit "umount '$dir/app' 2>/dev/null || true"
  cp "$TORMEL_EXE" "$dir/app/tormel"
  cp "$big" "$dir/app/tormel.tmt"
  cp "$old_settings" "$dir/app/tormel.ini"
  start_tormel "$dir"
  PID=$TORMEL_PID
  wait_main_window "$PID"
  MAIN=$WINDOW
  type_text "$MAIN" "kept with little room"
  press "$MAIN" ctrl+n
  log "the caption says the journal is not saved"
  wait_until "the caption to say 未保存" bash -c "xdotool getwindowname $MAIN | grep -q 未保存"
  kill -KILL "$PID"
  wait_exit "$PID"
  expect_same_bytes "$dir/app/tormel.tmt" "$big"
  log "room again: the next start has the note, and its close saves it"
  mount -o remount,size=$((program_size + (64 << 20))) "$dir/app"
  start_tormel "$dir"
  PID=$TORMEL_PID
  wait_main_window "$PID"
  MAIN=$WINDOW
  close_with_ctrl_q "$PID" "$MAIN"
  expect_entry_on_top "$dir/app/tormel.tmt" "kept with little room" "$big"
  umount "$dir/app"
else
  log "skipped: no tmpfs may be mounted here"
fi

log "the settings file does not fit, nor its fallback"
dir="$(new_program_folder)"
: >"$dir/app/tormel.tmt"
cp "$old_settings" "$dir/app/tormel.ini"
start_ignoring_xfsz "$dir"
limit_file_size 64
press "$MAIN" ctrl+q
log "the settings-file message, then the error report"
answer_message_box "$PID"
answer_message_box "$PID"
expect_window_still_open "$PID" "$MAIN"
[ ! -s "$dir/app/tormel.tmt" ] || fail "the memory file is no longer empty"
expect_same_bytes "$dir/app/tormel.ini" "$old_settings"
expect_folder_names "$dir/app" tormel tormel.ini tormel.tmt
# The fallback keeps the keys written before the first that did not fit, each whole.
fallback="$(cat "$dir/home/.config/tormel.ini"; printf x)"
[[ ${fallback%x} =~ ^'[MainWindow]'$'\r\n'(Top|Left|Width|Height)=-?[0-9]+$'\r\n'([A-Za-z]+=-?[0-9]+$'\r\n')*$ ]] ||
  fail "the settings fallback is not the keys before the failure: $(od -c "$dir/home/.config/tormel.ini")"

log "room again: the next close writes the settings"
limit_file_size unlimited
close_with_ctrl_q "$PID" "$MAIN"
grep -q '^Width=' "$dir/app/tormel.ini" || fail "no settings written"
[ ! -s "$dir/app/tormel.tmt" ] || fail "the memory file is no longer empty"
log "passed"
