#!/usr/bin/env bash
# Hostile surroundings: nobody else's file is overwritten and nothing the user typed is lost
# when the close's fallback lands on a foreign tormel.tmt, when a draft holds NUL bytes, when
# the settings ask for an input box taller than the window, or when a second start hands a
# file over while the first copy still shows its start-up report, or when a second copy on
# the same journal was given another runtime folder. A second start never ends silently with
# its file gone: it waits for the running copy through a close's message and is refused aloud
# (standard error, a message box, status 1) when the copy closes, when it does not answer, when
# another user took the journal's socket name first, when it runs in a network namespace of its
# own, and when its current folder is gone; a foreign lock on the journal's folder and a folder
# that cannot be read (mode 0300) or was replaced while a copy ran neither shut the user out
# nor let a second copy in.
# The network-namespace row needs root (unshare -n): a namespace of its own, nothing global.
# Stray Ctrl keys (the zoom habit, Ctrl with a digit or a sign) pressed over a selection type
# nothing.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME

# The value of KEY in SECTION of the settings file FILE.
setting_of() {
  awk -F= -v section="[$2]" -v key="$3" '{ sub(/\r$/, "") } /^\[/ { in_section = $0 == section }
    in_section && $1 == key { print $2 }' "$1"
}

# Starts a second copy in the background from the folder CWD of the program folder DIR, with
# RUNTIME as its runtime folder, after the shell code SETUP (as start_tormel_after) and under
# the command in the array SECOND_LAUNCH (usually empty); sets SECOND.
# Usage: start_second DIR CWD RUNTIME SETUP [ARG...]
SECOND_LAUNCH=()
start_second() {
  local dir="$1" cwd="$2" runtime="$3" setup="$4"
  shift 4
  local -a prefix
  read -r -a prefix <<<"$(program_command "$dir")"
  (
    cd "$cwd" || exit 1
    export HOME="$dir/home" XDG_RUNTIME_DIR="$runtime"
    eval "$setup"
    exec "${SECOND_LAUNCH[@]}" "${prefix[@]}" "$dir/app/tormel" "$@"
  ) >"$dir/second.out" 2>"$dir/second.err" </dev/null &
  SECOND=$!
  e2e_pids+=("$SECOND")
}

# Whether some process holds a lock on FILE (/proc/locks names it major:minor:inode, the
# device's numbers in hexadecimal).
locked() {
  local id
  id="$(printf '%02x:%02x:%s' "$(stat -c %Hd "$1")" "$(stat -c %Ld "$1")" "$(stat -c %i "$1")")" || return 1
  grep -q " $id " /proc/locks
}

# A runtime folder other than the one the first copy was given, of DIR's owner.
other_runtime_of() {
  local other
  other="$(mktemp -d "$e2e_tmp/runtime-other.XXXXXX")"
  give_to_owner_of "$1" "$other"
  echo "$other"
}

# The second start ends silently with status 0: its request was taken.
expect_second_taken() {
  wait_exit "$SECOND"
  [ "$EXIT_STATUS" -eq 0 ] || fail "the second start ended with status $EXIT_STATUS: $(head -c 300 "$dir/second.err")"
  [ ! -s "$dir/second.err" ] || fail "the second start printed: $(head -c 300 "$dir/second.err")"
}

# The second start says on standard error why (TEXT, and the file FILE) and in a message box,
# and ends with status 1 once the box is answered.
expect_second_refused() {
  local text="$1" file="$2"
  answer_message_box "$SECOND"
  wait_exit "$SECOND"
  [ "$EXIT_STATUS" -eq 1 ] || fail "the second start ended with status $EXIT_STATUS"
  grep -qF "$text" "$dir/second.err" || fail "the second start did not say \"$text\": $(head -c 300 "$dir/second.err")"
  grep -qF "$file" "$dir/second.err" || fail "the second start did not name $file: $(head -c 300 "$dir/second.err")"
}

start_display
write_old_files
printf 'a journal copied here by hand\r\n' >"$e2e_tmp/foreign.tmt"
printf 'typed\0and lost\0' >"$e2e_tmp/nul.draft"
printf 'handed\nover' >"$e2e_tmp/handed.txt"

# Each row: what is hostile. The program folder belongs to the permission-bound user and
# holds the old journal; the current directory is "cwd" beside it.
while IFS='|' read -r row; do
  log "$row"
  dir="$(new_program_folder "$(permission_bound_owner)")"
  mkdir "$dir/cwd"
  cp "$OLD_MEMORY" "$dir/app/tormel.tmt"
  cp "$OLD_SETTINGS" "$dir/app/tormel.ini"
  case "$row" in
  "fallback onto a foreign tormel.tmt") cp "$e2e_tmp/foreign.tmt" "$dir/cwd/tormel.tmt" ;;
  "a draft with NUL bytes") cp "$e2e_tmp/nul.draft" "$dir/app/tormel.draft" ;;
  "a huge input box height") sed -i 's/^Height=90/Height=2147483647/' "$dir/app/tormel.ini" ;;
  "a second start during the start-up report")
    rm "$dir/app/tormel.tmt" # the report of the missing memory file
    cp "$e2e_tmp/handed.txt" "$dir/cwd/handed.txt"
    ;;
  "two runtime folders on one journal") cp "$e2e_tmp/handed.txt" "$dir/cwd/handed.txt" ;;
  "a second start during a close's message") cp "$e2e_tmp/handed.txt" "$dir/cwd/handed.txt" ;;
  "a deleted current folder")
    # The running copy's folder holds a file of the same name: it must not be the one taken.
    printf 'decoy' >"$dir/cwd/handed.txt"
    mkdir "$dir/gone"
    ;;
  "a foreign lock on the journal's folder" | "the journal's folder at mode 0300" | \
    "a second start in a network namespace of its own" | "the journal's socket name taken by another user")
    cp "$e2e_tmp/handed.txt" "$dir/cwd/handed.txt"
    ;;
  "the instance lock held by no copy that answers") ;;
  "the journal's folder replaced while a copy runs") cp "$e2e_tmp/handed.txt" "$dir/cwd/handed.txt" ;;
  esac
  case "$row" in
  "a second start in a network namespace of its own" | "the journal's socket name taken by another user")
    if [ "$(id -u)" -ne 0 ]; then
      log "skipped: needs root"
      rm -rf "$dir"
      continue
    fi
    if [ "$row" = "a second start in a network namespace of its own" ] && ! unshare -n true 2>/dev/null; then
      log "skipped: no network namespace may be made here (a container without CAP_SYS_ADMIN)"
      rm -rf "$dir"
      continue
    fi
    ;;
  esac
  give_to_owner_of "$dir" "$dir/app" "$dir/cwd"
  read -r -a as_owner <<<"$(program_command "$dir")"
  case "$row" in
  "a foreign lock on the journal's folder")
    # Any program of the same user, holding the lock for as long as it likes.
    "${as_owner[@]}" flock --no-fork "$dir/app" sleep 600 &>/dev/null &
    e2e_pids+=("$!")
    wait_until "the foreign lock" locked "$dir/app"
    ;;
  "the journal's folder at mode 0300") chmod 300 "$dir/app" ;;
  "the journal's socket name taken by another user")
    # Root stands for the other user: it listens first on the name the copies would use.
    python3 - "tormel-$(stat -c %u "$dir")-$(stat -c %d-%i "$dir/app")" "$dir/squatted" <<'PY' &>/dev/null &
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind("\0" + sys.argv[1])
s.listen(8)
open(sys.argv[2] + ".ready", "w").close()
with open(sys.argv[2], "ab") as out:
    while True:
        c, _ = s.accept()
        c.settimeout(2)
        try:
            out.write(c.recv(65536))
            out.flush()
        except OSError:
            pass
        c.close()
PY
    squatter=$!
    e2e_pids+=("$squatter")
    wait_until "the squatter" test -e "$dir/squatted.ready"
    ;;
  "the instance lock held by no copy that answers")
    # What a copy whose exit hangs (a save on a stuck file system) leaves: the lock, no socket.
    runtime="$(runtime_dir_of "$(stat -c %u "$dir")")"
    "${as_owner[@]}" flock --no-fork "$runtime/EX_Mutex" sleep 600 &>/dev/null &
    holder=$!
    e2e_pids+=("$holder")
    wait_until "the held instance lock" locked "$runtime/EX_Mutex"
    start_second "$dir" "$dir/cwd" "$runtime" :
    expect_second_refused "応答しません" ""
    kill "$holder"
    chmod -R u+w "$dir"
    rm -rf "$dir"
    continue
    ;;
  esac
  start_tormel_after : "$dir/cwd" "$dir"
  PID=$TORMEL_PID
  if [ "$row" = "a draft with NUL bytes" ]; then
    log "the draft's new name"
    answer_message_box "$PID"
  fi
  if [ "$row" = "a second start during the start-up report" ]; then
    wait_message_box "$PID"
    log "the second start, while the report is open: it waits for the report"
    start_second "$dir" "$dir/cwd" "$(runtime_dir_of "$(stat -c %u "$dir")")" : "$dir/cwd/handed.txt"
    sleep 1
    running "$SECOND" || fail "the second start ended before the report was answered"
    answer_message_box "$PID"
    expect_second_taken
  fi
  wait_main_window "$PID"
  MAIN=$WINDOW
  focus_window "$MAIN"
  case "$row" in
  "fallback onto a foreign tormel.tmt")
    type_text "$MAIN" "note"
    chmod 444 "$dir/app/tormel.tmt"
    chmod 555 "$dir/app"
    press "$MAIN" ctrl+q
    log "the memory-file message, then the foreign file's new name"
    answer_message_box "$PID"
    answer_message_box "$PID"
    wait_exit "$PID"
    [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS"
    expect_entry_on_top "$dir/cwd/tormel.tmt" "note" "$OLD_MEMORY"
    expect_same_bytes "$(ls "$dir"/cwd/tormel.tmt.*.bak)" "$e2e_tmp/foreign.tmt"
    expect_same_bytes "$dir/app/tormel.tmt" "$OLD_MEMORY"
    ;;
  "a draft with NUL bytes")
    close_with_ctrl_q "$PID" "$MAIN"
    expect_entry_on_top "$dir/app/tormel.tmt" "typed" "$OLD_MEMORY"
    expect_same_bytes "$(ls "$dir"/app/tormel.draft.*.bak)" "$e2e_tmp/nul.draft"
    [ ! -e "$dir/app/tormel.draft" ] || fail "the draft is still there"
    ;;
  "a second start during the start-up report")
    close_with_ctrl_q "$PID" "$MAIN"
    expect_entry_on_top "$dir/app/tormel.tmt" $'handed\r\nover' /dev/null
    ;;
  "two runtime folders on one journal")
    type_text "$MAIN" "typed"
    wait_until "the draft" draft_holds "$dir" typed
    other="$(mktemp -d "$e2e_tmp/runtime-other.XXXXXX")"
    give_to_owner_of "$dir" "$other"
    read -r -a prefix <<<"$(program_command "$dir")"
    status=0
    (
      cd "$dir/cwd"
      HOME="$dir/home" XDG_RUNTIME_DIR="$other" exec timeout -s KILL "$E2E_TIMEOUT" "${prefix[@]}" \
        "$dir/app/tormel" handed.txt
    ) >"$dir/second.out" 2>&1 </dev/null || status=$?
    [ "$status" -eq 0 ] || fail "the second copy ended with status $status"
    [ ! -s "$dir/second.out" ] || fail "the second copy printed: $(head -c 300 "$dir/second.out")"
    log "the first copy takes the handed file in as a drop: the input first, then the file"
    wait_until "the handed file in the draft" draft_holds "$dir" handed
    close_with_ctrl_q "$PID" "$MAIN"
    expect_entries_on_top "$dir/app/tormel.tmt" "$OLD_MEMORY" $'handed\r\nover' typed
    ;;
  "a second start during a close's message")
    type_text "$MAIN" "note"
    chmod 444 "$dir/app/tormel.tmt"
    chmod 555 "$dir/app"
    press "$MAIN" ctrl+q
    log "the memory-file message; a second start while it is open waits for the close"
    wait_message_box "$PID"
    box=$WINDOW
    start_second "$dir" "$dir/cwd" "$(runtime_dir_of "$(stat -c %u "$dir")")" : handed.txt
    sleep 2
    running "$SECOND" || fail "the second start did not wait for the close: $(head -c 300 "$dir/second.err")"
    press "$box" Return
    wait_window_gone "$box"
    wait_exit "$PID"
    expect_second_refused "終了するところでした" handed.txt
    expect_entry_on_top "$dir/cwd/tormel.tmt" "note" "$OLD_MEMORY"
    ;;
  "a deleted current folder")
    log "a second start from a folder deleted under it, with a relative name"
    # shellcheck disable=SC2016 # expanded in the second start's shell
    start_second "$dir" "$dir/gone" "$(runtime_dir_of "$(stat -c %u "$dir")")" 'rmdir "$PWD"' handed.txt
    expect_second_refused "現在のフォルダーが削除" handed.txt
    close_with_ctrl_q "$PID" "$MAIN"
    expect_same_bytes "$dir/app/tormel.tmt" "$OLD_MEMORY"
    ;;
  "a foreign lock on the journal's folder" | "the journal's folder at mode 0300" | \
    "the journal's socket name taken by another user" | "a second start in a network namespace of its own")
    type_text "$MAIN" "typed"
    wait_until "the draft" draft_holds "$dir" typed
    SECOND_LAUNCH=()
    if [ "$row" = "a second start in a network namespace of its own" ]; then SECOND_LAUNCH=(unshare -n); fi
    log "the same runtime folder: the file is taken in"
    start_second "$dir" "$dir/cwd" "$(runtime_dir_of "$(stat -c %u "$dir")")" : handed.txt
    expect_second_taken
    wait_until "the handed file in the draft" draft_holds "$dir" handed
    log "another runtime folder: the file is taken in, or the start says why not"
    start_second "$dir" "$dir/cwd" "$(other_runtime_of "$dir")" : handed.txt
    case "$row" in
    "the journal's socket name taken by another user")
      expect_second_refused "別のユーザー" handed.txt
      [ ! -s "$dir/squatted" ] || fail "the squatter received: $(head -c 300 "$dir/squatted")"
      grep -q "later starts cannot reach this copy" "$dir/stderr" ||
        fail "the running copy did not say its name was taken: $(head -c 300 "$dir/stderr")"
      # Gone with its row: a later row's folder may get the same inode, and so the same name.
      kill "$squatter"
      ;;
    "a second start in a network namespace of its own")
      expect_second_refused "連絡できません" handed.txt
      ;;
    *)
      expect_second_taken
      # The first handed file became an entry when the second came in.
      wait_until "the first handed file in the journal" grep -q handed "$dir/app/tormel.tmt"
      ;;
    esac
    close_with_ctrl_q "$PID" "$MAIN"
    SECOND_LAUNCH=()
    chmod 700 "$dir/app"
    case "$row" in
    "the journal's socket name taken by another user" | "a second start in a network namespace of its own")
      expect_entries_on_top "$dir/app/tormel.tmt" "$OLD_MEMORY" $'handed\r\nover' typed
      ;;
    *)
      expect_entries_on_top "$dir/app/tormel.tmt" "$OLD_MEMORY" $'handed\r\nover' $'handed\r\nover' typed
      ;;
    esac
    ;;
  "the journal's folder replaced while a copy runs")
    type_text "$MAIN" "typed"
    wait_until "the draft" draft_holds "$dir" typed
    # A new folder at the path, the same files in it: nothing else for the copy to notice.
    mv "$dir/app" "$dir/app.old"
    mkdir "$dir/app"
    give_to_owner_of "$dir" "$dir/app"
    mv "$dir/app.old"/* "$dir/app/"
    log "a start from another runtime folder finds the new folder free, and the copy by its path"
    start_second "$dir" "$dir/cwd" "$(other_runtime_of "$dir")" : handed.txt
    expect_second_taken
    close_with_ctrl_q "$PID" "$MAIN"
    expect_entries_on_top "$dir/app/tormel.tmt" "$OLD_MEMORY" $'handed\r\nover' typed
    ;;
  "stray Ctrl keys over a selection")
    type_text "$MAIN" "note"
    press "$MAIN" shift+Home
    for key in ctrl+1 ctrl+9 ctrl+0 ctrl+equal ctrl+plus ctrl+semicolon ctrl+comma ctrl+period \
      ctrl+apostrophe ctrl+shift+1; do
      press "$MAIN" "$key"
    done
    close_with_ctrl_q "$PID" "$MAIN"
    expect_entry_on_top "$dir/app/tormel.tmt" "note" "$OLD_MEMORY"
    ;;
  "a huge input box height")
    close_with_ctrl_q "$PID" "$MAIN"
    expect_same_bytes "$dir/app/tormel.tmt" "$OLD_MEMORY"
    height="$(setting_of "$dir/app/tormel.ini" InputBox Height)"
    window="$(setting_of "$dir/app/tormel.ini" MainWindow Height)"
    [ -n "$height" ] && [ "$height" -lt "$window" ] ||
      fail "input box height \"$height\" written back for a window $window high"
    ;;
  esac
  chmod -R u+w "$dir"
  rm -rf "$dir"
done <<'ROWS'
fallback onto a foreign tormel.tmt
a draft with NUL bytes
a huge input box height
a second start during the start-up report
two runtime folders on one journal
a second start during a close's message
a deleted current folder
a foreign lock on the journal's folder
the journal's folder at mode 0300
the journal's socket name taken by another user
a second start in a network namespace of its own
the instance lock held by no copy that answers
the journal's folder replaced while a copy runs
stray Ctrl keys over a selection
ROWS
log "passed"
