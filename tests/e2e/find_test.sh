#!/usr/bin/env bash
# Find in the real program: Ctrl+F, a full-width word found by typing its half-width form,
# the match selected in the memory box (copied and pasted into the input box, then added, so
# the memory file shows exactly what was selected); word wrap switched on from the 書式 menu
# and remembered at the next start. Then a 100 MiB journal whose only match is in its oldest
# entry: the user leaves the field for the memory box and types before the search has gone
# through it, and what is typed goes where the caret is; no old entry is overwritten. Last, a
# damaged romaji dictionary (random bytes) with ローマ字 chosen: a romaji search runs as a plain
# one, nothing crashes, the note typed before it is filed, and Romaji=1 stays in the settings.
source "$(dirname "$0")/lib.sh"

start_display
dir="$(new_program_folder)"
memory="$dir/app/tormel.tmt"
printf '[2026/12/01 9:00:00]\r\n会議はＡＢＣ社で\r\n\r\n' >"$memory"
cp "$memory" "$e2e_tmp/old.tmt"
start_tormel "$dir"
pid=$TORMEL_PID
wait_main_window "$pid"
main=$WINDOW

log "Ctrl+F, typing abc finds ＡＢＣ"
press "$main" ctrl+f
type_text "$main" abc
press "$main" Escape ctrl+c F6 ctrl+v ctrl+n

log "word wrap on from the menu"
press "$main" alt+z
wait_menu "$pid"
xdotool key w
close_with_ctrl_q "$pid" "$main"
{
  head -n 1 "$memory"
  printf 'ＡＢＣ\r\n\r\n'
  cat "$e2e_tmp/old.tmt"
} >"$e2e_tmp/expected.tmt"
expect_bytes "$memory" "$e2e_tmp/expected.tmt"
grep -q $'^WordWrap=1\r$' "$dir/app/tormel.ini" || fail "word wrap not written: $(cat "$dir/app/tormel.ini")"

log "the next start reads word wrap back and writes it again"
start_tormel "$dir"
pid=$TORMEL_PID
wait_main_window "$pid"
close_with_ctrl_q "$pid" "$WINDOW"
grep -q $'^WordWrap=1\r$' "$dir/app/tormel.ini" || fail "word wrap lost at the next start: $(cat "$dir/app/tormel.ini")"

log "100 MiB: the search still running when the user moves into the memory box and types"
dir="$(new_program_folder)"
memory="$dir/app/tormel.tmt"
# Every entry is full of full-width forms, which begin with the byte that ｚ and Ｚ begin with:
# the search looks closely all the way down (about 0.2 s), and the keys below come before it ends.
{ yes $'[2026/01/01 9:00:00]\r\n（ＡＢＣ）：ＤＥＦ、ＧＨＩ。ＪＫＬ・ＭＮＯ\r\n\r' || true; } | head -c $((100 << 20)) >"$memory"
printf '\r\n\r\n[2019/05/17 9:00:00]\r\nZQXW\r\n\r\n' >>"$memory"
cp "$memory" "$e2e_tmp/big.tmt"
start_tormel "$dir"
pid=$TORMEL_PID
wait_main_window "$pid"
main=$WINDOW
press "$main" ctrl+f
focus_window "$main"
xdotool type --delay 1 zqxw
xdotool key --clearmodifiers shift+F6
xdotool type --delay 1 "he quick brown fox"
sleep 3
close_with_ctrl_q "$pid" "$main"
{
  printf 'he quick brown fox'
  cat "$e2e_tmp/big.tmt"
} >"$e2e_tmp/expected-big.tmt"
cmp -s "$memory" "$e2e_tmp/expected-big.tmt" || {
  echo "the journal begins:" >&2
  head -c 160 "$memory" | od -c >&2
  grep -c ZQXW "$memory" >&2
  fail "the journal changed elsewhere than at the caret: $(cmp "$memory" "$e2e_tmp/expected-big.tmt" 2>&1 | head -n 1)"
}

log "a damaged romaji dictionary with ローマ字 chosen"
dir="$(new_program_folder)"
memory="$dir/app/tormel.tmt"
printf '[2001/02/03 04:05:06]\r\nnihon\r\n\r\n' >"$memory"
cp "$memory" "$e2e_tmp/old-romaji.tmt"
printf '[Options]\r\nRomaji=1\r\n' >"$dir/app/tormel.ini"
mkdir -p "$e2e_tmp/dictionary"
# The size of Debian's: migemo crashes on random bytes that many (4 of 4 tries).
head -c 5000000 /dev/urandom >"$e2e_tmp/dictionary/migemo-dict"
chmod -R a+rX "$e2e_tmp/dictionary"
TORMEL_TEST_ROMAJI_DICTIONARY="$e2e_tmp/dictionary/migemo-dict" start_tormel "$dir"
pid=$TORMEL_PID
wait_main_window "$pid"
main=$WINDOW
type_text "$main" "typed note"
press "$main" ctrl+f
type_text "$main" nihon
sleep 1
running "$pid" || fail "the program ended at a romaji search with a damaged dictionary"
press "$main" Escape
close_with_ctrl_q "$pid" "$main"
expect_memory_file "$memory" "$e2e_tmp/old-romaji.tmt" "typed note"
grep -q $'^Romaji=1\r$' "$dir/app/tormel.ini" || fail "Romaji=1 not kept: $(cat "$dir/app/tormel.ini")"
log "passed"
