#!/usr/bin/env bash
# Japanese typed through a real input method: ibus with the anthy engine, on the test's own
# X server and its own session bus. Each row of the table starts the program, types romaji
# while anthy composes, runs a command in the middle of a composition and checks the memory
# file the close writes: the composed text is kept exactly once, and nothing of it comes
# back on the next key.
source "$(dirname "$0")/lib.sh"

# How long the input method gets to answer the keys just typed before the next command.
# Keys travel X -> program -> ibus-daemon -> anthy and back; a command pressed before the
# answer arrives would act on an older composition (as it would for a very fast typist).
IM_PAUSE="${IM_PAUSE:-0.6}"

im_dir="$e2e_tmp/input-method"

# ibus and everything it starts run with a HOME, configuration, cache and runtime folder of
# their own inside the run's folder, with settings held in memory only, so the input method
# reads and writes nothing of the tester's. anthy's engine is a Python program that needs
# the system's Python with its GObject bindings, not one that a developer put first on PATH.
im_env() {
  env HOME="$im_dir/home" XDG_CONFIG_HOME="$im_dir/home/.config" XDG_CACHE_HOME="$im_dir/home/.cache" \
    XDG_DATA_HOME="$im_dir/home/.local/share" XDG_RUNTIME_DIR="$im_dir/runtime" GSETTINGS_BACKEND=memory \
    DBUS_SESSION_BUS_ADDRESS="$(cat "$im_dir/session-bus")" IBUS_ADDRESS="unix:path=$im_dir/ibus" \
    PATH="/usr/bin:/bin:$PATH" "$@"
}

engine_listed() { im_env ibus list-engine 2>/dev/null | grep -q '^ *anthy '; }
engine_is_anthy() { [ "$(im_env ibus engine 2>/dev/null)" = anthy ]; }
address_file_written() { [ -n "$(find "$im_dir/home/.config/ibus/bus" -type f 2>/dev/null)" ]; }

# Starts a session bus and ibus-daemon with the anthy engine as the engine of every input
# context; sets IBUS_ADDRESS_FILE, where the program's ibus plugin finds the daemon.
start_input_method() {
  command -v ibus-daemon >/dev/null || fail "ibus-daemon is not installed (scripts/setup.sh installs ibus and ibus-anthy)"
  [ -x /usr/libexec/ibus-engine-anthy ] || fail "the anthy engine is not installed (ibus-anthy)"
  mkdir -p "$im_dir/home" "$im_dir/runtime"
  chmod 700 "$im_dir/runtime"
  : >"$im_dir/session-bus"
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$im_dir/session" --print-address=3 \
    3>"$im_dir/session-bus" >"$im_dir/dbus.log" 2>&1 &
  e2e_pids+=($!)
  wait_until "the session bus" grep -q unix "$im_dir/session-bus"
  im_env ibus-daemon --panel=disable --emoji-extension=disable --config=/usr/libexec/ibus-memconf \
    --cache=none --address="unix:path=$im_dir/ibus" >"$im_dir/ibus.log" 2>&1 &
  e2e_pids+=($!)
  E2E_FAIL_LOG="$im_dir/ibus.log" wait_until "ibus to list the anthy engine" engine_listed
  # Exits non-zero when it cannot set the engine's keyboard layout too (no setxkbmap here);
  # whether the engine was set is checked below.
  im_env ibus engine anthy >>"$im_dir/ibus.log" 2>&1 || true
  E2E_FAIL_LOG="$im_dir/ibus.log" wait_until "anthy to be the engine" engine_is_anthy
  wait_until "ibus to write its address" address_file_written
  IBUS_ADDRESS_FILE="$(find "$im_dir/home/.config/ibus/bus" -type f)"
  export IBUS_ADDRESS_FILE
  log "ibus-daemon with anthy ready"
}

# Starts the program in a new folder with the memory file MEMORY (printf format), through
# ibus, and waits for its window. Sets DIR, TORMEL_PID and MAIN. Usage: start_with_ibus MEMORY [ARG...]
start_with_ibus() {
  local memory="$1"
  shift
  DIR="$(new_program_folder)"
  # shellcheck disable=SC2059 # the memory file is given as a printf format
  printf "$memory" >"$DIR/app/tormel.tmt"
  QT_IM_MODULE=ibus start_tormel "$DIR" "$@"
  wait_main_window "$TORMEL_PID"
  MAIN=$WINDOW
  grep -q libibusplatforminputcontextplugin "/proc/$TORMEL_PID/maps" ||
    fail "the program did not load Qt's ibus plugin"
  focus_window "$MAIN"
}

# Runs the steps of a table row in the main window, one word each:
#   t:ROMAJI  types romaji for anthy to compose
#   k:KEYS    presses keys (xdotool names)
#   memory    clicks the start of the memory box's first line
run_steps() {
  local step
  for step in "$@"; do
    case "$step" in
      t:*) type_text "$MAIN" "${step#t:}" ;;
      k:*) press "$MAIN" "${step#k:}" ;;
      memory) click_memory_box_start ;;
      *) fail "unknown step $step" ;;
    esac
    sleep "$IM_PAUSE"
  done
}

# The memory box lies below the menu bar, the input box (61 pixels high by default) and the
# splitter; its text starts 2 pixels in from the left.
click_memory_box_start() {
  focus_window "$MAIN"
  xdotool mousemove --window "$MAIN" --sync 4 92 click 1
}

# The memory file with each entry's timestamp replaced by @, so rows can name it exactly.
normalised_memory() {
  sed -E "s#\\[$TIMESTAMP_PATTERN\\]\\r\$#[@]\\r#" "$DIR/app/tormel.tmt"
}

expect_memory() {
  local name="$1" expected="$2"
  # shellcheck disable=SC2059
  printf "$expected" >"$e2e_tmp/expected"
  normalised_memory >"$e2e_tmp/actual"
  if ! cmp -s "$e2e_tmp/actual" "$e2e_tmp/expected"; then
    echo "memory file (timestamps as @):" >&2
    od -c "$e2e_tmp/actual" >&2
    echo "expected:" >&2
    od -c "$e2e_tmp/expected" >&2
    fail "$name: the memory file is not as expected"
  fi
}

start_display
start_input_method

# anthy starts in Latin mode; Ctrl+J turns it on, in hiragana, for every input context
# from then on (the engine keeps its mode in its settings). A word typed and committed
# proves the whole chain works before the table runs.
log "turning anthy on"
start_with_ibus ''
run_steps k:ctrl+j t:ka k:Return k:ctrl+q
wait_exit "$TORMEL_PID"
[ "$(normalised_memory)" != $'[@]\r\nka\r\n\r' ] || fail "anthy did not turn on: it let the romaji through"
expect_memory "turning anthy on" '[@]\r\nか\r\n\r\n'

# name | memory file at start | command-line file (input box) | steps | memory file at close
# (printf formats; @ stands for a timestamp; a row's steps end with Ctrl+Q, the close).
cases=(
  "compose and commit|||t:nihongo k:space k:Return k:ctrl+q|[@]\r\n日本語\r\n\r\n"
  "Ctrl+N while composing|||t:nihongo k:ctrl+n t:ka k:ctrl+q|[@]\r\nか\r\n\r\n[@]\r\nにほんご\r\n\r\n"
  "Shift+Del while composing|||t:nihongo k:shift+Delete t:ka k:Return k:ctrl+q|[@]\r\nか\r\n\r\n"
  "Ctrl+Q while composing|old\r\n||t:nihongo k:ctrl+q|[@]\r\nにほんご\r\n\r\nold\r\n"
  "composing in the memory box, then Ctrl+N|old\r\n|abc|memory t:nihongo k:ctrl+n t:ka k:ctrl+q|か[@]\r\nabc\r\n\r\nにほんごold\r\n"
)

for row in "${cases[@]}"; do
  IFS='|' read -r name memory input steps expected <<<"$row"
  log "$name"
  args=()
  if [ -n "$input" ]; then
    printf '%s' "$input" >"$e2e_tmp/input.txt"
    args=("$e2e_tmp/input.txt")
  fi
  start_with_ibus "$memory" "${args[@]}"
  read -r -a step_list <<<"$steps"
  run_steps "${step_list[@]}"
  wait_exit "$TORMEL_PID"
  [ "$EXIT_STATUS" -eq 0 ] || fail "$name: exit status $EXIT_STATUS"
  expect_memory "$name" "$expected"
done
log "passed"
