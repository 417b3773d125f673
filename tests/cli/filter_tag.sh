#!/usr/bin/env bash
# ovoimg filter --tag: every entry of the filter catalogue once, a selection
# shape checked inside and outside with an independent reader (Pillow), and
# the refusals of bad options.
set -u
OVOIMG="$(realpath "$1")"
WORK="${OVO_HOME:-$(mktemp -d)}/cli-filter-tag"
rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
PY=/usr/bin/python3
"$PY" -c "import PIL" 2>/dev/null || { echo "skipped: Pillow missing"; exit 0; }

# A photo-like picture: sky gradient, a sun, textured ground, a dark figure.
"$PY" - <<'PYEOF'
import math
from PIL import Image
W, H = 240, 160
im = Image.new("RGB", (W, H))
px = im.load()
for y in range(H):
    for x in range(W):
        t = y / H
        c = (int(70 + 120 * t), int(130 + 90 * t), int(230 - 30 * t))
        if y > H * 0.6 + 12 * math.sin(x / 23.0):
            c = (40 + (x * 7 + y * 13) % 30, 100 + int(30 * math.sin(x * 0.7 + y * 1.3)), 40)
        if (x - 60) ** 2 + (y - 40) ** 2 < 18 ** 2:
            c = (255, 235, 150)
        if 150 < x < 175 and 70 < y < 140:
            c = (60, 40, 35)
        px[x, y] = c
im.save("photo.png")
PYEOF

# Arguments a person would pick for the filters that need one; the parametric
# filters otherwise start where their dialog starts.
extra_args() {
    case "$1" in
    104) echo "--input 5" ;;
    108) echo "--input 3" ;;
    112) echo "--s1 300 --s2 50 --s3 50" ;;
    113 | 114 | 115 | 116 | 117 | 118 | 119 | 120 | 121) echo "--s1 20" ;;
    122) echo "--s1 3" ;;
    esac
}

tags=$("$OVOIMG" filter --list | sed -n 's/^--tag \([0-9]*\) .*/\1/p')
[ "$(echo "$tags" | wc -w)" -eq 46 ] || fail "the catalogue lists $(echo "$tags" | wc -w) tags"
for tag in $tags; do
    # shellcheck disable=SC2046
    "$OVOIMG" filter photo.png "t$tag.png" --tag "$tag" --seed 3 $(extra_args "$tag") || {
        fail "tag $tag"
        continue
    }
    # Tag 0 (back to the original) gives the input; every other tag changes it.
    "$PY" - "$tag" <<'PYEOF' || fail "tag $tag result"
import sys
from PIL import Image, ImageChops
tag = int(sys.argv[1])
a, b = Image.open("photo.png").convert("RGB"), Image.open("t%d.png" % tag).convert("RGB")
assert a.size == b.size, (a.size, b.size)
changed = ImageChops.difference(a, b).getbbox() is not None
assert changed == (tag != 0), "changed" if changed else "unchanged"
PYEOF
done

# The dialogs' refusals: a cancelled line frame keeps the picture, a tile
# count of 1 does nothing (and says so).
"$OVOIMG" filter photo.png lf.png --tag 104 || fail "line frame without input"
"$OVOIMG" filter photo.png tile1.png --tag 108 --input 1 2>tile.err || fail "tile 1"
grep -q "unchanged" tile.err || fail "tile 1 says nothing"
for f in lf.png tile1.png; do
    "$PY" -c "
from PIL import Image, ImageChops
import sys
a, b = Image.open('photo.png').convert('RGB'), Image.open('$f').convert('RGB')
sys.exit(ImageChops.difference(a, b).getbbox() is not None)" || fail "$f changed"
done

# Inside a shape: "반전" (8, a library call) and "세피아" (100, an own routine)
# change only the shape's pixels.
for shape_case in "8 ellipse" "100 triangle" "103 diamond" "10 roundrect"; do
    set -- $shape_case
    "$OVOIMG" filter photo.png "s$1.png" --tag "$1" --shape "$2" --rect 40,20,200,140 ||
        fail "tag $1 in $2"
    "$PY" - "$1" "$2" <<'PYEOF' || fail "tag $1 in $2 result"
import sys
from PIL import Image
tag, shape = int(sys.argv[1]), sys.argv[2]
a, b = Image.open("photo.png").convert("RGB"), Image.open("s%d.png" % tag).convert("RGB")
L, T, R, B = 40, 20, 200, 140
changed = [(x, y) for y in range(160) for x in range(240) if a.getpixel((x, y)) != b.getpixel((x, y))]
assert changed, "nothing changed"
assert all(L <= x < R and T <= y < B for x, y in changed), "changed outside the rectangle"
# The rectangle's corners lie outside every shape but the rounded one's inner part.
for (x, y) in [(L, B - 1), (R - 1, B - 1), (L, T), (R - 1, T)]:
    assert a.getpixel((x, y)) == b.getpixel((x, y)), ("corner", x, y)
if tag == 8:
    for (x, y) in [(120, 80), (50, 80), (120, 25)]:
        assert b.getpixel((x, y)) == tuple(255 - v for v in a.getpixel((x, y))), (x, y)
PYEOF
done

# A selection under 11 pixels is ignored: the whole picture changes.
"$OVOIMG" filter photo.png thin.png --tag 8 --shape rect --rect 40,20,50,140 || fail "thin selection"
"$PY" -c "
from PIL import Image
a, b = Image.open('photo.png').convert('RGB'), Image.open('thin.png').convert('RGB')
assert b.getpixel((5, 5)) == tuple(255 - v for v in a.getpixel((5, 5)))" || fail "thin selection result"

# The parametric filters ignore the selection.
"$OVOIMG" filter photo.png p.png --tag 117 --s1 10 --shape ellipse --rect 40,20,200,140 || fail "117 with shape"
"$PY" -c "
from PIL import Image
a, b = Image.open('photo.png').convert('RGB'), Image.open('p.png').convert('RGB')
assert all(b.getpixel((x, 20)) == a.getpixel((x, 0)) for x in range(240))" || fail "117 shifts all rows by 20"

# Refusals: one line on stderr, exit 1, no output.
expect_failure() {
    rm -f out.png
    "$@" 2>err.txt && fail "$* succeeded"
    grep -q '^ovoimg: ' err.txt || fail "$* message: $(cat err.txt)"
    [ ! -e out.png ] || fail "$* left an output file"
}
expect_failure "$OVOIMG" filter photo.png out.png --tag 13
expect_failure "$OVOIMG" filter photo.png out.png --tag abc
expect_failure "$OVOIMG" filter photo.png out.png --tag 119 --s2 3
expect_failure "$OVOIMG" filter photo.png out.png --tag 119 --s1 101
expect_failure "$OVOIMG" filter photo.png out.png --tag 8 --input 3
expect_failure "$OVOIMG" filter photo.png out.png --tag 8 --op InvertBitmap
expect_failure "$OVOIMG" filter photo.png out.png --tag 8 --shape star --rect 1,1,50,50
expect_failure "$OVOIMG" filter missing.png out.png --tag 8

[ "$failures" -eq 0 ] && echo "filter_tag: all passed"
exit $((failures > 0))
