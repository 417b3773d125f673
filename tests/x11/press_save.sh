#!/usr/bin/env bash
# Makes the running editor save its image: waits for its window, presses
# Ctrl+S and confirms the overwrite question with Enter (its default "Yes").
set -u
for _ in $(seq 1 100); do
  id=$(xdotool search --onlyvisible --class OvoEditor 2>/dev/null | head -n 1)
  [ -n "$id" ] && break
  sleep 0.2
done
[ -n "${id:-}" ] || exit 1
sleep 1
xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
xdotool key --clearmodifiers ctrl+s
sleep 1.5
xdotool key --clearmodifiers Return
sleep 30
