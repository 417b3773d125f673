#!/usr/bin/env bash
# Installs what the project needs, builds everything and runs the whole test
# suite: the format check, all tests, a short deterministic fuzzing of our own
# decoders, then the library tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$ROOT/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
# Tests run side by side on few cores: idle OpenMP threads sleep instead of spinning.
export OMP_WAIT_POLICY=passive

echo "== format check"
bash "$ROOT/scripts/check-format.sh"

echo "== build"
ovo_build
echo "== tests"
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" --timeout 600)

echo "== decoder fuzzing (a fixed number of inputs per target, from a fixed seed)"
FUZZ_RUNS="${OVO_FUZZ_RUNS:-2000}" bash "$ROOT/fuzz/run-fuzzers.sh" 0 "${BUILD}-fuzz"

echo "== library tests with sanitizers"
SAN="${BUILD}-asan"
cmake -S "$ROOT" -B "$SAN" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOVO_SANITIZE=ON -DOVO_BUILD_GUI=OFF -DOVO_BUILD_BENCH=OFF
cmake --build "$SAN" -j "$JOBS"
(cd "$SAN" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$JOBS" --timeout 900)
