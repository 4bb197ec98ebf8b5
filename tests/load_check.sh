#!/usr/bin/env bash
# The window tests (every test that builds a window or opens a dialog, ctest
# label "window") several times in a row beside two busy CPU loops, as on a
# machine that is doing other work: each round must be all green.
# Usage: tests/load_check.sh [BUILD_DIR (build)] [ROUNDS (5)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
export QT_QPA_PLATFORM=offscreen

busy=()
stop_busy() { [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true; }
trap stop_busy EXIT
for _ in 1 2; do
  yes > /dev/null &
  busy+=("$!")
done

failed=0
for round in $(seq "$rounds"); do
  start=$(date +%s)
  if (cd "$build" && ctest -L window -j2 --output-on-failure > "load_check_$round.log" 2>&1); then
    result=passed
  else
    result=FAILED; failed=$((failed + 1))
  fi
  echo "round $round: $result in $(($(date +%s) - start)) s ($(grep -E 'tests passed|tests failed' "$build/load_check_$round.log" | tail -n 1))"
done
echo "load check: $((rounds - failed)) of $rounds rounds green beside two busy loops"
[ "$failed" -eq 0 ]
