#!/usr/bin/env bash
# Wayland sessions, in a headless sway beside the private X server. First the platform each
# start lands on, for each way the environment can be set; then a native Wayland run: the
# window takes the settings' size, and the close writes back the position read at start (a
# compositor never tells where it put a window) with the size the window really had, so the
# next X11 start opens where the last X11 run left it.
source "$(dirname "$0")/lib.sh"
require_tools sway swaymsg wtype jq

# sway refuses to run as root: a root run gives the compositor, and everything that talks to
# it, to the unprivileged user, as in one user's session.
session_prefix=()
if [ "$(id -u)" -eq 0 ]; then
  session_prefix=(setpriv --reuid="$NOBODY" --regid="$NOBODY" --clear-groups)
  session_uid=$NOBODY
else
  session_uid=$(id -u)
fi

# Starts sway on its headless backend in the session user's runtime folder, the one the
# program's copies get too, and plugs a keyboard in. Sets WAYLAND_SOCKET and SWAYSOCK.
start_compositor() {
  local config="$e2e_tmp/sway.config"
  session_runtime="$(runtime_dir_of "$session_uid")"
  # Windows as on a stacking desktop (GNOME, KDE): the program sizes them, the compositor
  # places them. No borders, so the compositor's rectangle is the program's own.
  cat >"$config" <<'EOF'
output HEADLESS-1 resolution 1024x768 position 0 0
xwayland disable
default_border none
default_floating_border none
for_window [app_id="tormel"] floating enable
EOF
  chmod 644 "$config"
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$session_runtime" XDG_RUNTIME_DIR="$session_runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    "${session_prefix[@]}" sway -c "$config" >"$e2e_tmp/sway.log" 2>&1 &
  e2e_pids+=($!)
  E2E_FAIL_LOG="$e2e_tmp/sway.log" wait_until "sway's sockets" compositor_sockets_exist
  E2E_FAIL_LOG="$e2e_tmp/sway.log" wait_until "sway to answer" sway_answers

  # A seat without devices has no keyboard, and keys sent through one made on the spot can
  # come before a program has taken it up: one virtual keyboard stays for the whole run.
  env XDG_RUNTIME_DIR="$session_runtime" WAYLAND_DISPLAY="$WAYLAND_SOCKET" \
    "${session_prefix[@]}" wtype -s "$((3600 * 1000))" >"$e2e_tmp/keyboard.log" 2>&1 &
  e2e_pids+=($!)
  E2E_FAIL_LOG="$e2e_tmp/keyboard.log" wait_until "a keyboard in sway's seat" keyboard_plugged_in
  log "sway ready on $WAYLAND_SOCKET"
}

compositor_sockets_exist() {
  local socket
  for socket in "$session_runtime"/wayland-[0-9]*; do
    [ -S "$socket" ] && WAYLAND_SOCKET="$(basename "$socket")"
  done
  for socket in "$session_runtime"/sway-ipc.*.sock; do
    [ -S "$socket" ] && SWAYSOCK="$socket"
  done
  [ -n "${WAYLAND_SOCKET:-}" ] && [ -n "${SWAYSOCK:-}" ]
}

# swaymsg as the session's user; prints its raw answer.
sway_msg() {
  env SWAYSOCK="$SWAYSOCK" "${session_prefix[@]}" timeout "$E2E_TIMEOUT" swaymsg -r "$@"
}

sway_answers() { sway_msg -t get_version >/dev/null; }

keyboard_plugged_in() {
  sway_msg -t get_inputs | jq -e 'any(.[]; .type == "keyboard")' >/dev/null
}

# Types into the window that has sway's keyboard focus; wtype's arguments.
keys() {
  env XDG_RUNTIME_DIR="$session_runtime" WAYLAND_DISPLAY="$WAYLAND_SOCKET" \
    "${session_prefix[@]}" timeout "$E2E_TIMEOUT" wtype "$@"
}

# Prints the window of process PID as sway shows it, X Y WIDTH HEIGHT; nothing while there
# is none. A second line says "focused" when it has the keyboard focus.
sway_window() {
  sway_msg -t get_tree | jq -r --argjson pid "$1" '
    first(.. | objects | select(.pid? == $pid and .visible))
    | "\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)", (select(.focused) | "focused")'
}

sway_window_shown() { [ -n "$(sway_window "$1")" ]; }
sway_window_focused() { sway_window "$1" | grep -x focused >/dev/null; }
sway_window_is() { [ "$(sway_window "$1" | sed -n 1p)" = "$2" ]; }

# The platform plugin the process has loaded: xcb, wayland or offscreen. Read as the
# process's own user: reading another user's memory map takes a privilege CI may lack.
platform_of() {
  "${session_prefix[@]}" cat "/proc/$1/maps" 2>/dev/null |
    sed -n 's#.*/platforms/libq\(xcb\|wayland\|offscreen\)[^/]*\.so$#\1#p' | sort -u
}

platform_loaded() { [ -n "$(platform_of "$1")" ]; }

# True once the process has its SIGTERM handler, which closes the window and saves: before
# that, the signal would just end it.
catches_sigterm() {
  local caught
  caught="$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null)" || return 1
  [ -n "$caught" ] && (((0x$caught >> 14) & 1))
}

# Starts the program in DIR in a Wayland session with an X server at hand; PLATFORM is the
# user's QT_QPA_PLATFORM and "-" leaves it unset, DISPLAY "-" leaves no X display.
start_in_session() {
  local dir="$1" platform="$2" display="$3" x_display="$DISPLAY"
  if [ "$platform" = - ]; then unset QT_QPA_PLATFORM; else export QT_QPA_PLATFORM="$platform"; fi
  [ "$display" != - ] || unset DISPLAY
  XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$WAYLAND_SOCKET" start_tormel "$dir"
  export QT_QPA_PLATFORM=xcb DISPLAY="$x_display"
}

# The whole settings file as the program writes it.
write_settings() {
  local file="$1" top="$2" left="$3" width="$4" height="$5" input="$6"
  printf '%s\r\n' '[MainWindow]' "Top=$top" "Left=$left" "Width=$width" "Height=$height" '' \
    '[InputBox]' "Height=$input" '' '[Font1]' Name=FixedSys Size=14 Style=0 '' \
    '[Font2]' Name=FixedSys Size=14 Style=0 '' \
    '[Options]' IgnoreCase=1 IgnoreWidth=1 KanaAlike=0 Romaji=0 WordWrap=0 >"$file"
}

# A start lands on the platform EXPECTED, and its window shows there.
# Usage: expect_platform QT_QPA_PLATFORM DISPLAY EXPECTED, with start_in_session's "-".
expect_platform() {
  local platform="$1" display="$2" expected="$3" pid landed
  start_in_session "$dir" "$platform" "$display"
  pid=$TORMEL_PID
  E2E_FAIL_LOG="$dir/stderr" wait_until "a platform in process $pid" platform_loaded "$pid"
  landed="$(platform_of "$pid")"
  [ "$landed" = "$expected" ] ||
    fail "QT_QPA_PLATFORM $platform, DISPLAY $display: landed on \"${landed//$'\n'/ }\", not $expected"
  case "$expected" in
    xcb) wait_main_window "$pid" ;;
    wayland) wait_until "the window on sway" sway_window_shown "$pid" ;;
  esac
  wait_until "process $pid to catch SIGTERM" catches_sigterm "$pid"
  kill -TERM "$pid"
  wait_exit "$pid"
  [ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after SIGTERM on $expected"
}

start_display
start_compositor
dir="$(new_unprivileged_program_folder)"
: >"$dir/app/tormel.tmt"
hand_to_program_user "$dir/app/tormel.tmt"

log "the platform each start lands on"
#               QT_QPA_PLATFORM DISPLAY lands on
expect_platform -               x11     xcb       # X11 first, through XWayland on a desktop
expect_platform -               -       wayland   # no X server: Qt's own choice
expect_platform wayland         x11     wayland   # the user's choice wins
expect_platform offscreen       x11     offscreen

log "a native Wayland run: the settings' size, their position kept"
write_settings "$dir/app/tormel.ini" 77 123 420 330 90
hand_to_program_user "$dir/app/tormel.ini"
start_in_session "$dir" wayland x11
pid=$TORMEL_PID
E2E_FAIL_LOG="$dir/stderr" wait_until "the window on sway" sway_window_shown "$pid"
read -r _ _ width height <<<"$(sway_window "$pid")"
[ "$width $height" = "420 330" ] || fail "window of ${width}x$height, the settings say 420x330"
wait_until "the window to have the keyboard" sway_window_focused "$pid"
keys hello
keys -M ctrl n -m ctrl
# The compositor moves and resizes the window, as a user dragging it would.
sway_msg "[pid=$pid] resize set 500 400" >/dev/null
sway_msg "[pid=$pid] move position 300 200" >/dev/null
wait_until "the window at 300,200, 500x400" sway_window_is "$pid" "300 200 500 400"
keys -M ctrl q -m ctrl
wait_exit "$pid"
[ "$EXIT_STATUS" -eq 0 ] || fail "exit status $EXIT_STATUS after Ctrl+Q"
# The input box grew with the window: it is tied to both of the window's edges.
write_settings "$e2e_tmp/expected.ini" 77 123 500 400 160
expect_bytes "$dir/app/tormel.ini" "$e2e_tmp/expected.ini"
: >"$e2e_tmp/empty"
expect_memory_file "$dir/app/tormel.tmt" "$e2e_tmp/empty" hello

log "the next X11 start opens where the settings say"
start_in_session "$dir" - x11
pid=$TORMEL_PID
wait_main_window "$pid"
bounds="$(window_bounds "$WINDOW")"
[ "$bounds" = "123 77 500 400" ] || fail "X11 window at $bounds, expected 123 77 500 400"
close_with_ctrl_q "$pid" "$WINDOW"
expect_bytes "$dir/app/tormel.ini" "$e2e_tmp/expected.ini"
log "passed"
