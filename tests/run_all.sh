#!/usr/bin/env bash
# Builds and runs every test: the normal build and its tests, its Debian
# package, the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), an end-to-end run of the program in a
# real X window, then the fuzzers, from the sanitizer build, for a bounded
# time each. Each stage's time is in the summary.
# Usage: tests/run_all.sh [FUZZ_SECONDS_EACH (30)]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
fuzz_seconds=${1:-30}
export QT_QPA_PLATFORM=offscreen

# Prints ctest's output and keeps its closing count line for the summary.
run_ctest() {
  local dir=$1 log
  log=$(mktemp)
  (cd "$dir" && ctest --output-on-failure -j2) 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  summary+=("$dir: $(grep -E 'tests passed|tests failed' "$log" | tail -n 1 || true)")
  rm -f "$log"
  return "$status"
}
summary=()
# Each stage's wall time, for the summary.
stage_start=$SECONDS
stage_name=""
stage() {
  [ -z "$stage_name" ] || summary+=("$stage_name: $((SECONDS - stage_start)) s")
  stage_name=$1
  stage_start=$SECONDS
  echo "== $1"
}

stage "normal build and tests"
# Line tables only (as the package is stripped anyway): less to
# compile than full debug information, stacks still named to the line.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build -j2
run_ctest build

stage "Debian package"
# From the build above; checked unpacked, not installed on this machine.
bash tests/check_package.sh build
summary+=("Debian package: checked")

stage "sanitizer build and tests"
# clang, so that the same build also holds the fuzzers run below.
[ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' build-asan/CMakeCache.txt &&
  rm -rf build-asan # an older g++ sanitizer build
bash tests/configure_sanitized.sh build-asan
cmake --build build-asan -j2
ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1 \
LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest build-asan

stage "end to end in a real X window"
cmake --build build -j2 --target norvex norvex_screenshot
tests/e2e/run_e2e.sh build build/e2e-screenshot.png
summary+=("end to end: passed")

stage "fuzzers"
log=$(mktemp)
bash tests/fuzz/run_fuzzers.sh "$fuzz_seconds" build-asan 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
summary+=("$(tail -n 1 "$log")")
rm -f "$log"
[ "$status" -eq 0 ] || exit "$status"

stage "summary"
echo "all stages: $SECONDS s"
printf '%s\n' "${summary[@]}"
