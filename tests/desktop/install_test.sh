#!/usr/bin/env bash
# `cmake --install` lays out the program's own folder (program, Readme.txt, err.txt) and puts
# the desktop entry, the icons and the metadata into the user's data folder, the entry naming
# the installed program however its folder is spelled. Everything is staged under DESTDIR in
# a temporary folder, so the real home is never touched.
# Usage: install_test.sh CMAKE BUILD_DIR RES_SOURCE_DIR
set -euo pipefail
cmake="$1" build="$2" res="$3"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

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
  if command -v update-desktop-database >/dev/null; then
    grep -q '^text/plain=.*tormel\.desktop' "$root$data/applications/mimeinfo.cache" ||
      fail "$name: the desktop database does not offer tormel for text/plain"
  fi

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
echo "passed"
