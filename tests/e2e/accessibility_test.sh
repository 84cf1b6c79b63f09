#!/usr/bin/env bash
# What a screen reader gets, through at-spi on a session bus of this run's own: both boxes
# named, their text read in characters with each character's place on the screen, a change
# event for every change Ctrl+N makes, the about box's link a focusable link. And the walk
# with the keyboard alone: F6 into the memory box, type, F6 back, type, Ctrl+N; the memory
# file holds what was typed in each box. The journal holds a real U+FFFD, a U+FFFE and an
# emoji: the memory box's text and count read through at-spi are the box's.
source "$(dirname "$0")/lib.sh"

readonly PROBE=(/usr/bin/python3 "$(dirname "$0")/tools/a11y_probe.py")
readonly BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null && [ -x "$BUS_LAUNCHER" ] ||
  skip "at-spi2-core and python3-pyatspi are missing (scripts/setup.sh --tests installs them)"
require_tools dbus-daemon

# Checks a JSON value with a Python expression over it (named v); prints the value on failure.
expect_json() {
  local json="$1" check="$2" what="$3"
  /usr/bin/python3 -c 'import json, sys; v = json.loads(sys.argv[1]); sys.exit(0 if eval(sys.argv[2]) else 1)' \
    "$json" "$check" || fail "$what: $json"
}

start_display
dbus-daemon --session --nofork --print-address=3 3>"$e2e_tmp/bus" >/dev/null 2>&1 &
e2e_pids+=($!)
wait_until "the session bus" grep -q . "$e2e_tmp/bus"
DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$e2e_tmp/bus")"
export DBUS_SESSION_BUS_ADDRESS
# Its bus's socket goes into the runtime folder: this run's own, not the tester's.
XDG_RUNTIME_DIR="$(runtime_dir_of "$(id -u)")" "$BUS_LAUNCHER" --launch-immediately >"$e2e_tmp/at-spi.log" 2>&1 &
e2e_pids+=($!)
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset NO_AT_BRIDGE

dir="$(new_program_folder)"
journal=$'a\xEF\xBF\xBDb\xEF\xBF\xBE\r\nc\xF0\x9F\x98\x80'
printf '%s' "$journal" >"$dir/app/tormel.tmt"
start_tormel "$dir"
pid=$TORMEL_PID
wait_main_window "$pid"
main=$WINDOW

log "the keyboard walk: type, F6 into the memory box, type"
type_text "$main" first
press "$main" F6
type_text "$main" second
boxes=""
boxes_seen() { boxes="$("${PROBE[@]}" boxes "$pid" 2>/dev/null)" && [ "$(echo "$boxes" | grep -o '"role"' | wc -l)" -eq 2 ]; }
E2E_FAIL_LOG="$e2e_tmp/at-spi.log" wait_until "both boxes on the accessibility bus" boxes_seen
expect_json "$boxes" '[b["name"] for b in v] == ["入力ボックス", "記憶ボックス"]' "the boxes' names"
expect_json "$boxes" 'all(b["role"] == "text" and b["description"] for b in v)' "the boxes' roles and descriptions"
# U+FFFE is three characters, as the box shows and steps over it, also on the lines after it;
# the emoji is two UTF-16 units, which Qt counts.
expect_json "$boxes" '[(b["text"], b["count"]) for b in v] == [("first", 5), ("second" + "a\ufffdb\ufffd\ufffd\ufffd\r\nc\U0001F600", 17)]' "the boxes' texts"
# The caret is after "second": the two characters before it are side by side, the later
# one to the right, both with a size.
expect_json "$boxes" 'v[1]["caret"] == 6 and v[1]["extents"]["5"][0] > v[1]["extents"]["4"][0] and v[1]["extents"]["5"][1] == v[1]["extents"]["4"][1] and min(v[1]["extents"]["4"][2:]) > 0' \
  "character extents around the caret"

log "F6 back, then Ctrl+N: change events for both boxes"
press "$main" F6
"${PROBE[@]}" listen "$pid" 5 "$e2e_tmp/listening" "$e2e_tmp/events" &
listener=$!
e2e_pids+=("$listener")
wait_until "the listener" test -e "$e2e_tmp/listening"
press "$main" ctrl+n
wait_exit "$listener"
events="$(cat "$e2e_tmp/events")"
expect_json "[${events//$'\n'/,}]" 'any(e["type"] == "object:text-changed:delete" and e["box"] == "入力ボックス" and e["text"] == "first" and e["start"] == 0 and e["length"] == 5 for e in v)' \
  "the emptied input box's event"
expect_json "[${events//$'\n'/,}]" 'any(e["type"] == "object:text-changed:insert" and e["box"] == "記憶ボックス" and "first" in e["text"] for e in v)' \
  "the memory box's event"

log "the about box's link"
press "$main" alt+h
wait_menu "$pid"
xdotool key a
wait_message_box "$pid"
about=$WINDOW
[ "$(window_title "$about")" = トルメリについて ] || fail "\"$(window_title "$about")\" open, not the about box"
link="$("${PROBE[@]}" link "$pid")"
expect_json "$link" 'v is not None and v["role"] == "link" and v["name"] == "トルメリの説明書を開く" and v["focusable"]' "the link"
press "$about" Return
wait_window_gone "$about"

close_with_ctrl_q "$pid" "$main"
content="$(cat "$dir/app/tormel.tmt"; printf x)"
content="${content%x}"
[[ $content =~ ^\[$TIMESTAMP_PATTERN\]$'\r\nfirst\r\n\r\nsecond'"$journal"$ ]] ||
  { od -c "$dir/app/tormel.tmt" >&2; fail "the memory file does not hold the entry and the memory box's typing"; }
log "passed"
