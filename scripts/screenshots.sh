#!/usr/bin/env bash
# Makes the README's pictures from real runs of the program on a private X server:
# docs/main-window.png (both boxes holding Japanese and ASCII text, the newest entry dated by
# the program itself) and docs/about.png (the about box).
# Usage: scripts/screenshots.sh [path/to/tormel]   (default: a Release build in build-release)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

if [ $# -ge 1 ]; then
  TORMEL_EXE="$(realpath "$1")"
else
  "$repo/scripts/setup.sh" --tests
  cmake -S "$repo" -B "$repo/build-release" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$repo/build-release" -j"$(nproc)" --target tormel
  TORMEL_EXE="$repo/build-release/app/tormel"
fi
# A failure leaves its picture of the screen in the temporary folder, not in the tree.
export TORMEL_EXE E2E_OUT_DIR="${E2E_OUT_DIR:-${TMPDIR:-/tmp}}"
# shellcheck source=tests/e2e/lib.sh
source "$repo/tests/e2e/lib.sh"

crlf() { printf '%s\r\n' "$@"; }
plain_title() { [ "$(window_title "$1")" = トルメリ ]; }

# Saves a window with its frame, without the file's creation time, so that pictures of the
# same screen compare equal.
picture() {
  # shellcheck disable=SC2154 # e2e_tmp comes from lib.sh
  import -frame -window "$1" "$e2e_tmp/picture.png"
  convert "$e2e_tmp/picture.png" -strip "$repo/docs/$2.png"
  log "made docs/$2.png"
}

start_display
dir="$(new_program_folder)"

# A journal kept for a few days already, and a window a little larger than at first.
{
  crlf "[$(date -d '1 day ago' '+%Y/%m/%d') 18:42:10]" "牛乳、卵、coffee beans を買う" ""
  crlf "[$(date -d '3 days ago' '+%Y/%m/%d') 9:15:03]" "README の screenshot を撮り直す" \
       "→ scripts/screenshots.sh で作れる" ""
} >"$dir/app/tormel.tmt"
crlf "[MainWindow]" "Top=40" "Left=60" "Width=560" "Height=420" "[InputBox]" "Height=110" \
  >"$dir/app/tormel.ini"

printf '%s\r\n%s\r\n%s' "会議メモ: 15:00 から 3F 会議室" "- 資料 (slides v2) を印刷する" \
  "- Wi-Fi のパスワードを確認" >"$e2e_tmp/meeting.txt"
printf '%s\r\n%s' "思いついたらすぐメモ。" "Ctrl+N で日付つきの記録に (newest first)" >"$e2e_tmp/idea.txt"

log "first run: a file from the command line becomes a dated entry"
start_tormel "$dir" "$e2e_tmp/meeting.txt"
pid=$TORMEL_PID
wait_main_window "$pid"
press "$WINDOW" ctrl+n
press "$WINDOW" ctrl+q
wait_exit "$pid"

log "second run: another file waits in the input box"
start_tormel "$dir" "$e2e_tmp/idea.txt"
pid=$TORMEL_PID
wait_main_window "$pid"
main=$WINDOW
# The caption shows the memory file's size for the first five seconds.
wait_until "the plain title" plain_title "$main"
focus_window "$main"
picture "$main" main-window

press "$main" alt+h a
wait_message_box "$pid"
about=$WINDOW
sleep 0.5 # let the box finish painting
picture "$about" about
press "$about" Return
wait_window_gone "$about"
press "$main" ctrl+q
wait_exit "$pid"
