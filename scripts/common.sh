# Shared by the scripts: the repository root and the build folder.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${OVO_BUILD_DIR:-$ROOT/build}"
JOBS="${OVO_JOBS:-$(nproc)}"

ovo_build() {
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$BUILD" -j "$JOBS"
}
