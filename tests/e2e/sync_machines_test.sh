#!/usr/bin/env bash
# Two machines keep one journal in step through a real Syncthing. Each machine is a user of its
# own (a user id of this run's) with its own HOME, X server and copy of the program in the
# per-user layout: the program's folder, with the journal beside the program, is the folder
# Syncthing shares, and what belongs to one machine (the program, its settings, the
# save's temporary files) is in .stignore. The two Syncthing instances run in a network
# namespace of their own that has only loopback, so nothing they do leaves the machine.
# As a table of rows, one after the other on the same two machines:
#   turns    both running, a note on A, in step, a note on B, in step, ...
#   offline  each pauses the other, both capture, then both resume
#   racing   both running, each capturing every second or two without waiting for the other
#   idle     B idle and then closed while A captures; B started again afterwards
# Each row ends with both journals the same bytes, every note in them exactly once and newest
# first, no conflict copy and no .bak in either folder, and no message box on either machine;
# notes in turns and an idle close make no conflict copy at all.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/fault_lib.sh"

require_root "the machines are two users and Syncthing runs in a network namespace of its own"
require_tools syncthing ip curl jq python3 setpriv
# Syncthing is slower than the program: a transfer waits for its folder watcher and peer.
SYNC_TIMEOUT="${SYNC_TIMEOUT:-90}"
readonly FOLDER_ID=tormel

ns="tormel-e2e-$$-$RANDOM"
ip netns add "$ns" 2>"$e2e_tmp/netns.log" || skip "no network namespace here: $(cat "$e2e_tmp/netns.log")"
syncthing_pids=()
# Syncthing first, then its namespace.
stop_syncthing() {
  kill -TERM "${syncthing_pids[@]}" 2>/dev/null
  wait "${syncthing_pids[@]}" 2>/dev/null
  ip netns delete "$ns"
}
at_exit stop_syncthing
ip -n "$ns" link set lo up

write_old_files
machines=(a b)
declare -A uid dir app display device pid main listen_port gui_port apikey
listen_port=([a]=22001 [b]=22002) # a namespace of the run's own: every port is free
gui_port=([a]=8385 [b]=8386)

take_own_user_id
uid[a]=$OWN_UID
take_own_user_id
uid[b]=$OWN_UID
for m in "${machines[@]}"; do
  start_display
  display[$m]=$DISPLAY
  dir[$m]="$(new_program_folder "${uid[$m]}")"
  app[$m]="${dir[$m]}/app"
  apikey[$m]="key-$m-$$-$RANDOM"
  syncthing generate --home="${dir[$m]}/syncthing" --no-default-folder >"${dir[$m]}/syncthing.log" 2>&1 ||
    fail "syncthing generate: $(cat "${dir[$m]}/syncthing.log")"
  device[$m]="$(syncthing serve --home="${dir[$m]}/syncthing" --device-id)"
  cp "$OLD_SETTINGS" "${app[$m]}/tormel.ini"
  printf '%s\n' '// Each machine its own: the program, its settings, the saves'"'"' temporary files' \
    /tormel /tormel.ini '/.tormel-*' '.syncthing.*.tmp' '~syncthing~*.tmp' >"${app[$m]}/.stignore"
  mkdir "${app[$m]}/.stfolder"
done
cp "$OLD_MEMORY" "${app[a]}/tormel.tmt"

# Writes machine M's config.xml from the one generated: the two devices at their loopback
# addresses, the shared folder with a watcher of one second, the API at a key of the run's, and
# everything that would look beyond loopback off.
configure() {
  local m="$1" peer="$2"
  python3 - "${dir[$m]}/syncthing/config.xml" "$FOLDER_ID" "${app[$m]}" "${device[$m]}" "${listen_port[$m]}" \
    "${device[$peer]}" "${listen_port[$peer]}" "${gui_port[$m]}" "${apikey[$m]}" <<'PY'
import copy, sys, xml.etree.ElementTree as ET
config, folder_id, folder_path, own, own_port, peer, peer_port, gui_port, key = sys.argv[1:]
tree = ET.parse(config)
root = tree.getroot()
defaults = root.find("defaults")
for old in root.findall("device") + root.findall("folder"):
    root.remove(old)
for position, (device, name, port) in enumerate([(own, "self", own_port), (peer, "peer", peer_port)]):
    entry = copy.deepcopy(defaults.find("device"))
    entry.set("id", device)
    entry.set("name", name)
    entry.find("address").text = f"tcp://127.0.0.1:{port}"
    root.insert(position, entry)
folder = copy.deepcopy(defaults.find("folder"))
folder.attrib.update(id=folder_id, label=folder_id, path=folder_path, rescanIntervalS="10",
                     fsWatcherEnabled="true", fsWatcherDelayS="1")
for old in folder.findall("device"):
    folder.remove(old)
for device in (own, peer):
    ET.SubElement(ET.SubElement(folder, "device", id=device, introducedBy=""), "encryptionPassword")
root.insert(2, folder)
gui = root.find("gui")
gui.find("address").text = f"127.0.0.1:{gui_port}"
gui.find("apikey").text = key
options = root.find("options")
for name, value in [("listenAddress", f"tcp://127.0.0.1:{own_port}"), ("globalAnnounceEnabled", "false"),
                    ("localAnnounceEnabled", "false"), ("relaysEnabled", "false"), ("natEnabled", "false"),
                    ("stunKeepaliveStartS", "0"), ("urAccepted", "-1"), ("crashReportingEnabled", "false"),
                    ("autoUpgradeIntervalH", "0"), ("startBrowser", "false"), ("reconnectionIntervalS", "2")]:
    options.find(name).text = value
tree.write(config)
PY
}

start_syncthing() {
  local m="$1"
  chown -R "${uid[$m]}:${uid[$m]}" "${dir[$m]}"
  # ip netns exec, setpriv and env each replace themselves: the pid is Syncthing's.
  ip netns exec "$ns" setpriv --reuid="${uid[$m]}" --regid="${uid[$m]}" --clear-groups \
    env HOME="${dir[$m]}/syncthing" syncthing serve --home="${dir[$m]}/syncthing" \
    --no-browser --no-restart --no-upgrade >>"${dir[$m]}/syncthing.log" 2>&1 &
  syncthing_pids+=($!)
}

# Calls machine M's REST API on loopback inside the namespace. Usage: api M METHOD PATH
api() {
  ip netns exec "$ns" curl -sSf --max-time 5 -X "$2" -H "X-API-Key: ${apikey[$1]}" \
    "http://127.0.0.1:${gui_port[$1]}$3"
}

api_up() { api "$1" GET /rest/system/ping >/dev/null 2>&1; }

peer_of() { if [ "$1" = a ]; then echo b; else echo a; fi; }

connected() {
  local m="$1"
  api "$m" GET /rest/system/connections 2>/dev/null |
    jq -e --arg peer "${device[$(peer_of "$m")]}" '.connections[$peer].connected' >/dev/null
}

both_connected() { connected a && connected b; }

disconnected() { ! connected a && ! connected b; }

# No message box on either machine.
expect_no_message_box() {
  local m
  for m in "${machines[@]}"; do
    [ -z "${pid[$m]:-}" ] || ! running "${pid[$m]}" ||
      [ -z "$(DISPLAY=${display[$m]} windows_of "${pid[$m]}" DIALOG)" ] || fail "machine $m shows a message box"
  done
}

# Polls COMMAND for at most SYNC_TIMEOUT seconds, failing at once at a message box; logs how
# long it took. Usage: wait_for WHAT COMMAND...
wait_for() {
  local what="$1" start deadline=$((SECONDS + SYNC_TIMEOUT))
  shift
  start=$(date +%s%N)
  until "$@"; do
    expect_no_message_box
    ((SECONDS < deadline)) || fail "timed out after ${SYNC_TIMEOUT}s waiting for $what"
    sleep 0.2
  done
  log "$what: $((($(date +%s%N) - start) / 1000000)) ms"
}

# Syncthing has nothing left to do for the folder on either side.
folder_idle() {
  local m
  for m in "${machines[@]}"; do
    api "$m" GET "/rest/db/status?folder=$FOLDER_ID" 2>/dev/null |
      jq -e '.state == "idle" and .needTotalItems == 0' >/dev/null || return 1
    api "$m" GET "/rest/db/completion?folder=$FOLDER_ID&device=${device[$(peer_of "$m")]}" 2>/dev/null |
      jq -e '.completion == 100 and .needItems == 0 and .needDeletes == 0' >/dev/null || return 1
  done
}

left_files() {
  find "${app[a]}" "${app[b]}" -maxdepth 1 \( -name '*.sync-conflict-*' -o -name '*conflicted copy*' -o -name '*.bak' \)
}

journal_arrived() { cmp -s "${app[a]}/tormel.tmt" "${app[b]}/tormel.tmt" && folder_idle; }

journal_state() { stat -c '%Y %s %i' "${app[a]}/tormel.tmt" "${app[b]}/tormel.tmt" 2>/dev/null; }

# Both journals the same bytes, nothing left aside, Syncthing idle on both sides, and still so a
# moment later (a program that merged saves within about a second).
in_step() {
  local before
  cmp -s "${app[a]}/tormel.tmt" "${app[b]}/tormel.tmt" && [ -z "$(left_files)" ] && folder_idle || return 1
  before="$(journal_state)"
  sleep 2
  [ "$(journal_state)" = "$before" ] && cmp -s "${app[a]}/tormel.tmt" "${app[b]}/tormel.tmt" && folder_idle
}

start_program() {
  local m="$1"
  DISPLAY=${display[$m]} E2E_FAIL_LOG="${dir[$m]}/stderr" start_cleanly "${dir[$m]}"
  pid[$m]=$PID
  main[$m]=$MAIN
}

holds_note() { LC_ALL=C grep -qFx "$2"$'\r' "${app[$1]}/tormel.tmt"; }

notes=()      # every note captured, oldest first
row_notes=()  # this row's
# Types a note on machine M and files it with Ctrl+N; waits until its own journal holds it.
capture() {
  local m="$1" text
  text="$m note $((${#notes[@]} + 1))"
  DISPLAY=${display[$m]} type_text "${main[$m]}" "$text"
  DISPLAY=${display[$m]} press "${main[$m]}" ctrl+n
  notes+=("$text")
  row_notes+=("$text")
  wait_for "\"$text\" saved on $m" holds_note "$m" "$text"
}

# The journal: every note once and nothing else but the old entry at the end, timestamps never
# rising; with "ordered", this row's notes on top, newest first as captured.
expect_journal() {
  local order="$1"
  cmp "${app[a]}/tormel.tmt" "${app[b]}/tormel.tmt" >&2 || fail "the two journals differ"
  [ -z "$(left_files)" ] || fail "left in the folders: $(left_files)"
  expect_no_message_box
  python3 - "${app[a]}/tormel.tmt" "$OLD_MEMORY" "$order" "${#row_notes[@]}" "${notes[@]}" <<'PY' || fail "the journal is not as expected"
import datetime, re, sys
journal, old, order, row_count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
notes = sys.argv[5:]
data = open(journal, "rb").read()
tail = open(old, "rb").read()
def fail(why):
    sys.stderr.write(f"{why}; the journal:\n{data.decode(errors='replace')}\n")
    sys.exit(1)
if not data.endswith(tail):
    fail("the old entry is not at the end")
entries = re.findall(rb"\[([^\]\r\n]*)\]\r\n(.*?)\r\n\r\n", data[: len(data) - len(tail)], re.S)
if b"".join(b"[%s]\r\n%s\r\n\r\n" % e for e in entries) + tail != data:
    fail("the journal is not whole entries")
texts = [t.decode() for _, t in entries]
if sorted(texts) != sorted(notes):
    missing = [n for n in notes if texts.count(n) != 1]
    extra = [t for t in texts if t not in notes]
    fail(f"not every note exactly once: wrong count {missing}, not captured {extra}")
def when(stamp):
    stamp = stamp.decode()
    for form in ("%Y/%m/%d %H:%M:%S", "%d %b %Y %H:%M:%S", "%Y/%m/%d", "%d %b %Y"):
        try:
            return datetime.datetime.strptime(stamp, form)
        except ValueError:
            pass
    fail(f"unreadable timestamp {stamp}")
stamps = [when(s) for s, _ in entries]
if any(a < b for a, b in zip(stamps, stamps[1:])):
    fail("not newest first")
row = notes[len(notes) - row_count:]
if order == "ordered" and texts[:row_count] != row[::-1]:
    fail(f"this row's notes are not on top as captured: {texts[:row_count]}")
if sorted(texts[:row_count]) != sorted(row):
    fail("this row's notes are not on top")
PY
}

seed_random
log "Syncthing as users ${uid[a]} and ${uid[b]} in network namespace $ns"
configure a b
configure b a
setup_start=$SECONDS
for m in "${machines[@]}"; do
  start_syncthing "$m"
done
for m in "${machines[@]}"; do
  wait_for "the API of $m" api_up "$m"
done
wait_for "the two to connect" both_connected
wait_for "the journal on b" journal_arrived
for m in "${machines[@]}"; do
  start_program "$m"
done
log "set up in $((SECONDS - setup_start)) s"

# The conflict copies folded in and kept on either machine so far.
kept_copies() { find "${dir[a]}/home" "${dir[b]}/home" -path '*/kept/*' -type f | wc -l; }

# Each row: name | notes a side | order check | conflict copies it may make (none: not one,
# for a program that rewrites no journal it has nothing to add to).
while IFS='|' read -r name count order conflicts; do
  log "row $name"
  row_start=$SECONDS
  kept_before=$(kept_copies)
  row_notes=()
  case "$name" in
    turns)
      for ((i = 0; i < count; i++)); do
        for m in "${machines[@]}"; do
          capture "$m"
          wait_for "in step after \"${notes[-1]}\"" in_step
        done
      done
      ;;
    offline)
      for m in "${machines[@]}"; do
        api "$m" POST "/rest/system/pause?device=${device[$(peer_of "$m")]}" >/dev/null
      done
      wait_for "the two to part" disconnected
      for ((i = 0; i < count; i++)); do
        capture a
        capture b
      done
      for m in "${machines[@]}"; do
        api "$m" POST "/rest/system/resume?device=${device[$(peer_of "$m")]}" >/dev/null
      done
      wait_for "the two to meet again" both_connected
      wait_for "in step after the offline notes" in_step
      ;;
    racing)
      for ((i = 0; i < count; i++)); do
        capture a
        capture b
        sleep "$((RANDOM % 2))"
      done
      wait_for "in step after the racing notes" in_step
      ;;
    idle)
      for ((i = 0; i < count; i++)); do
        capture a
      done
      DISPLAY=${display[b]} press "${main[b]}" ctrl+q
      DISPLAY=${display[b]} wait_exit_without_message "${pid[b]}"
      [ "$EXIT_STATUS" -eq 0 ] || fail "b's close: exit status $EXIT_STATUS"
      wait_for "in step after b's close" in_step
      expect_journal "$order"
      start_program b
      wait_for "in step after b's start" in_step
      ;;
  esac
  expect_journal "$order"
  log "conflict copies folded in: $(($(kept_copies) - kept_before))"
  [ "$conflicts" = any ] || [ "$(kept_copies)" -eq "$kept_before" ] ||
    fail "row $name made conflict copies: $(find "${dir[a]}/home" "${dir[b]}/home" -path '*/kept/*' -type f)"
  for m in "${machines[@]}"; do
    log "$m's caption: $(DISPLAY=${display[$m]} window_title "${main[$m]}")"
  done
  log "row $name: ${#row_notes[@]} notes in $((SECONDS - row_start)) s"
done <<'ROWS'
turns|3|ordered|none
offline|3|unordered|any
racing|5|unordered|any
idle|2|ordered|none
ROWS
log "passed"
