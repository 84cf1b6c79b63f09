#!/usr/bin/env bash
# `cmake --install` lays out the program's own folder (program, Readme.txt, err.txt, an empty
# memory file unless one is there) and puts the desktop entry, the icons and the metadata into
# the user's data folder, the entry naming the installed program however its folder is spelled
# and claiming no file type. Everything goes into temporary folders (staged under DESTDIR, or
# a temporary home), so the real home is never touched.
# Usage: install_test.sh CMAKE BUILD_DIR RES_SOURCE_DIR (exit status 77: skipped, with the reason printed)
set -euo pipefail
cmake="$1" build="$2" res="$3"

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in identify desktop-file-validate update-desktop-database xdg-mime gio; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/setup.sh --tests installs it)"; exit 77; }
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# A data folder fixed when configuring wins over the environment.
configured="$(sed -n 's/^TORMEL_USER_DATA_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")"

# One installation: the prefix, XDG_DATA_HOME (or "-" for unset), the data folder expected
# when none was configured, and the Exec line expected in the entry.
check_install() {
  local name="$1" prefix="$2" xdg="$3" data="$4" exec="$5"
  local root="$tmp/stage-$name" home="$tmp/home-$name"
  local -a environment=(HOME="$home" DESTDIR="$root")
  [ "$xdg" = - ] || environment+=(XDG_DATA_HOME="$xdg")
  [ -z "$configured" ] || data="$configured"
  echo "-- $name: prefix $prefix, data folder $data"

  env -u XDG_DATA_HOME "${environment[@]}" "$cmake" --install "$build" --prefix "$prefix" >"$tmp/$name.log" 2>&1 ||
    { cat "$tmp/$name.log" >&2; fail "$name: cmake --install failed"; }

  [ -x "$root$prefix/tormel" ] || fail "$name: no program in $prefix"
  for doc in Readme.txt err.txt; do
    cmp -s "$res/docs/$doc" "$root$prefix/$doc" || fail "$name: $doc not installed unchanged"
  done

  local size icon
  for size in 16 32 48; do
    icon="$root$data/icons/hicolor/${size}x${size}/apps/tormel.png"
    [ -f "$icon" ] || fail "$name: no $icon"
    [ "$(identify -format %wx%h "$icon")" = "${size}x${size}" ] || fail "$name: $icon is not ${size}x${size}"
  done
  [ -f "$root$data/icons/hicolor/scalable/apps/tormel.svg" ] || fail "$name: no scalable icon"
  [ -f "$root$data/metainfo/org.example.zelk.tormel.metainfo.xml" ] || fail "$name: no metainfo"

  local entry="$root$data/applications/tormel.desktop"
  [ -f "$entry" ] || fail "$name: no desktop entry in $data/applications"
  grep -qxF "Exec=$exec" "$entry" || fail "$name: expected Exec=$exec, got $(grep '^Exec=' "$entry")"
  grep -qxF "TryExec=$prefix/tormel" "$entry" || fail "$name: TryExec does not name $prefix/tormel"
  grep -qxF "Path=$prefix" "$entry" || fail "$name: Path is not $prefix"
  local remarks
  if ! remarks="$(desktop-file-validate "$entry" 2>&1)" || [ -n "$remarks" ]; then
    fail "$name: installed entry: $remarks"
  fi
  # Plain text files keep their own program: the entry claims no file type.
  if grep -n '^MimeType=' "$entry"; then fail "$name: the entry claims file types"; fi

  # An empty memory file beside the program, so the first start opens without an error
  # report; it is the user's file, not an installed one, so it is not on the manifest.
  local memory="$root$prefix/tormel.tmt"
  [ -f "$memory" ] && [ ! -s "$memory" ] || fail "$name: no empty memory file beside the program"
  if grep -n 'tormel\.tmt' "$build/install_manifest.txt"; then fail "$name: the memory file is on the manifest"; fi

  [ ! -e "$home" ] || fail "$name: something was written outside the staging folder: $(find "$home")"
}

# Plain folders, XDG_DATA_HOME unset: the data folder is ~/.local/share.
check_install plain "$tmp/inst/tormel" - "$tmp/home-plain/.local/share" "$tmp/inst/tormel/tormel %f"
# XDG_DATA_HOME set; a folder with a blank and a dollar sign is quoted in Exec, with the
# dollar escaped inside the quotes and that backslash doubled in the file.
check_install spaced "$tmp/my notes/\$tormel" "$tmp/xdg" "$tmp/xdg" \
  "\"$tmp/my notes/\\\\\$tormel/tormel\" %f"
# A relative XDG_DATA_HOME is not a data folder and is ignored.
check_install relative "$tmp/inst2" relative/share "$tmp/home-relative/.local/share" "$tmp/inst2/tormel %f"

# A reinstall leaves a journal beside the program byte for byte, its time too, and creates
# nothing through a memory file that is a link to a folder not there now.
reinstall() {
  env -u XDG_DATA_HOME HOME="$tmp/home-plain" DESTDIR="$tmp/stage-plain" \
    "$cmake" --install "$build" --prefix "$tmp/inst/tormel" >"$tmp/reinstall.log" 2>&1 ||
    { cat "$tmp/reinstall.log" >&2; fail "reinstall: cmake --install failed"; }
}
memory="$tmp/stage-plain$tmp/inst/tormel/tormel.tmt"
printf '[2026/12/16 9:30:05]\r\n牛乳、卵\r\n\r\n' >"$memory"
touch -d '2026-01-02 03:04:05' "$memory"
cp -p "$memory" "$tmp/journal"
reinstall
cmp -s "$memory" "$tmp/journal" || fail "reinstall: the journal changed"
[ "$(stat -c %Y "$memory")" = "$(stat -c %Y "$tmp/journal")" ] || fail "reinstall: the journal was rewritten"
rm "$memory"
ln -s "$tmp/unmounted/tormel.tmt" "$memory"
reinstall
[ -L "$memory" ] && [ ! -e "$tmp/unmounted" ] || fail "reinstall: a linked memory file was replaced or followed"

# An install into a temporary home leaves the user's default program for plain text as it
# was, as xdg-mime and GIO read it; before it, a system text editor is the default.
if [ -n "$configured" ]; then
  echo "-- default program: not checked, the data folder is fixed to $configured"
else
  home="$tmp/home-default" system="$tmp/system-share"
  mkdir -p "$home" "$system/applications"
  printf '%s\n' '[Desktop Entry]' Type=Application 'Name=Plain editor' 'Exec=true %f' \
    'MimeType=text/plain;' >"$system/applications/plain-editor.desktop"
  update-desktop-database "$system/applications"
  in_home() { env -i PATH="$PATH" HOME="$home" XDG_DATA_DIRS="$system" LC_ALL=C "$@"; }
  defaults() { in_home xdg-mime query default text/plain; in_home gio mime text/plain; }
  before="$(defaults)"
  grep -qx plain-editor.desktop <<<"$before" || fail "default program: the system editor is not the default: $before"
  in_home "$cmake" --install "$build" --prefix "$home/.local/share/tormel" >"$tmp/home.log" 2>&1 ||
    { cat "$tmp/home.log" >&2; fail "default program: cmake --install failed"; }
  [ -f "$home/.local/share/applications/tormel.desktop" ] || fail "default program: no entry in the home"
  after="$(defaults)"
  [ "$after" = "$before" ] || fail "default program: before the install:
$before
after it:
$after"
fi
echo "passed"
