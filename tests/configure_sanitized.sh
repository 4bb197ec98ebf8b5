#!/usr/bin/env bash
# Configures the sanitizer build: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, serving both the tests and the fuzzers (which
# it then builds too). No tools or benchmarks: they run no test and only add
# build time; -O1 and line tables only, as sanitizers are usually built.
# Usage: tests/configure_sanitized.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVEX_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DNORVEX_TOOLS=OFF -DNORVEX_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
