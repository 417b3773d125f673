#!/usr/bin/env bash
# The capture window's see-through hole on a real X server: runs the capture
# test of tst_desktop under Xvfb with the xcb platform (offscreen it skips).
# Exit 77 (skipped) without Xvfb. Usage: capture_hole.sh <tst_desktop>
set -euo pipefail
test_program="$1"
command -v xvfb-run >/dev/null || { echo "capture_hole: xvfb-run is missing"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export OVO_HOME="$work/home"
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x800x24" "$test_program" captureWindowSeesThroughHole
