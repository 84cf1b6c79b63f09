#!/usr/bin/env bash
# Japanese typed through the input methods Japanese desktops use: ibus with anthy, ibus with
# Mozc and fcitx5 with Mozc, each on the test's own X server and its own session bus. For
# each input method every row of the table starts the program, types romaji while the input
# method composes, runs a command in the middle of a composition and checks the memory file
# the close writes: the composed text is kept exactly once, and nothing of it comes back on
# the next key. Mozc refuses to run as root, so a root run starts the input methods and the
# program as the unprivileged user. Needs XDND_DROP, the built drop helper.
# Usage: input_method_test.sh [NAME], NAME one input method of the list below, or all of them.
source "$(dirname "$0")/lib.sh"

: "${XDND_DROP:?XDND_DROP must name the built xdnd_drop helper}"
require_tools dbus-daemon dbus-send

# How long the input method gets to answer the keys just typed before the next command.
# Keys travel X -> program -> input method -> engine and back; a command pressed before the
# answer arrives would act on an older composition (as it would for a very fast typist).
IM_PAUSE="${IM_PAUSE:-0.6}"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid="$NOBODY" --regid="$NOBODY" --clear-groups)
fi

# Each input method runs with a HOME, configuration, cache and runtime folder of its own
# inside the run's folder (ibus with its settings in memory only), so it reads and writes
# nothing of the tester's; new_session sets im_vars. anthy's engine is a Python program that
# needs the system's Python with its GObject bindings, not one that a developer put first on
# PATH.
im_env() { "${as_user[@]}" env "${im_vars[@]}" "$@"; }

# Starts a daemon of the input method in the background, with im_env's environment, and
# records it in im_pids. Its output goes to LOG. Usage: start_daemon LOG COMMAND...
start_daemon() {
  local log_file="$1"
  shift
  "${as_user[@]}" env "${im_vars[@]}" "$@" >"$log_file" 2>&1 &
  im_pids+=($!)
  e2e_pids+=($!)
}

# Makes the input method's folders and starts its session bus. Usage: new_session NAME
new_session() {
  # The program's ibus plugin and ibus-daemon both take the file named here, so an earlier
  # daemon's would stand in for the next one's.
  unset IBUS_ADDRESS_FILE
  im_dir="$e2e_tmp/$1"
  im_pids=()
  mkdir -p "$im_dir/home/.config" "$im_dir/runtime"
  chmod 700 "$im_dir/runtime"
  : >"$im_dir/session-bus"
  hand_to_program_user "$im_dir"
  "${as_user[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$im_dir/session" \
    --print-address=3 3>"$im_dir/session-bus" >"$im_dir/dbus.log" 2>&1 &
  im_pids+=($!)
  e2e_pids+=($!)
  wait_until "the session bus" grep -q unix "$im_dir/session-bus"
  im_vars=(HOME="$im_dir/home" XDG_CONFIG_HOME="$im_dir/home/.config" XDG_CACHE_HOME="$im_dir/home/.cache"
    XDG_DATA_HOME="$im_dir/home/.local/share" XDG_RUNTIME_DIR="$im_dir/runtime" GSETTINGS_BACKEND=memory
    DBUS_SESSION_BUS_ADDRESS="$(cat "$im_dir/session-bus")" IBUS_ADDRESS="unix:path=$im_dir/ibus"
    PATH="/usr/bin:/bin:$PATH")
}

# The processes of the input method now running: those it was started as and those they
# started, found by its HOME, for some leave their parent to run on their own (Mozc's server).
im_processes() {
  local pid proc
  for pid in "${im_pids[@]}"; do
    ! running "$pid" || echo "$pid"
  done
  for proc in /proc/[0-9]*; do
    tr '\0' '\n' 2>/dev/null <"$proc/environ" | grep -qxF "HOME=$im_dir/home" && echo "${proc#/proc/}"
  done
  return 0
}

im_running() { [ -n "$(im_processes)" ]; }

# Tells the input method's processes and its session bus to end.
end_input_method() {
  local pid
  [ -n "${im_dir:-}" ] || return 0
  for pid in $(im_processes); do
    kill -TERM "$pid" 2>/dev/null || true
  done
}
# Also when the test ends half-way: what left its parent is no process the shared clean-up knows.
trap 'status=$?; set +e; end_input_method; (exit "$status"); e2e_cleanup' EXIT

# Ends the input method before the next one starts.
stop_input_method() {
  local pid
  end_input_method
  wait_until "the processes of the input method to end" not im_running
  for pid in "${im_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}

engine_listed() { im_env ibus list-engine 2>/dev/null | grep -q "^ *$1 "; }
engine_is() { [ "$(im_env ibus engine 2>/dev/null)" = "$1" ]; }
address_file_written() { [ -n "$(find "$im_dir/home/.config/ibus/bus" -type f 2>/dev/null)" ]; }

# ibus-daemon with ENGINE as the engine of every input context; exports IBUS_ADDRESS_FILE,
# where the program's ibus plugin finds the daemon. Mozc is told to start composing in
# hiragana, as anthy is turned on with a key in the first window. Usage: start_ibus ENGINE
start_ibus() {
  local engine="$1"
  require_tools ibus-daemon ibus
  mkdir -p "$im_dir/home/.config/mozc"
  printf '%s\n' 'engines {' '  name : "mozc-jp"' '  longname : "Mozc"' '  layout : "default"' \
    '  layout_variant : ""' '  layout_option : ""' '  rank : 80' '}' 'active_on_launch: True' \
    >"$im_dir/home/.config/mozc/ibus_config.textproto"
  hand_to_program_user "$im_dir/home"
  start_daemon "$im_dir/ibus.log" ibus-daemon --panel=disable --emoji-extension=disable \
    --config=/usr/libexec/ibus-memconf --cache=none --address="unix:path=$im_dir/ibus"
  E2E_FAIL_LOG="$im_dir/ibus.log" wait_until "ibus to list the $engine engine" engine_listed "$engine"
  # Exits non-zero when it cannot set the engine's keyboard layout too (no setxkbmap here);
  # whether the engine was set is checked below.
  im_env ibus engine "$engine" >>"$im_dir/ibus.log" 2>&1 || true
  E2E_FAIL_LOG="$im_dir/ibus.log" wait_until "$engine to be the engine" engine_is "$engine"
  wait_until "ibus to write its address" address_file_written
  IBUS_ADDRESS_FILE="$(find "$im_dir/home/.config/ibus/bus" -type f)"
  export IBUS_ADDRESS_FILE
}

fcitx5_on_bus() {
  im_env dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true'
}

# fcitx5 with Mozc as the only input method, on for every new input context, and only the
# addons a Qt program talks to (its D-Bus frontend) and its own candidate window.
start_fcitx5() {
  require_tools fcitx5 fcitx5-remote
  mkdir -p "$im_dir/home/.config/fcitx5"
  printf '%s\n' '[Groups/0]' 'Name=Default' 'Default Layout=us' 'DefaultIM=mozc' '' \
    '[Groups/0/Items/0]' 'Name=keyboard-us' 'Layout=' '' '[Groups/0/Items/1]' 'Name=mozc' 'Layout=' '' \
    '[GroupOrder]' '0=Default' >"$im_dir/home/.config/fcitx5/profile"
  printf '%s\n' '[Behavior]' 'ActiveByDefault=True' >"$im_dir/home/.config/fcitx5/config"
  hand_to_program_user "$im_dir/home"
  start_daemon "$im_dir/fcitx5.log" fcitx5 --disable=all --enable=dbus,dbusfrontend,xcb,classicui,keyboard,mozc
  E2E_FAIL_LOG="$im_dir/fcitx5.log" wait_until "fcitx5 on the session bus" fcitx5_on_bus
}

# Starts the program in a new folder with the memory file MEMORY (printf format), through the
# input method's Qt plugin, and waits for its window. Sets DIR, TORMEL_PID and MAIN.
# Usage: start_with_input_method MEMORY [ARG...]
start_with_input_method() {
  local memory="$1"
  shift
  DIR="$(new_unprivileged_program_folder)"
  # shellcheck disable=SC2059 # the memory file is given as a printf format
  printf "$memory" >"$DIR/app/tormel.tmt"
  hand_to_program_user "$DIR/app/tormel.tmt"
  QT_IM_MODULE="$im_module" DBUS_SESSION_BUS_ADDRESS="$(cat "$im_dir/session-bus")" start_tormel "$DIR" "$@"
  wait_main_window "$TORMEL_PID"
  MAIN=$WINDOW
  grep -q "$im_plugin" "/proc/$TORMEL_PID/maps" || fail "the program did not load Qt's $im_module plugin"
  focus_window "$MAIN"
  # fcitx5's plugin asks for its input context only once the window is there: keys typed
  # before fcitx5 has it, focused and on, reach the box uncomposed.
  if [ "$im_module" = fcitx ]; then
    E2E_FAIL_LOG="$im_dir/fcitx5.log" wait_until "fcitx5 to compose in the window" fcitx5_composing
  fi
}

# The focused input context is on: fcitx5-remote prints 2 (1 when off, 0 when there is none).
fcitx5_composing() { [ "$(im_env fcitx5-remote 2>/dev/null)" = 2 ]; }

# Runs the steps of a table row in the main window, one word each:
#   t:ROMAJI  types romaji for the input method to compose
#   k:KEYS    presses keys (xdotool names)
#   memory    clicks the start of the memory box's first line
#   drop      drops the file handed.txt on the window
#   second    starts a second copy with the file handed.txt, which hands it over
run_steps() {
  local step status
  for step in "$@"; do
    case "$step" in
      t:*) type_text "$MAIN" "${step#t:}" ;;
      k:*) press "$MAIN" "${step#k:}" ;;
      memory) click_memory_box_start ;;
      drop)
        printf 'file://%s\r\n' "$e2e_tmp/handed.txt" >"$e2e_tmp/list"
        timeout "$E2E_TIMEOUT" "$XDND_DROP" "$MAIN" "$e2e_tmp/list" || fail "the drop ended with status $?"
        ;;
      second)
        status=0
        run_tormel "$DIR" "$e2e_tmp/handed.txt" || status=$?
        [ "$status" -eq 0 ] || fail "the second start ended with status $status"
        ;;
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

# Starts the program with the memory file MEMORY and the command-line file INPUT (empty for
# none), runs STEPS, which end with the close, and checks the memory file against EXPECTED.
# Usage: run_row NAME MEMORY INPUT STEPS EXPECTED
run_row() {
  local name="$1" memory="$2" input="$3" steps="$4" expected="$5" args=() step_list
  log "$im_name: $name"
  if [ -n "$input" ]; then
    printf '%s' "$input" >"$e2e_tmp/input.txt"
    args=("$e2e_tmp/input.txt")
  fi
  start_with_input_method "$memory" "${args[@]}"
  read -r -a step_list <<<"$steps"
  run_steps "${step_list[@]}"
  wait_exit "$TORMEL_PID"
  [ "$EXIT_STATUS" -eq 0 ] || fail "$im_name: $name: exit status $EXIT_STATUS"
  expect_memory "$im_name: $name" "$expected"
}

start_display
printf 'handed' >"$e2e_tmp/handed.txt"

# name | QT_IM_MODULE | its plugin | start | steps in the first window that turn it on
# (anthy starts in Latin mode; Ctrl+J turns it on, in hiragana, for every input context from
# then on, as the engine keeps its mode in its settings).
input_methods=(
  "ibus+anthy|ibus|libibusplatforminputcontextplugin|start_ibus anthy|k:ctrl+j"
  "ibus+mozc|ibus|libibusplatforminputcontextplugin|start_ibus mozc-jp|"
  "fcitx5+mozc|fcitx|libfcitx5platforminputcontextplugin|start_fcitx5|"
)

# name | memory file at start | command-line file (input box) | steps | memory file at close
# (printf formats; @ stands for a timestamp; a row's steps end with Ctrl+Q, the close).
cases=(
  "compose and commit|||t:nihongo k:space k:Return k:ctrl+q|[@]\r\n日本語\r\n\r\n"
  "Ctrl+N while composing|||t:nihongo k:ctrl+n t:ka k:ctrl+q|[@]\r\nか\r\n\r\n[@]\r\nにほんご\r\n\r\n"
  "Shift+Del while composing|||t:nihongo k:shift+Delete t:ka k:Return k:ctrl+q|[@]\r\nか\r\n\r\n"
  "Ctrl+Q while composing|old\r\n||t:nihongo k:ctrl+q|[@]\r\nにほんご\r\n\r\nold\r\n"
  "composing in the memory box, then Ctrl+N|old\r\n|abc|memory t:nihongo k:ctrl+n t:ka k:ctrl+q|か[@]\r\nabc\r\n\r\nにほんごold\r\n"
  "a drop while composing|old\r\n||t:nihongo drop t:ka k:ctrl+q|[@]\r\nかhanded\r\n\r\n[@]\r\nにほんご\r\n\r\nold\r\n"
  "a second start while composing|old\r\n||t:nihongo second t:ka k:ctrl+q|[@]\r\nかhanded\r\n\r\n[@]\r\nにほんご\r\n\r\nold\r\n"
)

only="${1:-}"
[ -z "$only" ] || [[ " ${input_methods[*]%%|*} " == *" $only "* ]] || fail "no input method named $only"
for method in "${input_methods[@]}"; do
  IFS='|' read -r im_name im_module im_plugin start turn_on <<<"$method"
  [ -z "$only" ] || [ "$im_name" = "$only" ] || continue
  log "starting $im_name"
  new_session "${im_name/+/-}"
  $start
  # A word typed and committed proves the whole chain works before the table runs.
  run_row "turning it on" "" "" "$turn_on t:ka k:Return k:ctrl+q" '[@]\r\nか\r\n\r\n'
  for row in "${cases[@]}"; do
    IFS='|' read -r name memory input steps expected <<<"$row"
    run_row "$name" "$memory" "$input" "$steps" "$expected"
  done
  stop_input_method
done
log "passed"
