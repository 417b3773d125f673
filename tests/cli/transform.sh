#!/usr/bin/env bash
# ovoimg resize | rotate | colorres, checked with an independent reader.
set -u
OVOIMG="$1"
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
failures=0
expect() { # expect "description" actual wanted
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: got '$2', wanted '$3'"; failures=$((failures + 1)); fi
}
identify() { identify-im6.q16 -format '%wx%h %k' "$1" 2>/dev/null; }

if ! command -v convert-im6.q16 >/dev/null; then echo "ImageMagick missing: skipped"; exit 0; fi
convert-im6.q16 -size 300x200 gradient:red-blue -type TrueColor "$T/in.bmp"

"$OVOIMG" resize "$T/in.bmp" "$T/half.png" 150 100
expect "resize to 150x100" "$(identify-im6.q16 -format '%wx%h' "$T/half.png")" "150x100"

"$OVOIMG" rotate "$T/in.bmp" "$T/r90.bmp" 9000
expect "rotate 90 swaps the sides" "$(identify-im6.q16 -format '%wx%h' "$T/r90.bmp")" "200x300"
# Clockwise: the former bottom-left corner (blue) is now top-left.
expect "rotate 90 is clockwise" "$(convert-im6.q16 "$T/r90.bmp" -format '%[pixel:p{0,0}]' info:)" \
  "$(convert-im6.q16 "$T/in.bmp" -format '%[pixel:p{0,199}]' info:)"

"$OVOIMG" rotate "$T/in.bmp" "$T/r5.bmp" 500 --fill FFFFFF
expect "rotate 5 degrees enlarges" "$(identify-im6.q16 -format '%wx%h' "$T/r5.bmp")" "317x226"
expect "rotate 5 degrees fills the corners" "$(convert-im6.q16 "$T/r5.bmp" -format '%[pixel:p{0,0}]' info:)" "srgb(255,255,255)"

"$OVOIMG" colorres "$T/in.bmp" "$T/c1.png" 1 --dither
expect "colorres 1 bit has two colours" "$(convert-im6.q16 "$T/c1.png" -format '%k' info:)" "2"

"$OVOIMG" resize "$T/in.bmp" "$T/bad.png" 0 10 2>/dev/null
expect "a zero width fails" "$?" "1"
"$OVOIMG" rotate "$T/missing.bmp" "$T/x.bmp" 10 2>/dev/null
expect "a missing file fails" "$?" "1"
"$OVOIMG" colorres "$T/in.bmp" "$T/x.bmp" 3 2>/dev/null
expect "3 bits is refused" "$?" "1"

[ "$failures" -eq 0 ]
