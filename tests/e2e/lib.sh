# Shared by the end-to-end tests: a private X server with a window manager, program
# folders made fresh for each start, and xdotool helpers. Source it from a test script;
# it expects TORMEL_EXE (the built program) and optionally E2E_OUT_DIR (screenshots).
# Everything it starts is ended, and everything it makes is removed, when the script exits.

set -euo pipefail

: "${TORMEL_EXE:?TORMEL_EXE must name the built tormel executable}"
E2E_OUT_DIR="${E2E_OUT_DIR:-.}"
# Seconds to wait for a window, a process or the X server.
E2E_TIMEOUT="${E2E_TIMEOUT:-20}"
readonly TITLE_PATTERN='^トルメリ'
readonly NOBODY=65534

e2e_tmp="$(mktemp -d /tmp/tormel-e2e.XXXXXX)"
chmod 755 "$e2e_tmp" # an unprivileged copy must reach its own folder inside

# The program speaks Japanese, so it runs in a Japanese locale: the system's, or one
# built for this run from the system's locale sources; C.UTF-8 only when neither exists.
# TIMESTAMP_PATTERN matches a memory entry's timestamp in the locale chosen (its short
# date, then optionally a blank and the time).
readonly TIME_PATTERN='( [0-9]{1,2}:[0-9]{2}:[0-9]{2})?'
if locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  export LANG=ja_JP.UTF-8
elif mkdir "$e2e_tmp/locale" &&
  { localedef -i ja_JP -f UTF-8 "$e2e_tmp/locale/ja_JP.UTF-8" >/dev/null 2>&1 ||
    [ -f "$e2e_tmp/locale/ja_JP.UTF-8/LC_CTYPE" ]; }; then
  export LOCPATH="$e2e_tmp/locale" LANG=ja_JP.UTF-8
else
  export LANG=C.UTF-8
fi
unset LC_ALL LANGUAGE
# shellcheck disable=SC2034 # for the test scripts
if [ "$LANG" = ja_JP.UTF-8 ]; then
  readonly TIMESTAMP_PATTERN="[0-9]{4}/[0-9]{2}/[0-9]{2}$TIME_PATTERN"
else
  readonly TIMESTAMP_PATTERN="[0-9]{1,2} [A-Z][a-z]{2} [0-9]{4}$TIME_PATTERN"
fi
export QT_QPA_PLATFORM=xcb
# No session bus, no accessibility bridge: they only slow the start and print noise.
export QT_ACCESSIBILITY=0 NO_AT_BRIDGE=1

e2e_pids=() # everything started here, ended on exit

e2e_cleanup() {
  local status=$? pid deadline=$((SECONDS + 5))
  # TERM first, so Xvfb removes its lock and socket; KILL whatever is left after that.
  for pid in "${e2e_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${e2e_pids[@]}"; do
    while running "$pid" && ((SECONDS < deadline)); do sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$e2e_tmp"
  exit "$status"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
  echo "FAIL: $*" >&2
  if [ -s "${E2E_FAIL_LOG:-}" ]; then
    cat "$E2E_FAIL_LOG" >&2
  fi
  screenshot failure 2>/dev/null || true
  exit 1
}

log() { echo "-- $*" >&2; }

not() { ! "$@"; }

# Polls a command until it succeeds; fails after E2E_TIMEOUT seconds.
wait_until() {
  local what="$1" deadline=$((SECONDS + E2E_TIMEOUT))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out waiting for $what"
    sleep 0.1
  done
}

# Starts Xvfb on a display number it picks itself, then openbox, and exports DISPLAY.
start_display() {
  local number_file="$e2e_tmp/display"
  : >"$number_file"
  # -noreset: a server that resets when its last client leaves refuses the next one
  # for a moment (between the readiness probe and openbox, for one).
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$number_file" >"$e2e_tmp/xvfb.log" 2>&1 &
  e2e_pids+=($!)
  local xvfb=$!
  wait_until "Xvfb to pick a display" grep -q '[0-9]' "$number_file"
  DISPLAY=":$(tr -dc 0-9 <"$number_file")"
  export DISPLAY
  kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(cat "$e2e_tmp/xvfb.log")"
  wait_until "the X server to answer" xdpyinfo >/dev/null 2>&1

  openbox --sm-disable >"$e2e_tmp/openbox.log" 2>&1 &
  e2e_pids+=($!)
  E2E_FAIL_LOG="$e2e_tmp/openbox.log" wait_until "openbox to manage the screen" window_manager_running
  log "display $DISPLAY ready, locale $LANG"
}

window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Makes an empty program folder holding a copy of the program; prints its path.
# With "nobody" the folder belongs to the unprivileged user.
new_program_folder() {
  local owner="${1:-}" dir
  dir="$(mktemp -d "$e2e_tmp/program.XXXXXX")"
  chmod 755 "$dir"
  mkdir "$dir/app" "$dir/home"
  cp "$TORMEL_EXE" "$dir/app/tormel"
  if [ "$owner" = nobody ]; then
    chown -R "$NOBODY:$NOBODY" "$dir"
  fi
  echo "$dir"
}

# The runtime folder that all copies of one user share (it holds their instance lock),
# private to this run so a copy on the real desktop neither blocks nor is blocked.
runtime_dir_of() {
  local uid="$1" dir="$e2e_tmp/runtime-$1"
  if [ ! -d "$dir" ]; then
    mkdir -m 700 "$dir"
    chown "$uid:$uid" "$dir"
  fi
  echo "$dir"
}

# The command line for a start in a program folder, as its owner.
program_command() {
  local dir="$1"
  if [ "$(stat -c %u "$dir")" != "$(id -u)" ]; then
    echo setpriv --reuid="$NOBODY" --regid="$NOBODY" --clear-groups
  fi
}

# Starts the program from its folder (also its current directory) in the background, as
# the folder's owner; a HOME of its own and the run's runtime folder keep it apart from
# the desktop's real copy and its settings. Sets TORMEL_PID. Usage: start_tormel DIR [ARG...]
start_tormel() {
  local dir="$1"
  shift
  local -a prefix
  local runtime
  read -r -a prefix <<<"$(program_command "$dir")"
  runtime="$(runtime_dir_of "$(stat -c %u "$dir")")"
  (
    cd "$dir/app"
    HOME="$dir/home" XDG_RUNTIME_DIR="$runtime" exec "${prefix[@]}" ./tormel "$@"
  ) >>"$dir/stdout" 2>>"$dir/stderr" </dev/null &
  TORMEL_PID=$!
  e2e_pids+=("$TORMEL_PID")
  log "started tormel in $dir as pid $TORMEL_PID"
}

# Runs the program in the foreground with the same environment as start_tormel, for at
# most E2E_TIMEOUT seconds; stdout and stderr go to DIR/stdout and DIR/stderr.
# Returns its exit status. Usage: run_tormel DIR [ARG...]
run_tormel() {
  local dir="$1"
  shift
  local -a prefix
  local runtime
  read -r -a prefix <<<"$(program_command "$dir")"
  runtime="$(runtime_dir_of "$(stat -c %u "$dir")")"
  (
    cd "$dir/app"
    HOME="$dir/home" XDG_RUNTIME_DIR="$runtime" \
      exec timeout -s KILL "$E2E_TIMEOUT" "${prefix[@]}" ./tormel "$@"
  ) >"$dir/stdout" 2>"$dir/stderr" </dev/null
}

running() {
  local state
  state="$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# Waits for a started process to end; sets EXIT_STATUS.
# shellcheck disable=SC2034 # EXIT_STATUS and WINDOW are results for the test scripts
wait_exit() {
  local pid="$1"
  wait_until "process $pid to end" not running "$pid"
  EXIT_STATUS=0
  wait "$pid" 2>/dev/null || EXIT_STATUS=$?
}

# Prints the ids of the visible windows of a process whose title starts with the product
# title and whose window type is TYPE (NORMAL for the main window, DIALOG for a message box).
windows_of() {
  local pid="$1" type="$2" id
  for id in $(xdotool search --all --onlyvisible --pid "$pid" --name "$TITLE_PATTERN" 2>/dev/null); do
    [ "$(window_type "$id")" != "$type" ] || echo "$id"
  done
}

# The window's type as the window manager reads it: the first of its listed types (a
# dialog also lists NORMAL, as the fallback for window managers that know no dialogs).
window_type() {
  xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -n 's/.*= _NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p'
}

# Waits until the process shows such a window; sets WINDOW to its id.
# shellcheck disable=SC2034
wait_window() {
  local pid="$1" type="$2" deadline=$((SECONDS + E2E_TIMEOUT)) ids
  while :; do
    running "$pid" || fail "process $pid ended while a $type window was awaited"
    ids="$(windows_of "$pid" "$type")"
    if [ -n "$ids" ]; then
      WINDOW="${ids%%$'\n'*}"
      return
    fi
    ((SECONDS < deadline)) || fail "no $type window titled トルメリ from process $pid"
    sleep 0.1
  done
}

wait_main_window() { wait_window "$1" NORMAL; }
wait_message_box() { wait_window "$1" DIALOG; }

window_visible() {
  xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Waits until a window is gone from the screen (closed or hidden).
wait_window_gone() {
  wait_until "window $1 to go" not window_visible "$1"
}

window_title() { xdotool getwindowname "$1"; }

# Makes a window the active one through the window manager and waits until it is.
focus_window() {
  local id="$1"
  timeout "$E2E_TIMEOUT" xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  wait_until "window $id to become active" window_active "$id"
}

window_active() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

# Types ASCII text into a window (xdotool cannot type Japanese reliably).
type_text() {
  focus_window "$1"
  xdotool type --delay 20 "$2"
}

# Presses keys in a window, e.g. press "$win" ctrl+n.
press() {
  local id="$1"
  shift
  focus_window "$id"
  xdotool key --clearmodifiers "$@"
}

# Saves a picture of the whole screen as E2E_OUT_DIR/NAME.png.
screenshot() {
  local file="$E2E_OUT_DIR/$1.png"
  mkdir -p "$E2E_OUT_DIR"
  import -window root "$file"
  log "screenshot: $file"
}
