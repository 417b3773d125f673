#!/usr/bin/env bash
# ovoimg filter: runs an operation by name, inside a selection shape, with
# seeds; results checked with an independent reader (Pillow).
set -u
OVOIMG="$(realpath "$1")"
WORK="${OVO_HOME:-$(mktemp -d)}/cli-effects"
rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
PY=/usr/bin/python3
"$PY" -c "import PIL" 2>/dev/null || { echo "skipped: Pillow missing"; exit 0; }

# expect_failure <command...>: exit 1, one line on stderr, no output file.
expect_failure() {
    rm -f out.png
    "$@" 2>err.txt && fail "$* succeeded"
    [ "$(wc -l < err.txt)" -eq 1 ] || fail "$* wrote $(wc -l < err.txt) lines on stderr"
    grep -q '^ovoimg: ' err.txt || fail "$* message: $(cat err.txt)"
    [ ! -e out.png ] || fail "$* left an output file"
}

"$PY" - <<'EOF'
from PIL import Image
im = Image.new("RGB", (120, 80))
im.putdata([((x * 2) & 255, (y * 3) & 255, (200 - x) & 255) for y in range(80) for x in range(120)])
im.save("src.png")
EOF

# Invert inside an ellipse: inside inverted, outside (and the rectangle's corners) untouched.
"$OVOIMG" filter src.png inv.bmp --op InvertBitmap --shape ellipse --rect 20,10,100,70 || fail "invert in ellipse"
"$PY" - <<'EOF' || fail "ellipse invert result"
from PIL import Image
a, b = Image.open("src.png").convert("RGB"), Image.open("inv.bmp").convert("RGB")
assert a.size == b.size
for (x, y) in [(60, 40), (30, 40), (60, 15)]:
    assert b.getpixel((x, y)) == tuple(255 - v for v in a.getpixel((x, y))), (x, y)
for (x, y) in [(21, 11), (98, 68), (5, 5), (110, 75), (60, 5)]:
    assert b.getpixel((x, y)) == a.getpixel((x, y)), (x, y)
EOF

# Every shape keeps the outside of its rectangle.
for shape in rect roundrect ellipse triangle diamond; do
    "$OVOIMG" filter src.png "s_$shape.png" --op PosterizeBitmap 2 --shape "$shape" --rect 30,20,90,60 ||
        fail "shape $shape"
    "$PY" - "$shape" <<'EOF' || fail "shape $shape result"
import sys
from PIL import Image
a, b = Image.open("src.png").convert("RGB"), Image.open("s_%s.png" % sys.argv[1]).convert("RGB")
changed = [(x, y) for y in range(80) for x in range(120) if a.getpixel((x, y)) != b.getpixel((x, y))]
assert changed, "nothing changed"
assert all(30 <= x < 90 and 20 <= y < 60 for x, y in changed), "changed outside the rectangle"
EOF
done

# Random operations: the same seed gives the same file, another seed another.
"$OVOIMG" filter src.png n1.png --op AddBitmapNoise 200 0 --seed 5 || fail "noise 1"
"$OVOIMG" filter src.png n2.png --op AddBitmapNoise 200 0 --seed 5 || fail "noise 2"
"$OVOIMG" filter src.png n3.png --op AddBitmapNoise 200 0 --seed 6 || fail "noise 3"
cmp -s n1.png n2.png || fail "same seed, different noise"
cmp -s n1.png n3.png && fail "different seeds, same noise"

# Arguments in the library's order, colours in hexadecimal, decimal factors.
"$OVOIMG" filter src.png a.png --op AgingBitmap 7 7 50 2 5 6 0x87EBEB 0x9B9B9B 0xE6E6E6 0x49 ||
    fail "aging arguments"
"$OVOIMG" filter src.png g.png --op BalanceColors .55 .55 .55 .55 .55 .55 .55 .55 .55 || fail "balance"
"$PY" -c "
from PIL import Image
im = Image.open('g.png').convert('RGB')
assert all(p[0] == p[1] == p[2] for p in im.getdata())" || fail "grey balance is not grey"
"$OVOIMG" filter --list | grep -qx 'SharpenBitmap SHARPNESS' || fail "--list"

expect_failure "$OVOIMG" filter src.png out.png --op SharpenBitmap 1001
expect_failure "$OVOIMG" filter src.png out.png --op SharpenBitmap
expect_failure "$OVOIMG" filter src.png out.png --op SharpenBitmap five
expect_failure "$OVOIMG" filter src.png out.png --op NoSuchBitmap
expect_failure "$OVOIMG" filter src.png out.png --op InvertBitmap --shape star --rect 1,1,5,5
expect_failure "$OVOIMG" filter src.png out.png --op InvertBitmap --shape rect
expect_failure "$OVOIMG" filter src.png out.png --op InvertBitmap --shape rect --rect 5,5,1,1
expect_failure "$OVOIMG" filter missing.png out.png --op InvertBitmap
expect_failure "$OVOIMG" filter src.png out.png

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
