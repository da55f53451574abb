#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build with the window smoke
# test under Xvfb, the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then the fuzzers for a short bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then bash scripts/setup.sh; else sudo bash scripts/setup.sh; fi

JOBS="$(nproc)"

echo "== build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOLE_SDL=ON >/dev/null
cmake --build build -j"$JOBS"
echo "== tests"
ctest --test-dir build --output-on-failure -j"$JOBS"

bash scripts/smoke_window.sh

echo "== sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Sanitize -DMOLE_SANITIZE=ON -DMOLE_BENCH=OFF -DMOLE_SDL=OFF >/dev/null
cmake --build build-asan -j"$JOBS" --target mole_tests mole
echo "== sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$JOBS"

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzz"
  bash scripts/fuzz.sh
fi
