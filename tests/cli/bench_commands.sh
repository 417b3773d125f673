#!/usr/bin/env bash
# ovoimg decode | thumbnail | batch on tiny pictures, read back with ImageMagick.
set -u
OVOIMG="$1"
T="$(mktemp -d)"
trap 'rm -rf "$T"' EXIT
failures=0
expect() { # expect "description" actual wanted
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: got '$2', wanted '$3'"; failures=$((failures + 1)); fi
}
size() { identify-im6.q16 -format '%wx%h %m' "$1" 2>/dev/null; }

if ! command -v convert-im6.q16 >/dev/null; then echo "ImageMagick missing: skipped"; exit 0; fi
mkdir -p "$T/in"
convert-im6.q16 -size 200x100 gradient:red-blue "$T/in/wide.jpg"
convert-im6.q16 -size 50x60 gradient:green-white "$T/in/small.jpg"
convert-im6.q16 -size 90x300 plasma:fractal -seed 1 "$T/in/tall.png"
echo "not a picture" >"$T/in/notes.txt"

expect "decode prints the size" "$("$OVOIMG" decode "$T/in/wide.jpg")" "200x100x24b"
"$OVOIMG" decode "$T/in/missing.jpg" 2>/dev/null
expect "decode of a missing file fails" "$?" "1"

"$OVOIMG" thumbnail "$T/th" 64 "$T/in"
expect "thumbnail exit status" "$?" "0"
expect "thumbnail of a wide picture" "$(size "$T/th/wide.jpg")" "64x32 JPEG"
expect "thumbnail of a tall PNG, as JPEG" "$(size "$T/th/tall.jpg")" "19x64 JPEG"
expect "a picture within the size keeps it" "$(size "$T/th/small.jpg")" "50x60 JPEG"
expect "only pictures are taken" "$(ls "$T/th" | wc -l)" "3"
"$OVOIMG" thumbnail "$T/th2" 64 "$T/in/wide.jpg" "$T/in/missing.jpg" 2>/dev/null
expect "a missing file fails the run" "$?" "1"
expect "... the others are still made" "$(size "$T/th2/wide.jpg")" "64x32 JPEG"
cp "$T/in/wide.jpg" "$T/in/tall.jpg"
"$OVOIMG" thumbnail "$T/th3" 64 "$T/in" 2>/dev/null
expect "two sources for one thumbnail are refused" "$?" "1"
rm "$T/in/tall.jpg"

"$OVOIMG" batch resize "$T/in" "$T/half" 50 --qfactor 28
expect "batch resize exit status" "$?" "0"
expect "batch resize halves a JPEG" "$(size "$T/half/wide.jpg")" "100x50 JPEG"
expect "batch resize keeps a PNG a PNG" "$(size "$T/half/tall.png")" "45x150 PNG"
"$OVOIMG" batch resize "$T/in" "$T/png" 200 --format png --filter 0
expect "batch resize --format png" "$(size "$T/png/small.png")" "100x120 PNG"
"$OVOIMG" batch convert "$T/in" "$T/bmp" --format bmp
expect "batch convert to BMP" "$(size "$T/bmp/wide.bmp")" "200x100 BMP3"
"$OVOIMG" batch resize "$T/in" "$T/in/" 50 2>/dev/null
expect "the input folder as output is refused" "$?" "1"
"$OVOIMG" batch resize "$T/in" "$T/x" 0 2>/dev/null
expect "0 percent is refused" "$?" "1"
"$OVOIMG" batch resize "$T/in" "$T/x" 50 --filter 3 2>/dev/null
expect "filter 3 is refused" "$?" "1"
"$OVOIMG" batch convert "$T/in" "$T/x" --format txt 2>/dev/null
expect "a format we do not write is refused" "$?" "1"
printf '\xff\xd8\xff\xe0broken' >"$T/in/broken.jpg"
"$OVOIMG" batch resize "$T/in" "$T/half2" 50 2>"$T/err"
expect "a broken file fails the run" "$?" "1"
expect "... and is named" "$(grep -c 'broken.jpg' "$T/err")" "1"
expect "... the others are still written" "$(size "$T/half2/wide.jpg")" "100x50 JPEG"

[ "$failures" -eq 0 ]
