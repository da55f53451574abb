#!/usr/bin/env bash
# Takes the README's pictures of the main screens: the window's scripted
# scenario runs under Xvfb, each picture a `shot` at the last frame of its run.
# OUT=dir picks the folder (default docs); BUILD=dir the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD:-build}"
OUT="${OUT:-docs}"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOLE_SDL=ON >/dev/null
fi
cmake --build "$BUILD" -j"$(nproc)" --target mole mole_tests >/dev/null
mkdir -p "$OUT"
export SDL_AUDIODRIVER=dummy MOLE_REQUIRE_DISPLAY=1 MOLE_PICTURES="$(cd "$OUT" && pwd)"
xvfb-run -a -s "-screen 0 1024x1400x24" \
  "$BUILD/mole_tests" --gtest_filter='ScenarioWindow*' --gtest_brief=1 2>&1 | grep -v '^\[warning\]'
