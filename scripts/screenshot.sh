#!/usr/bin/env bash
# Starts the editor under Xvfb, waits, and saves a screenshot.
# Usage: scripts/screenshot.sh [output.png] [seconds] [editor arguments...]
# OVO_BUILD_DIR picks the build folder (default build/). A window manager
# (openbox) is started when installed, so that the window opens maximised as
# on a desktop; without one the window keeps its normal size.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
out="${1:-$BUILD/screenshot.png}"
wait="${2:-4}"
shift $(( $# > 2 ? 2 : $# )) || true
editor="$BUILD/bin/OvoEditor"
[ -x "$editor" ] || { echo "screenshot: $editor is not built" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
export OVO_HOME="${OVO_HOME:-$(mktemp -d)}"
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  editor="$1" out="$2" wait="$3"; shift 3
  wm=""
  if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & wm=$!; sleep 1; fi
  "$editor" "$@" & pid=$!
  sleep "$wait"
  import-im6.q16 -window root "$out" 2>/dev/null || xwd -root -silent | convert-im6.q16 xwd:- "$out"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  if [ -n "$wm" ]; then kill $wm 2>/dev/null || true; fi
' bash "$editor" "$out" "$wait" "$@"
[ -s "$out" ] || { echo "screenshot: no picture was taken" >&2; exit 1; }
echo "screenshot: $out"
