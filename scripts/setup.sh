#!/usr/bin/env bash
# Installs the Debian packages this project needs, only those that are missing: what
# building and running the program take, and with --tests also what the tests and the
# benchmarks take, and with --package what building the Debian package takes (the tests
# build it too). Root installs directly; anyone else goes through sudo.
# Usage: scripts/setup.sh [--tests | --package]
set -euo pipefail

packages=(
  build-essential
  cmake
  pkg-config
  qt6-base-dev
  qt6-base-dev-tools
  qt6-svg-dev
  libpcre2-dev
  libmigemo-dev
  cmigemo-common
  qt6-translations-l10n
  libqscintilla2-qt6-dev
  qt6-wayland
  libx11-dev
  fonts-ipafont-gothic
  fonts-ipafont-mincho
)
package_packages=(
  debhelper
  dpkg-dev
  fakeroot
  lintian
)
test_packages=(
  "${package_packages[@]}"
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  xvfb
  xdotool
  x11-utils
  openbox
  sway
  wtype
  jq
  dbus-daemon
  at-spi2-core
  python3-pyatspi
  ibus
  ibus-anthy
  ibus-mozc
  mozc-server
  fcitx5
  fcitx5-mozc
  fcitx5-frontend-qt6
  imagemagick
  fonts-dejavu-core
  util-linux
  strace
  syncthing
  iproute2
  curl
  procps
  python3
  locales
  appstream
  desktop-file-utils
  xdg-utils
  libglib2.0-bin
)

case "${1:-}" in
'') ;;
--tests) packages+=("${test_packages[@]}") ;;
--package) packages+=("${package_packages[@]}") ;;
*)
  echo "usage: $0 [--tests | --package]" >&2
  exit 2
  ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
