# shellcheck shell=bash
# Shared by the fault tests (fault_*_test.sh), sourced after lib.sh: starts under a
# changed launch (limits, signals, environment, a start gate), message boxes, byte checks,
# and clean-up of things made outside the run's own folder.

# Starts the program like start_tormel, from the current directory CWD, after the shell
# code SETUP has run in the launching shell just before the program replaces it (a signal
# disposition, a limit, an environment change, a wait at a gate). Sets TORMEL_PID.
# Usage: start_tormel_after SETUP CWD DIR [ARG...]
start_tormel_after() {
  local setup="$1" cwd="$2" dir="$3"
  shift 3
  local -a prefix
  local runtime
  read -r -a prefix <<<"$(program_command "$dir")"
  runtime="$(runtime_dir_of "$(stat -c %u "$dir")")"
  (
    cd "$cwd" || exit 1
    export HOME="$dir/home" XDG_RUNTIME_DIR="$runtime"
    eval "$setup"
    exec "${prefix[@]}" "$dir/app/tormel" "$@"
  ) >>"$dir/stdout" 2>>"$dir/stderr" </dev/null &
  TORMEL_PID=$!
  e2e_pids+=("$TORMEL_PID")
}

# "nobody" when the tests run as root (root passes every permission check), else nothing:
# the owner to give new_program_folder when permission bits must hold for the program.
permission_bound_owner() {
  if [ "$(id -u)" -eq 0 ]; then echo nobody; fi
}

# Gives files made by the test to the owner of the program folder DIR.
give_to_owner_of() {
  local dir="$1"
  shift
  chown -R "$(stat -c %u:%g "$dir")" "$@"
}

# Waits for a message box of the process, answers it with Enter, waits until it is gone.
answer_message_box() {
  local pid="$1" box
  wait_message_box "$pid"
  # shellcheck disable=SC2153 # set by wait_message_box
  box="$WINDOW"
  press "$box" Return
  wait_window_gone "$box"
}

# Expects the process to run on with its main window WINDOW shown and no message box open.
expect_window_still_open() {
  local pid="$1" window="$2"
  running "$pid" || fail "the program ended"
  window_visible "$window" || fail "the main window is gone"
  [ -z "$(windows_of "$pid" DIALOG)" ] || fail "a message box is still open"
}

# Fails unless FILE holds exactly the bytes of EXPECTED (any size).
expect_same_bytes() {
  local file="$1" expected="$2"
  [ -f "$file" ] || fail "no file $file"
  cmp "$file" "$expected" >&2 || fail "$file does not hold the bytes of $expected"
}

# Fails unless the memory file FILE is one memory entry for TEXT (ASCII) followed by exactly
# the bytes of OLDER. Reads no more of FILE into the shell than the entry.
expect_entry_on_top() {
  expect_entries_on_top "$1" "$3" "$2"
}

# The same for an entry for each TEXT, newest first. Usage: expect_entries_on_top FILE OLDER TEXT...
expect_entries_on_top() {
  local file="$1" older="$2" pattern="^" text start length
  shift 2
  for text in "$@"; do
    # The text stands for itself, whatever signs of a pattern it holds.
    text="$(printf '%s' "$text" | sed 's/[][\\.*^$(){}?+|]/\\&/g')"
    pattern+="\[$TIMESTAMP_PATTERN\]"$'\r\n'"$text"$'\r\n\r\n'
  done
  [ -f "$file" ] || fail "no memory file $file"
  start="$(head -c $((200 * $#)) "$file" | tr '\0' '?'; printf x)"
  [[ ${start%x} =~ $pattern ]] ||
    fail "$file does not start with entries for $*: $(head -c 160 "$file" | od -c | head -10)"
  length="$(printf '%s' "${BASH_REMATCH[0]}" | LC_ALL=C wc -c)"
  tail -c +"$((length + 1))" "$file" | cmp - "$older" >&2 ||
    fail "below the entries, $file does not hold the bytes of $older"
}

# Fails unless the folder holds exactly the names given (hidden ones included).
expect_folder_names() {
  local folder="$1" names
  shift
  names="$(cd "$folder" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')"
  [ "$names" = "$(printf '%s\n' "$@" | LC_ALL=C sort | tr '\n' ' ')" ] ||
    fail "$folder holds: $names; expected: $*"
}

# Runs COMMAND (shell code) when the script exits, before lib.sh's own clean-up: for what
# a test makes outside the run's folder.
fault_exit_commands=()
at_exit() {
  fault_exit_commands+=("$1")
  trap fault_exit EXIT
}

fault_exit() {
  local status=$? command
  set +e # a failing command here must not cut lib.sh's clean-up short
  for command in "${fault_exit_commands[@]}"; do
    eval "$command" || true
  done
  (exit "$status")
  e2e_cleanup
}

# Starts in DIR and waits for the main window without any message box; sets PID and MAIN.
start_cleanly() {
  start_tormel "$@"
  PID=$TORMEL_PID
  wait_main_window "$PID"
  MAIN=$WINDOW
  [ -z "$(windows_of "$PID" DIALOG)" ] || fail "the start shows a message box"
  focus_window "$MAIN"
}
