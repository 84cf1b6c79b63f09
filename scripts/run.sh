#!/usr/bin/env bash
# Sets up, builds in Release, installs into the program's own folder and starts it.
# The memory file and the settings file live beside the program, so that folder is
# per user and outside the build tree: a rebuild or a clean never touches the notes.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
prefix="${TORMEL_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/tormel}"

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build build-release -j"$(nproc)"
cmake --install build-release >/dev/null

echo "トルメリ is installed in: $prefix"
echo "Your notes are kept there in tormel.tmt, the settings in tormel.ini."
cd "$prefix"
exec "$prefix/tormel" "$@"
