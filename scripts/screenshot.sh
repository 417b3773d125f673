#!/usr/bin/env bash
# Starts the editor under Xvfb, waits, and saves a screenshot.
# Usage: scripts/screenshot.sh [output.png] [seconds] [editor arguments...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
out="${1:-$ROOT/build/screenshot.png}"
wait="${2:-4}"
shift $(( $# > 2 ? 2 : $# )) || true
export OVO_HOME="${OVO_HOME:-$(mktemp -d)}"
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  "$0" "${@:3}" & pid=$!
  sleep "$2"
  import-im6.q16 -window root "$1" 2>/dev/null || xwd -root -silent | convert-im6.q16 xwd:- "$1"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
' "$BUILD/bin/OvoEditor" "$out" "$wait" "$@"
echo "screenshot: $out"
