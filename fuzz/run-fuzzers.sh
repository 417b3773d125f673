#!/usr/bin/env bash
# Builds the codec fuzz targets with clang and runs each one briefly on a seed
# corpus. Exit status 1 when a target finds a crash, a leak or a hang; the
# input that did it is kept in <build>/fuzz-artifacts/.
#   fuzz/run-fuzzers.sh [seconds per target, default 10] [build folder]
# With FUZZ_RUNS=N each target instead runs N inputs from a fixed seed, so the
# run is the same every time (CI uses this).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_EACH=${1:-10}
BUILD=${2:-$ROOT/build-fuzz}
TARGETS=(bmp pcx dcx tga sun psd xpm iff pict wmf emf cals gem macpaint msp photocd eps ioca wpg fax any)

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVO_FUZZ=ON -DOVO_BUILD_GUI=OFF -DOVO_BUILD_TESTS=OFF \
    -DOVO_BUILD_BENCH=OFF >/dev/null
ninja -C "$BUILD" fuzz_seeds $(printf 'fuzz_%s ' "${TARGETS[@]}")

SEEDS="$BUILD/fuzz-seeds"
rm -rf "$SEEDS" && "$BUILD/bin/fuzz_seeds" "$SEEDS" >/dev/null
ARTIFACTS="$BUILD/fuzz-artifacts"
mkdir -p "$ARTIFACTS"

failed=()
for t in "${TARGETS[@]}"; do
    corpus="$BUILD/fuzz-corpus/$t"
    mkdir -p "$corpus" "$SEEDS/$t"
    echo "fuzz_$t: ${SECONDS_EACH}s"
    if [ -n "${FUZZ_RUNS:-}" ]; then limit=(-runs="$FUZZ_RUNS" -seed=1); else limit=(-max_total_time="$SECONDS_EACH"); fi
    if ! "$BUILD/bin/fuzz_$t" "${limit[@]}" -timeout=10 -rss_limit_mb=3072 \
        -malloc_limit_mb=2560 -artifact_prefix="$ARTIFACTS/$t-" -print_final_stats=0 \
        "$corpus" "$SEEDS/$t" >"$BUILD/fuzz-$t.log" 2>&1; then
        failed+=("$t")
        tail -n 30 "$BUILD/fuzz-$t.log"
    fi
done

if [ "${#failed[@]}" -ne 0 ]; then
    echo "fuzzing found problems in: ${failed[*]}"
    exit 1
fi
echo "fuzzing: no problems in ${#TARGETS[@]} targets"
