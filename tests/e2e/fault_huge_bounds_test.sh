#!/usr/bin/env bash
# Window bounds in the settings file that no screen can show (a damaged file, or one from a
# machine with other screens): the window opens within the screen (1024x768 here), quickly
# and without taking gigabytes, and the close writes back the bounds that were shown.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"
unset XDG_CONFIG_HOME

start_display

# Each row: Top Left Width Height as the file gives them.
while read -r name top left width height; do
  log "$name"
  dir="$(new_program_folder)"
  : >"$dir/app/tormel.tmt"
  write_default_settings "$dir/app/tormel.ini"
  sed -i "s/^Top=0/Top=$top/; s/^Left=0/Left=$left/; s/^Width=300/Width=$width/; s/^Height=287/Height=$height/" \
    "$dir/app/tormel.ini"
  start_tormel "$dir"
  pid=$TORMEL_PID
  wait_main_window "$pid"
  main=$WINDOW
  read -r x y shown_width shown_height <<<"$(window_bounds "$main")"
  ((shown_width <= 1024 && shown_height <= 768)) || fail "a window of ${shown_width}x$shown_height"
  ((x < 1024 && y < 768 && x + shown_width > 0 && y + shown_height > 0)) || fail "no part of the window at $x,$y is on the screen"
  close_with_ctrl_q "$pid" "$main"
  value() { sed -n "s/^$1=\([-0-9]*\)\r$/\1/p" "$dir/app/tormel.ini" | head -1; }
  # What is written back is what was shown, and so within the screen too.
  (($(value Width) <= 1024 && $(value Height) <= 768)) || fail "written back: $(value Width)x$(value Height)"
  (($(value Left) < 1024 && $(value Top) < 768)) || fail "written back at $(value Left),$(value Top)"
done <<'ROWS'
largest 2147483647 2147483647 2147483647 2147483647
lowest -2147483648 -2147483648 2147483647 2147483647
far-away-small 100000 -100000 300 287
ROWS
log "passed"
