#!/usr/bin/env bash
# ovoimg info / convert: output line, exit status, one-line failures.
set -u
OVOIMG="$(realpath "$1")"
WORK="${OVO_HOME:-$(mktemp -d)}/cli-codecs"
rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect_line <expected stdout> <command...>
expect_line() {
    local expected="$1"; shift
    local out rc
    out=$("$@" 2>err.txt); rc=$?
    [ "$rc" -eq 0 ] || fail "$* exited $rc: $(cat err.txt)"
    [ "$out" = "$expected" ] || fail "$*: got '$out', want '$expected'"
}

# expect_failure <command...>: exit 1, nothing on stdout, one line on stderr.
expect_failure() {
    local out rc
    out=$("$@" 2>err.txt); rc=$?
    [ "$rc" -eq 1 ] || fail "$* exited $rc, want 1"
    [ -z "$out" ] || fail "$* printed '$out' on stdout"
    [ "$(wc -l < err.txt)" -eq 1 ] || fail "$* wrote $(wc -l < err.txt) lines on stderr"
    grep -q '^ovoimg: ' err.txt || fail "$* message: $(cat err.txt)"
}

# A 640x480 colour picture made by an independent writer.
python3 - <<'PY' > src.ppm
import sys
w, h = 640, 480
sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (w, h))
sys.stdout.buffer.write(bytes(v for y in range(h) for x in range(w)
                              for v in ((x + y) & 255, (x * 2) & 255, (y * 3) & 255)))
PY
command -v pnmtopng >/dev/null || { echo "skipped: netpbm missing"; exit 0; }
pnmtopng src.ppm > src.png

expect_line "640x480x24b PNG" "$OVOIMG" info src.png
expect_line "" "$OVOIMG" convert src.png out.bmp
expect_line "640x480x24b BMP" "$OVOIMG" info out.bmp
# The format comes from the content, whatever the name says.
cp out.bmp looks-like.png
expect_line "640x480x24b BMP" "$OVOIMG" info looks-like.png
# --format overrides the extension; --bits picks the depth.
expect_line "" "$OVOIMG" convert out.bmp forced.dat --format 75
expect_line "640x480x24b PNG" "$OVOIMG" info forced.dat
expect_line "" "$OVOIMG" convert src.png deep.bmp --bits 32
expect_line "640x480x32b BMP" "$OVOIMG" info deep.bmp
expect_line "" "$OVOIMG" convert src.png palette.png --bits 8
expect_line "640x480x8b PNG" "$OVOIMG" info palette.png
# The save table's depth rule: an 8-bit picture goes into JPEG as 24 bits,
# into GIF as 8 bits; a 24-bit one into GIF as 8 bits.
expect_line "" "$OVOIMG" convert palette.png photo.jpg
expect_line "640x480x24b JPEG" "$OVOIMG" info photo.jpg
expect_line "" "$OVOIMG" convert palette.png palette.gif
expect_line "640x480x8b GIF" "$OVOIMG" info palette.gif
expect_line "" "$OVOIMG" convert src.png reduced.gif
expect_line "640x480x8b GIF" "$OVOIMG" info reduced.gif
# A larger quality factor gives a smaller file.
expect_line "" "$OVOIMG" convert src.png small.jpg --qfactor 200
[ "$(stat -c %s small.jpg)" -lt "$(stat -c %s photo.jpg)" ] || fail "--qfactor 200 did not shrink the JPEG"
if command -v identify-im6.q16 >/dev/null; then
    [ "$(identify-im6.q16 -format %Q photo.jpg)" = "100" ] || fail "quality factor 2 is not JPEG quality 100"
fi
for ext in pcx tif tga ras psd xpm cat pct wmf emf; do
    expect_line "" "$OVOIMG" convert src.png "all.$ext"
done
expect_line "640x480x24b PICT" "$OVOIMG" info all.pct
if command -v bmptopnm >/dev/null; then
    bmptopnm out.bmp > back.ppm 2>/dev/null && cmp -s back.ppm src.ppm || fail "out.bmp pixels differ"
fi

# Failures: exit 1 with one line.
expect_failure "$OVOIMG" info missing.png
echo "not a picture" > text.png
expect_failure "$OVOIMG" info text.png
expect_failure "$OVOIMG" info
expect_failure "$OVOIMG" convert src.png out.unknownext
expect_failure "$OVOIMG" convert src.png out.bmp --bits 12
expect_failure "$OVOIMG" convert src.png out.bmp --qfactor 1
expect_failure "$OVOIMG" convert missing.png out.bmp
expect_failure "$OVOIMG" convert src.png no-such-dir/out.bmp
[ ! -e out.unknownext ] || fail "a failed convert left a file"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "ok"
