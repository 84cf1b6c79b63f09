#!/usr/bin/env bash
# Builds the Debian package tormel_<version>_amd64.deb (installed for everyone: each user's
# notes in their own data folder) from a clean copy of the sources, and puts it into OUT_DIR
# (default build-package/); prints the package's path last.
# Usage: scripts/package.sh [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --package
root="$PWD"
out="$(realpath -m "${1:-build-package}")"

# One version: project() of the top CMakeLists.txt, which the changelog must name too.
version="$(sed -n 's/^project(tormel VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)"
changelog_version="$(dpkg-parsechangelog -l debian/changelog -S Version)"
if [ "$version" != "$changelog_version" ]; then
  echo "debian/changelog names version $changelog_version, project() in CMakeLists.txt $version" >&2
  exit 1
fi

# The build happens in a copy of its own, outside the tree: dpkg-buildpackage writes beside
# its source folder, and the tree's own build folders stay out of the package. The folder is
# this user's, one build at a time.
work="/tmp/tormel-package-$(id -u)"
exec 9>"$work.lock"
flock 9
rm -rf "$work"
mkdir -m 700 "$work"
trap 'rm -rf "$work"' EXIT
source_dir="$work/tormel-$version"
mkdir "$source_dir"
tar -C "$root" --exclude='./build*' --exclude=./.git --exclude='./out' -cf - . | tar -C "$source_dir" -xf -

(cd "$source_dir" && dpkg-buildpackage -b -us -uc -j"$(nproc)") >"$work/build.log" 2>&1 ||
  { tail -n 60 "$work/build.log" >&2; echo "dpkg-buildpackage failed; the log above" >&2; exit 1; }

arch="$(dpkg-architecture -qDEB_HOST_ARCH)"
deb="tormel_${version}_${arch}.deb"
mkdir -p "$out"
cp "$work/$deb" "$out/"
echo "$out/$deb"
