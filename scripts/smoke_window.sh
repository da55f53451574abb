#!/usr/bin/env bash
# Smoke test of the desktop window under Xvfb: the window opens, draws the map
# scene (sky, surface, soil and the mole where they belong), sees scripted and
# real mouse and key input as a headless run sees taps, advances the same game
# as a headless run, and exits cleanly with the store written; then every
# other window case, the scenarios in the window among them.
# Exits non-zero on any failure. BUILD=dir picks the build folder (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${BUILD:-build}"

if ! command -v xvfb-run >/dev/null; then
  echo "smoke_window: xvfb-run is missing (scripts/setup.sh installs xvfb and xauth)" >&2
  exit 1
fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" -j"$(nproc)" --target mole mole_tests >/dev/null
if ! "$BUILD/mole" --help | grep -q -- --screenshot; then
  echo "smoke_window: $BUILD/mole was built without the window (SDL2 or libpng missing)" >&2
  exit 1
fi

export SDL_AUDIODRIVER=dummy MOLE_REQUIRE_DISPLAY=1
echo "== window smoke (Xvfb)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
rc=0
timeout 900 xvfb-run -a -s "-screen 0 1024x1400x24" \
  "$BUILD/mole_tests" --gtest_filter='*WindowTest.*:ScenarioWindow*:TexturePainterTest.*' --gtest_brief=1 >"$log" 2>&1 || rc=$?
grep -v '^\[warning\]' "$log" || true
if [ "$rc" -ne 0 ]; then echo "smoke_window: FAILED ($rc)" >&2; fi
exit "$rc"
