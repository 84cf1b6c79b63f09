#!/usr/bin/env bash
# Sets up, builds and runs every test: first the unit and widget tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the whole suite on a normal build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --tests
jobs=$(nproc)

cmake -S . -B build-asan -DTORMEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan -j"$jobs"
# Qt keeps some allocations for the life of the process; leak reports would be its, not ours.
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest -LE e2e --output-on-failure -j"$jobs")

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
# The end-to-end scripts run side by side too: each has its own X server, HOME and folders.
cd build
status=0
ctest --output-on-failure -j"$jobs" || status=$?
# ctest lists the tests that did not run without their reasons; each printed its own.
awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 } sub(/^SKIPPED: /, "") { print "Not run: " name ": " $0 }' \
  Testing/Temporary/LastTest.log
exit "$status"
