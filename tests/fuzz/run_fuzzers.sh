#!/usr/bin/env bash
# Runs each libFuzzer target for a bounded time, two at a time, from the
# sanitizer build (clang, AddressSanitizer and UndefinedBehaviorSanitizer),
# which tests/run_all.sh also runs the tests in; a directory not configured
# yet is configured so. Fails on any crash, sanitizer report, broken check,
# input slower than 1 s (10 s for the density table's 1 MB files and for
# norvex-calc's samples) or memory use over 2 GB; the input that did it is
# kept in BUILD_DIR/artifacts/NAME/.
# Usage: tests/fuzz/run_fuzzers.sh [SECONDS_EACH] [BUILD_DIR (build-asan)]
# SECONDS_EACH is the time per target: the argument, else NORVEX_FUZZ_SECONDS,
# else 30. A deep run is one command, e.g. an hour each:
#   tests/fuzz/run_fuzzers.sh 3600
set -euo pipefail
seconds=${1:-${NORVEX_FUZZ_SECONDS:-30}}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(mkdir -p "${2:-$root/build-asan}" && cd "${2:-$root/build-asan}" && pwd)

if [ ! -f "$build/CMakeCache.txt" ]; then
  bash "$root/tests/configure_sanitized.sh" "$build" >"$build/configure.log" ||
    { cat "$build/configure.log"; exit 1; }
fi
grep -q '^CMAKE_CXX_COMPILER:.*clang' "$build/CMakeCache.txt" ||
  { echo "run_fuzzers: $build is not a clang sanitizer build"; exit 1; }
cmake --build "$build" -j2 --target norvex_fuzzers
build_fuzz=$build/tests/fuzz

# A smaller quarantine for freed memory (256 MB by default) still catches a
# use after free within one input and makes the loaders' runs about 3x faster.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
# Symbolized stack traces in reports.
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
  export UBSAN_SYMBOLIZER_PATH=$ASAN_SYMBOLIZER_PATH
fi

# Longest input per target: the density table gets files of many thousand
# lines, so that slow loading and long lines are reached; its 1 MB inputs take
# up to 2.5 s here under the sanitizers (linear), a quadratic load minutes.
declare -A max_len=([denstable]=1048576)
# norvex-calc computes a whole sample for its file and again for each option,
# lines and secondary fluorescence of both tables included: about 15 ms for a
# small sample under the sanitizers, up to 2 s for the largest samples
# fuzz_samplecalc lets through (eight options, twelve elements per formula).
declare -A timeout=([denstable]=10 [samplecalc]=10)

# One fuzzer; its output goes to BUILD_DIR/fuzz_NAME.log.
fuzz() {
  local name=$1
  # New inputs go to the build directory; the committed seeds stay as they are.
  mkdir -p "$build/corpus/$name" "$build/artifacts/$name"
  # Run from the build directory: the density table reads "Dens.dat" there.
  cd "$build"
  "$build_fuzz/fuzz_$name" -max_total_time="$seconds" -timeout="${timeout[$name]:-1}" -rss_limit_mb=2048 \
    -max_len="${max_len[$name]:-8192}" -print_final_stats=1 -artifact_prefix="$build/artifacts/$name/" \
    "$build/corpus/$name" "$root/tests/fuzz/corpus/$name" >"$build/fuzz_$name.log" 2>&1
}

names=(formula xraydb denstable yieldcurve numbertext samplecalc)
declare -A pids
echo "== fuzzing ${names[*]}, ${seconds} s each, two at a time"
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge 2 ]; do wait -n || true; done
  fuzz "$name" &
  pids[$name]=$!
done

failed=()
for name in "${names[@]}"; do
  log="$build/fuzz_$name.log"
  if wait "${pids[$name]}"; then
    echo "fuzz_$name passed: $(grep -E '^Done' "$log" || true)"
  else
    # The report is at the end of the log.
    tail -n 80 "$log"
    echo "fuzz_$name FAILED; input kept in $build/artifacts/$name/"
    failed+=("$name")
  fi
done

echo "fuzzers: $((${#names[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
