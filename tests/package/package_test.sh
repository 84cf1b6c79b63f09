#!/usr/bin/env bash
# The Debian package, as a user gets it: scripts/package.sh builds it, lintian finds no
# error, apt installs it with the program, its documents and its desktop files in the system's
# folders and nothing in anyone's home. An ordinary user (nobody, with a home and runtime
# folder of their own) starts /usr/bin/tormel on the test's display: the first start opens on
# an empty journal without a report, a note and the settings land in ~/.local/share/tormel/
# (mode 700), F1 opens the installed Readme.txt, nothing is written outside that home, and a
# second start reads the journal back. With XDG_DATA_HOME on a folder open to all, another
# user's tormel folder there (with a link to the user's file) is refused, and the user's own
# made private. apt remove takes every installed file and leaves the
# user's files. The package is removed at the end however the test ends.
# Usage: package_test.sh SOURCE_DIR (exit status 77: skipped, with the reason printed)
set -euo pipefail
source_dir="$(realpath "$1")"

skip() {
  echo "SKIPPED: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "installing a package takes root, and this test runs as $(id -un)"
for tool in dpkg dpkg-buildpackage dh apt-get lintian setpriv Xvfb; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh --tests installs it)"
done
dpkg --audit >/dev/null 2>&1 || skip "dpkg is not usable here: dpkg --audit failed"
if dpkg-query -W -f='${Status}' tormel 2>/dev/null | grep -q 'installed'; then
  skip "a tormel package is installed on this machine already; the test would replace and remove it"
fi

export TORMEL_EXE=/usr/bin/tormel
source "$source_dir/tests/e2e/lib.sh"

installed_by_us=false
remove_package() {
  if $installed_by_us && dpkg-query -W -f='${Status}' tormel 2>/dev/null | grep -q 'installed'; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q tormel >/dev/null 2>&1 || dpkg --purge tormel >/dev/null 2>&1 || true
  fi
}
trap 'status=$?; remove_package; (exit $status); e2e_cleanup' EXIT

log "building the package"
deb="$("$source_dir/scripts/package.sh" "$e2e_tmp/out" | tail -n 1)"
version="$(sed -n 's/^project(tormel VERSION \([^ ]*\) .*/\1/p' "$source_dir/CMakeLists.txt")"
[ "$(basename "$deb")" = "tormel_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb" ] || fail "package named $deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), project $version"
depends="$(dpkg-deb -f "$deb" Depends)"
[[ $depends == *libqt6widgets6* && $depends == *libc6* ]] || fail "Depends does not come from the libraries: $depends"

log "lintian"
lintian --tag-display-limit 0 "$deb" >"$e2e_tmp/lintian" 2>&1 || true
cat "$e2e_tmp/lintian" >&2
if grep -q '^E:' "$e2e_tmp/lintian"; then fail "lintian reports errors"; fi

log "the package's files"
dpkg-deb -x "$deb" "$e2e_tmp/unpacked"
for file in usr/bin/tormel usr/share/applications/tormel.desktop \
  usr/share/icons/hicolor/{16x16,32x32,48x48}/apps/tormel.png usr/share/icons/hicolor/scalable/apps/tormel.svg \
  usr/share/metainfo/org.example.zelk.tormel.metainfo.xml usr/share/doc/tormel/copyright \
  usr/share/man/man1/tormel.1.gz usr/share/man/ja/man1/tormel.1.gz; do
  [ -f "$e2e_tmp/unpacked/$file" ] || fail "the package has no /$file"
done
grep -qx 'License: GPL-3.0+' "$e2e_tmp/unpacked/usr/share/doc/tormel/copyright" || fail "the copyright file states no GPL-3.0+"
zgrep -qF -e 'tormel \-\-add' "$e2e_tmp/unpacked/usr/share/man/ja/man1/tormel.1.gz" || fail "the Japanese man page does not list --add"
for doc in Readme.txt err.txt; do
  cmp -s "$source_dir/res/docs/$doc" "$e2e_tmp/unpacked/usr/share/doc/tormel/$doc" || fail "/usr/share/doc/tormel/$doc not as in the sources"
done
unexpected="$(cd "$e2e_tmp/unpacked" && find . -type f | grep -E 'cache$|\.tmt$|\.ini$|^\./(home|root|etc)/' || true)"
[ -z "$unexpected" ] || fail "the package ships files that are not its own: $unexpected"
leaked="$(grep -rlaF -e "$source_dir" -e /tmp/tormel-package- "$e2e_tmp/unpacked" || true)"
[ -z "$leaked" ] || fail "build paths in the package: $leaked"

# The ordinary user: a home and a runtime folder of their own, nothing in the home yet.
home="$e2e_tmp/home"
runtime="$e2e_tmp/runtime"
mkdir -m 700 "$home" "$runtime"
chown "$NOBODY:$NOBODY" "$home" "$runtime"
user_files="$home/.local/share/tormel"
user_settings="$home/.config/tormel"

log "apt install"
installed_by_us=true
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >"$e2e_tmp/apt.log" 2>&1 ||
  { cat "$e2e_tmp/apt.log" >&2; fail "apt-get install failed"; }
mapfile -t package_files < <(dpkg -L tormel | while read -r path; do [ -d "$path" ] || echo "$path"; done)
[ "${#package_files[@]}" -gt 0 ] || fail "dpkg lists no installed files"
[ -x /usr/bin/tormel ] || fail "no /usr/bin/tormel"
[ -z "$(ls -A "$home")" ] || fail "the install wrote into a user's home: $(find "$home")"

start_display
record_opened_documents
marker="$e2e_tmp/marker"
touch "$marker"
sleep 1 # the marker's time is before anything the user's copy writes

# Starts the installed program as the ordinary user in their home, as the desktop does.
start_as_user() {
  (
    cd "$home"
    exec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime" \
      setpriv --reuid="$NOBODY" --regid="$NOBODY" --clear-groups /usr/bin/tormel
  ) >>"$e2e_tmp/stdout" 2>>"$e2e_tmp/stderr" </dev/null &
  TORMEL_PID=$!
  e2e_pids+=("$TORMEL_PID")
  wait_main_window "$TORMEL_PID"
  [ -z "$(windows_of "$TORMEL_PID" DIALOG)" ] || fail "the start shows a message box"
}

log "first start: an empty journal, no report"
start_as_user
pid=$TORMEL_PID
main=$WINDOW
[ "$(stat -c '%a %u' "$user_files")" = "700 $NOBODY" ] || fail "$user_files: $(stat -c '%a %U' "$user_files")"
press "$main" F1
wait_opened /usr/share/doc/tormel/Readme.txt 1
type_text "$main" "first note"
press "$main" ctrl+n
close_with_ctrl_q "$pid" "$main"
expect_memory_file "$user_files/tormel.tmt" /dev/null "first note"
[ -s "$user_settings/tormel.ini" ] || fail "no settings file in $user_settings"
[ "$(stat -c '%a %u' "$user_settings")" = "700 $NOBODY" ] || fail "$user_settings: $(stat -c '%a %U' "$user_settings")"
[ ! -e "$user_files/tormel.ini" ] || fail "a settings file in the data folder too"

log "second start: the journal is read back, and an older version's settings in the data folder"
# Word wrap is off by default: the close writes it on only when the old file was read.
mv "$user_settings/tormel.ini" "$user_files/tormel.ini"
sed -i 's/^WordWrap=0/WordWrap=1/' "$user_files/tormel.ini"
chown "$NOBODY:$NOBODY" "$user_files/tormel.ini"
start_as_user
pid=$TORMEL_PID
type_text "$WINDOW" "second note"
close_with_ctrl_q "$pid" "$WINDOW"
expect_memory_file "$user_files/tormel.tmt" /dev/null "second note" "first note"
grep -q '^WordWrap=1' "$user_settings/tormel.ini" || fail "the old settings were not read: $(cat "$user_settings/tormel.ini")"
[ "$(cd "$user_files" && ls -A | sort | tr '\n' ' ')" = "tormel.ini tormel.tmt " ] ||
  fail "the user's folder holds: $(ls -lA "$user_files")"
[ "$(cd "$user_settings" && ls -A)" = "tormel.ini" ] || fail "the settings folder holds: $(ls -lA "$user_settings")"

# Starts the installed program as the ordinary user with XDG_DATA_HOME set to a folder, and
# a home of its own, so that nothing of the journal above takes part.
other_home="$e2e_tmp/other-home"
mkdir -m 700 "$other_home"
chown "$NOBODY:$NOBODY" "$other_home"
start_with_data_home() {
  (
    cd "$other_home"
    exec env -u XDG_CONFIG_HOME -u XDG_STATE_HOME XDG_DATA_HOME="$1" HOME="$other_home" XDG_RUNTIME_DIR="$runtime" \
      setpriv --reuid="$NOBODY" --regid="$NOBODY" --clear-groups /usr/bin/tormel
  ) >>"$e2e_tmp/stdout" 2>>"$e2e_tmp/stderr" </dev/null &
  TORMEL_PID=$!
  e2e_pids+=("$TORMEL_PID")
}

log "a shared data folder: another user's tormel folder there, with a link to the user's file"
shared="$e2e_tmp/shared"
mkdir "$shared"
chmod 1777 "$shared"
victim="$other_home/victim"
printf 'the user\x27s own file\n' >"$victim"
chown "$NOBODY:$NOBODY" "$victim"
cp -a "$victim" "$e2e_tmp/victim-before"
mkdir "$shared/tormel"
chmod 777 "$shared/tormel"
ln -s "$victim" "$shared/tormel/tormel.tmt"
chown -h 65533:65533 "$shared/tormel" "$shared/tormel/tormel.tmt"
start_with_data_home "$shared"
pid=$TORMEL_PID
wait_message_box "$pid"
press "$WINDOW" Return
wait_exit "$pid"
[ "$EXIT_STATUS" -eq 1 ] || fail "the start in another user's folder ended with status $EXIT_STATUS"
expect_bytes "$victim" "$e2e_tmp/victim-before"
[ "$(ls -A "$shared/tormel")" = tormel.tmt ] || fail "files made in another user's folder: $(ls -A "$shared/tormel")"
rm -rf "${shared:?}/tormel"

log "a shared data folder: the user's own tormel folder there, open to all, made private"
mkdir "$shared/tormel"
chmod 777 "$shared/tormel"
chown "$NOBODY:$NOBODY" "$shared/tormel"
start_with_data_home "$shared"
pid=$TORMEL_PID
log "the report of the missing journal (the folder was there, empty)"
wait_message_box "$pid"
press "$WINDOW" Return
wait_main_window "$pid"
main=$WINDOW
[ "$(stat -c %a "$shared/tormel")" = 700 ] || fail "the folder is $(stat -c %a "$shared/tormel")"
type_text "$main" "shared note"
close_with_ctrl_q "$pid" "$main"
expect_memory_file "$shared/tormel/tormel.tmt" /dev/null "shared note"
[ "$(stat -c %a "$shared/tormel/tormel.tmt")" = 600 ] || fail "the journal is $(stat -c %a "$shared/tormel/tormel.tmt")"
rm -rf "$shared"

log "nothing written outside the user's home"
# Everything the user's copies wrote belongs to nobody; other tests' folders are theirs.
outside="$(find / /tmp /var/tmp /dev/shm -xdev -user "$NOBODY" -newer "$marker" \
  -not -path "$home" -not -path "$home/*" -not -path "$runtime" -not -path "$runtime/*" \
  -not -path '/tmp/tormel-e2e.*' -not -path '/proc/*' 2>/dev/null | sort -u || true)"
[ -z "$outside" ] || fail "written outside the user's home: $outside"

log "apt remove"
cp -a "$user_files" "$e2e_tmp/user-files-before"
cp -a "$user_settings" "$e2e_tmp/user-settings-before"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q tormel >"$e2e_tmp/apt.log" 2>&1 ||
  { cat "$e2e_tmp/apt.log" >&2; fail "apt-get remove failed"; }
for file in "${package_files[@]}"; do
  [ ! -e "$file" ] || fail "apt remove left $file"
done
diff -r "$e2e_tmp/user-files-before" "$user_files" || fail "apt remove changed the user's files"
diff -r "$e2e_tmp/user-settings-before" "$user_settings" || fail "apt remove changed the user's settings"
log "passed"
