#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a while on its seed corpus. New inputs and findings stay in the build
# folder; the committed seeds in fuzz/corpus/ are only read.
#
# Usage: fuzz/run.sh [SECONDS] [TARGET...]
#   SECONDS  how long each target runs (default 60)
#   TARGET   profile_file, line_breaks, timestamp, companion_path, journal_merge (default: all)
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_JOBS (build jobs, default 2).
# Needs clang and libFuzzer (Debian: clang libclang-rt-dev, or clang-14 libclang-rt-14-dev).
# Exit status 1 when a target found something: its input is in the printed artifact file.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift $(($# > 0 ? 1 : 0))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(profile_file line_breaks timestamp companion_path journal_merge)
build="${FUZZ_BUILD_DIR:-build-fuzz}"

clangxx="$(command -v clang++ || command -v clang++-14 || true)"
[ -n "$clangxx" ] || { echo "fuzz/run.sh: clang++ not found" >&2; exit 2; }

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTORMEL_FUZZ=ON -DTORMEL_BUILD_APP=OFF >/dev/null
fuzzers=()
for target in "${targets[@]}"; do
  [ -d "fuzz/corpus/$target" ] || { echo "fuzz/run.sh: no target $target" >&2; exit 2; }
  fuzzers+=("${target}_fuzz")
done
cmake --build "$build" -j"${FUZZ_JOBS:-2}" --target "${fuzzers[@]}"

found=0
summary=()
for target in "${targets[@]}"; do
  work="$build/fuzz-runs/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  echo "== $target: $seconds s" >&2
  # Files the targets write go to memory where there is some, and go away with the run.
  scratch="$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo /tmp)/tormel-fuzz.XXXXXX")"
  status=0
  # -timeout: an input that takes seconds is a finding too (an endless loop).
  TMPDIR="$scratch" "$build/fuzz/${target}_fuzz" "$work/corpus" "fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 >"$work/log" 2>&1 || status=$?
  rm -rf "$scratch"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")"
  artifacts="$(find "$work/artifacts" -type f | sort)"
  if [ "$status" -ne 0 ] || [ -n "$artifacts" ]; then
    found=1
    summary+=("$target: FINDING after ${runs:-?} runs (exit $status): ${artifacts:-see $work/log}")
    tail -n 40 "$work/log" >&2
  else
    summary+=("$target: ${seconds} s, ${runs:-?} runs, corpus $(find "$work/corpus" -type f | wc -l) inputs, no finding")
  fi
done
printf '%s\n' "${summary[@]}"
exit "$found"
