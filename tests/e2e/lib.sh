# Shared by the end-to-end tests: a private X server with a window manager, program
# folders made fresh for each start, and xdotool helpers. Source it from a test script;
# it expects TORMEL_EXE (the built program) and optionally E2E_OUT_DIR (screenshots).
# Everything it starts is ended, and everything it makes is removed, when the script exits.
# Nothing here is shared with another script running at the same time (ctest -j): each has
# its own X server, temporary folder, HOME and runtime folders.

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
# The settings fallback goes to the configuration folder: the program's own HOME's unless a
# test names one for a start (XDG_CONFIG_HOME=... start_tormel ...), never the tester's.
unset XDG_CONFIG_HOME
# This machine's state (the journal's change log) goes to the program's own HOME too.
unset XDG_STATE_HOME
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
  # A test may have made folders read-only; their owner may still empty them.
  chmod -R u+w "$e2e_tmp" 2>/dev/null || true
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
  screenshot "$(basename "$0" .sh)-failure" 2>/dev/null || true
  exit 1
}

# Ends a script that cannot run here with the status ctest counts as "Not Run" (77), and
# the reason on a line of its own.
skip() {
  echo "SKIPPED: $*"
  exit 77
}

# Skips unless every TOOL is on PATH.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh --tests installs it)"
  done
}

# Skips unless the script runs as root; WHY says what needs it.
require_root() {
  [ "$(id -u)" -eq 0 ] || skip "$*, and this test runs as $(id -un)"
}

# Seeds RANDOM and prints the seed: TORMEL_TEST_SEED=N replays the choices of a run that printed N.
seed_random() {
  local seed="${TORMEL_TEST_SEED:-$((SRANDOM % 1000000))}"
  [[ $seed =~ ^[0-9]+$ ]] || fail "TORMEL_TEST_SEED is \"$seed\", not a number"
  RANDOM=$seed
  log "random seed $seed (TORMEL_TEST_SEED=$seed replays it)"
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
  require_tools Xvfb openbox xdotool xprop xwininfo xdpyinfo import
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
# With "nobody" the folder belongs to the unprivileged user, with a number to that user id.
new_program_folder() {
  local owner="${1:-}" dir
  dir="$(mktemp -d "$e2e_tmp/program.XXXXXX")"
  chmod 755 "$dir"
  mkdir "$dir/app" "$dir/home"
  cp "$TORMEL_EXE" "$dir/app/tormel"
  [ "$owner" != nobody ] || owner=$NOBODY
  if [ -n "$owner" ]; then
    chown -R "$owner:$owner" "$dir"
  fi
  echo "$dir"
}

# A user id of this run's own, for what the system counts per user (a process limit): no
# account has it, no process runs as it, and a lock held until the script ends keeps every
# other script, here or in another run, from taking it. Needs root. Sets OWN_UID.
take_own_user_id() {
  local offset=$(($$ % 534)) i uid
  for ((i = 0; i < 534; i++)); do
    uid=$((65000 + (offset + i) % 534)) # ids Debian never gives out
    ! getent passwd "$uid" >/dev/null || continue
    exec {e2e_user_lock}>>"/tmp/tormel-e2e-user-$uid.lock"
    if flock -n "$e2e_user_lock" && [ -z "$(ps -u "$uid" -o pid= 2>/dev/null)" ]; then
      # shellcheck disable=SC2034 # for the test scripts
      OWN_UID=$uid
      log "running as user id $uid"
      return
    fi
    exec {e2e_user_lock}>&-
  done
  fail "every user id from 65000 to 65533 is taken"
}

# The journal's change log of the program in DIR (a per-user install: a subfolder of HOME's
# state folder named for the journal); prints nothing when there is none yet.
state_log_of() {
  find "$1/home/.local/state/tormel" -name log -type f 2>/dev/null | head -n 1
}

# The input box's draft as the change log of the program in DIR holds it; status 1 for none.
draft_of() {
  local dir="$1" log
  log="$(state_log_of "$dir")"
  [ -n "$log" ] || return 1
  "$LOG_DRAFT" "$log" "$dir/app/tormel.tmt"
}

# Whether that draft holds TEXT. Usage: draft_holds DIR TEXT
draft_holds() {
  draft_of "$1" | grep -qF -- "$2"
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
    echo setpriv --reuid="$(stat -c %u "$dir")" --regid="$(stat -c %g "$dir")" --clear-groups
  fi
}

# Starts the program from its folder (also its current directory) in the background, as
# the folder's owner; a HOME of its own and the run's runtime folder keep it apart from
# the desktop's real copy and its settings. Sets TORMEL_PID. Usage: start_tormel DIR [ARG...]
start_tormel() {
  local dir="$1"
  shift
  start_tormel_in "$dir/app" "$dir" "$@"
}

# start_tormel with CWD as the current directory. Usage: start_tormel_in CWD DIR [ARG...]
start_tormel_in() {
  local cwd="$1" dir="$2"
  shift 2
  local -a prefix
  local runtime
  read -r -a prefix <<<"$(program_command "$dir")"
  runtime="$(runtime_dir_of "$(stat -c %u "$dir")")"
  (
    cd "$cwd"
    HOME="$dir/home" XDG_RUNTIME_DIR="$runtime" exec "${prefix[@]}" "$dir/app/tormel" "$@"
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

# --- Life cycle: users, dialogs, geometry, close requests and file contents -------------

# A program folder whose permission bits hold for the program: root passes every check, so
# a root run gives the folder to the unprivileged user, who then runs the program.
new_unprivileged_program_folder() {
  if [ "$(id -u)" -eq 0 ]; then
    new_program_folder nobody
  else
    new_program_folder
  fi
}

# Gives files and folders made by the test to the user who runs an unprivileged program.
hand_to_program_user() {
  if [ "$(id -u)" -eq 0 ]; then
    chown -R "$NOBODY:$NOBODY" "$@"
  fi
}

# Waits for the process's message box (captioned exactly "トルメリ"), presses Enter on it
# and waits until it is gone.
dismiss_message_box() {
  local pid="$1" box
  wait_message_box "$pid"
  box="$WINDOW"
  [ "$(window_title "$box")" = トルメリ ] || fail "a dialog titled \"$(window_title "$box")\", not a message box"
  press "$box" Return
  wait_window_gone "$box"
}

# A start's error report comes before the main window, alone; once it is dismissed the main
# window opens. Sets WINDOW to the main window.
dismiss_start_report() {
  local pid="$1"
  wait_message_box "$pid"
  [ -z "$(windows_of "$pid" NORMAL)" ] || fail "main window shown before the error report"
  dismiss_message_box "$pid"
  wait_main_window "$pid"
}

# Prints the window's frame extents as the window manager gives them: LEFT RIGHT TOP BOTTOM.
frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p'
}

# Prints the outer frame's top left corner and the inner (client) size: X Y WIDTH HEIGHT.
window_bounds() {
  local id="$1" left top x y width height
  read -r left _ top _ <<<"$(frame_extents "$id")"
  read -r x y width height <<<"$(xwininfo -id "$id" | awk -F: '
    /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
    /^ *Width/ { w = $2 } /^ *Height/ { h = $2 } END { print x, y, w, h }')"
  echo "$((x - left)) $((y - top)) $width $height"
}

# Clicks the close box, the last button at the right end of the window manager's title bar.
click_close_box() {
  local id="$1" x y width left top
  read -r x y width _ <<<"$(window_bounds "$id")"
  read -r left _ top _ <<<"$(frame_extents "$id")"
  focus_window "$id"
  xdotool mousemove --sync "$((x + left + width - 8))" "$((y + top / 2))" click 1
}

# Fails unless FILE holds exactly the bytes of the file EXPECTED; shows both when not.
expect_bytes() {
  local file="$1" expected="$2"
  [ -f "$file" ] || fail "no file $file"
  if ! cmp -s "$file" "$expected"; then
    echo "$file holds:" >&2
    od -c "$file" >&2
    echo "expected:" >&2
    od -c "$expected" >&2
    fail "$file does not hold the expected bytes"
  fi
}

# Fails unless the memory file FILE holds one memory entry per TEXT, newest (first TEXT)
# first, each "[" timestamp "]" CR LF TEXT CR LF CR LF with a timestamp of this locale,
# followed by exactly the bytes of the file OLDER. Usage: expect_memory_file FILE OLDER TEXT...
expect_memory_file() {
  local file="$1" older="$2" expected content text entry
  shift 2
  expected="$(mktemp "$e2e_tmp/expected.XXXXXX")"
  [ -f "$file" ] || fail "no memory file $file"
  content="$(cat "$file"; printf x)"
  content="${content%x}"
  for text in "$@"; do
    if [[ $content =~ ^\[($TIMESTAMP_PATTERN)\]$'\r\n' ]]; then
      entry="$(printf '[%s]\r\n%s\r\n\r\nx' "${BASH_REMATCH[1]}" "$text")"
      entry="${entry%x}"
      printf '%s' "$entry" >>"$expected"
      content="${content#"$entry"}"
    else
      printf '[?]\r\n%s\r\n\r\n' "$text" >>"$expected"
      break
    fi
  done
  cat "$older" >>"$expected"
  expect_bytes "$file" "$expected"
}

# Puts a stand-in for the desktop's document opener first on PATH: it shows nothing and
# records each document it is asked to open, one URL a line, in OPENED_LOG.
record_opened_documents() {
  local bin="$e2e_tmp/opener"
  OPENED_LOG="$e2e_tmp/opened"
  mkdir -p "$bin"
  : >"$OPENED_LOG"
  chmod 666 "$OPENED_LOG" # an unprivileged copy records too
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$OPENED_LOG" >"$bin/xdg-open"
  chmod 755 "$bin" "$bin/xdg-open"
  export PATH="$bin:$PATH"
  # Without a desktop the platform asks xdg-open, first found on PATH.
  unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
}

# Waits until OPENED_LOG holds exactly COUNT lines, each naming the file PATH.
wait_opened() {
  local path="$1" count="$2"
  wait_until "$path to be opened $count times" opened_times_is "file://$path" "$count"
}

opened_times_is() {
  [ "$(grep -c . "$OPENED_LOG")" -eq "$2" ] && [ "$(grep -cFx "$1" "$OPENED_LOG")" -eq "$2" ]
}

# Waits until the process shows a menu (opened from the menu bar, or a pop-up menu).
wait_menu() {
  wait_until "a menu of process $1" menu_shown "$1"
}

menu_shown() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$1" --name '' 2>/dev/null); do
    case "$(window_type "$id")" in DROPDOWN_MENU | POPUP_MENU) return 0 ;; esac
  done
  return 1
}

# Waits for the process to end and sets EXIT_STATUS; fails at once if it shows a message box
# instead.
wait_exit_without_message() {
  local pid="$1" deadline=$((SECONDS + E2E_TIMEOUT))
  while running "$pid"; do
    [ -z "$(windows_of "$pid" DIALOG)" ] || fail "process $pid shows another message box"
    ((SECONDS < deadline)) || fail "timed out waiting for process $pid to end"
    sleep 0.1
  done
  wait_exit "$pid"
}

# Closes the main window with Ctrl+Q; the process must end with status 0.
close_with_ctrl_q() {
  local pid="$1" window="$2"
  press "$window" ctrl+q
  wait_exit "$pid"
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Ctrl+Q"
}

# A memory file and a settings file as an earlier run left them, the settings other than the
# defaults and written as the program writes them from scratch: OLD_MEMORY and OLD_SETTINGS.
write_old_files() {
  OLD_MEMORY="$e2e_tmp/old.tmt"
  OLD_SETTINGS="$e2e_tmp/old.ini"
  printf '[2001/02/03 04:05:06]\r\nold note\r\n\r\n' >"$OLD_MEMORY"
  printf '%s\r\n' '[MainWindow]' Top=40 Left=60 Width=360 Height=320 '' '[InputBox]' Height=90 '' \
    '[Font1]' Name=FixedSys Size=12 Style=0 '' '[Font2]' Name=FixedSys Size=16 Style=1 '' \
    '[Options]' IgnoreCase=1 IgnoreWidth=1 KanaAlike=0 Romaji=0 WordWrap=0 >"$OLD_SETTINGS"
}

expect_title() {
  local window="$1" title="$2" shown
  shown="$(window_title "$window")"
  [ "$shown" = "$title" ] || fail "caption \"$shown\", expected \"$title\""
}

# Writes the settings file that a first run closes with: every default, as written anew.
write_default_settings() {
  printf '%s\r\n' '[MainWindow]' Top=0 Left=0 Width=300 Height=287 '' '[InputBox]' Height=61 '' \
    '[Font1]' Name=FixedSys Size=14 Style=0 '' '[Font2]' Name=FixedSys Size=14 Style=0 '' \
    '[Options]' IgnoreCase=1 IgnoreWidth=1 KanaAlike=0 Romaji=0 WordWrap=0 >"$1"
}
