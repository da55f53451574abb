#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ and runs each for a bounded
# time. Exits non-zero when a build fails or a target finds a crash.
#   scripts/fuzz.sh [seconds per target, default 20]
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$(pwd)
SECONDS_PER_TARGET=${1:-${FUZZ_SECONDS:-20}}
BUILD="$ROOT/build-fuzz"
JOBS=$(nproc 2>/dev/null || echo 4)

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DMOLE_FUZZ=ON -DMOLE_BENCH=OFF -DMOLE_SDL=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target fuzz_targets -j"$JOBS"

# Seeds: small valid inputs of each kind, made afresh each run.
seed() {  # seed DIR NAME TEXT
  mkdir -p "$1"
  printf '%s' "$3" >"$1/$2"
}
CORPUS="$BUILD/corpus"
seed "$CORPUS/fuzz_store_file" example 'LANG : 1 ; a\:b : c\;d\\e'
seed "$CORPUS/fuzz_store_file" record 'NODE_0_12 : 0 1 -2.5 3.25 1 90 -1 -1 0 4  ; NODE_COUNT_0 : 13'
seed "$CORPUS/fuzz_store_file" crlf $'A : 1 ; B : 2\r\n'
seed "$CORPUS/fuzz_store_import" two '{"entries":[{"key":"LANG","value":"1"},{"key":"BUILD_VERSION","value":"42"}]}'
seed "$CORPUS/fuzz_store_import" empty '{"entries":[]}'
seed "$CORPUS/fuzz_store_cipher" legacy $'\x01LANG : 3 ; a\\:b : c'
seed "$CORPUS/fuzz_store_cipher" value $'\x02QUJD'

status=0
for src in "$ROOT"/tests/fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  target="$BUILD/$name"
  mkdir -p "$CORPUS/$name" "$BUILD/artifacts/$name"
  echo "fuzz: $name for ${SECONDS_PER_TARGET}s"
  if ! "$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$BUILD/artifacts/$name/" "$CORPUS/$name" \
      >"$BUILD/$name.log" 2>&1; then
    echo "fuzz: $name FAILED; last lines of $BUILD/$name.log:" >&2
    tail -n 40 "$BUILD/$name.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$BUILD/$name.log" || true
  fi
done
exit $status
