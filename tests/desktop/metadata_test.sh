#!/usr/bin/env bash
# The AppStream metadata and the desktop entry, as the build makes them, pass the desktop's
# own checkers without a remark, state the project's licence, and no template placeholder is left
# in either, nor an address in a domain reserved for examples.
# Usage: metadata_test.sh METAINFO DESKTOP_ENTRY (exit status 77: skipped, with the reason printed)
set -euo pipefail
metainfo="$1" entry="$2"

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed (scripts/setup.sh --tests installs it)"; exit 77; }
done

for file in "$metainfo" "$entry"; do
  [ -s "$file" ] || fail "$file is missing or empty"
  if grep -n '@[A-Z_]*@' "$file"; then fail "$file keeps a template placeholder"; fi
done

if grep -nE 'https?://([^/<"]*\.)?example\.(org|com|net)' "$metainfo"; then fail "$metainfo names a placeholder address"; fi

grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "$metainfo states no project licence"

# The network is not asked: the build machines have none.
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"

remarks="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate rejects $entry: $remarks"
[ -z "$remarks" ] || fail "desktop-file-validate remarks on $entry: $remarks"
echo "passed"
