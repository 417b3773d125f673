#!/usr/bin/env bash
# HEIF/AVIF and camera RAW decode through modules beside libovo_imaging.so,
# loaded only when such a file is read: plain runs do not map libheif or
# LibRaw, and a copy of the program whose lib/ lacks the modules says the
# format is not supported instead of failing harder.
set -u
OVOIMG="$(realpath "$1")"
LIBDIR="$(dirname "$OVOIMG")/../lib"
WORK="${OVO_HOME:-$(mktemp -d)}/cli-modules"
rm -rf "$WORK" && mkdir -p "$WORK" && cd "$WORK" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -f "$LIBDIR/libovo_codec_heif.so" ] || { echo "skipped: no modules beside ovoimg"; exit 0; }
command -v convert-im6.q16 >/dev/null || { echo "skipped: ImageMagick missing"; exit 0; }
python3 - <<'PY' > src.ppm
import sys
w, h = 64, 48
sys.stdout.buffer.write(b"P6\n%d %d\n255\n" % (w, h))
sys.stdout.buffer.write(bytes(v for y in range(h) for x in range(w) for v in (x * 4, y * 5, 128)))
PY
convert-im6.q16 src.ppm -quality 90 pic.heic 2>/dev/null || { echo "skipped: no HEIF writer"; exit 0; }
convert-im6.q16 src.ppm pic.png

# The modules are not mapped until a HEIF file is read (the loader's own log).
loaded=$(LD_DEBUG=files "$OVOIMG" info pic.png 2>&1 >/dev/null | grep -c 'libheif\|libraw\|ovo_codec')
[ "$loaded" -eq 0 ] || fail "info of a PNG loaded $loaded HEIF/RAW libraries"
loaded=$(LD_DEBUG=files "$OVOIMG" info pic.heic 2>&1 >/dev/null | grep -c 'file=.*libovo_codec_heif')
[ "$loaded" -ge 1 ] || fail "info of a HEIF file did not load the module"
out=$("$OVOIMG" info pic.heic 2>err.txt) || fail "info pic.heic: $(cat err.txt)"
[ "$out" = "64x48x24b HEIF" ] || fail "info pic.heic: got '$out'"

# The same program and library in a folder without the modules.
mkdir -p bare/bin bare/lib
cp "$OVOIMG" bare/bin/
cp -P "$LIBDIR"/libovo_imaging.so* bare/lib/
for args in "info pic.heic" "convert pic.heic out.png"; do
    # shellcheck disable=SC2086
    out=$(bare/bin/ovoimg $args 2>err.txt); rc=$?
    [ "$rc" -eq 1 ] || fail "without modules, $args exited $rc: $(cat err.txt)"
    [ -z "$out" ] || fail "without modules, $args printed '$out'"
    grep -q '^ovoimg: ' err.txt || fail "without modules, $args said: $(cat err.txt)"
done
[ ! -e out.png ] || fail "without modules, convert wrote a file"
out=$(bare/bin/ovoimg info pic.png 2>err.txt) || fail "without modules, info pic.png: $(cat err.txt)"
[ "$out" = "64x48x24b PNG" ] || fail "without modules, info pic.png: got '$out'"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
