#!/usr/bin/env bash
# Sets up what building and running take, builds the program in Release, installs it into
# its own folder and starts it.
# The memory file and the settings file live beside the program, so that folder is
# per user and outside the build tree: a rebuild or a clean never touches the notes.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
prefix="${TORMEL_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/tormel}"

# The program alone: the tests and benchmarks, and what they need, are the test command's.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build build-release -j"$(nproc)" --target tormel
cmake --install build-release >/dev/null

echo "トルメリ is installed in: $prefix"
echo "Your notes are kept there in tormel.tmt, the settings in tormel.ini."
cd "$prefix"
exec "$prefix/tormel" "$@"
