#!/usr/bin/env bash
# The caller notification end to end under Xvfb: tests/x11/x11_caller starts
# the editor with its window id and an image, makes it save, and checks the
# client message and the shared block. Exit 77 (skipped) without Xvfb or
# xdotool. Usage: notify_caller.sh <x11_caller> <OvoEditor>
set -euo pipefail
caller="$1" editor="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "notify_caller: $tool is missing"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export OVO_HOME="$work/home"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & sleep 1; fi
  "$1" "$2" "$3" "$4" 60
' bash "$caller" "$editor" "$work/caller image.bmp" "$here/press_save.sh"
