#!/usr/bin/env bash
# Blur and sharpen from file to file, side by side with peer tools, on a
# 6000 x 4000 photo-like JPEG:
#   decode + Gaussian blur (sigma 3) + encode   against  vips gaussblur
#   decode + sharpen + encode                   against  vips sharpen, gm -unsharp
#
#   bash bench/compare_effects.sh build/bin/ovoimg [runs]
#
# Every tool writes a JPEG of quality 90 (our quality factor 20) with the same
# number of threads. Prints each mean time and our ratio to the best peer.
set -u
OVOIMG="$(realpath "$1")"
RUNS="${2:-5}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
command -v vips >/dev/null && command -v gm >/dev/null || { echo "needs vips and gm"; exit 1; }
THREADS="$(nproc)"
export VIPS_CONCURRENCY="$THREADS" OMP_NUM_THREADS="$THREADS"

# Smooth gradients, soft shapes and fine texture, like a photo.
/usr/bin/python3 - <<'EOF'
from PIL import Image, ImageDraw, ImageFilter
w, h = 6000, 4000
gx = Image.linear_gradient("L").rotate(90).resize((w, h))
gy = Image.linear_gradient("L").resize((w, h))
noise = Image.effect_noise((w, h), 40)
shapes = Image.new("L", (w, h), 0)
d = ImageDraw.Draw(shapes)
for i in range(40):
    x, y = (i * 997) % w, (i * 613) % h
    d.ellipse((x, y, x + 300 + i * 13, y + 200 + i * 7), fill=(i * 53) % 255)
shapes = shapes.filter(ImageFilter.GaussianBlur(6))
r = Image.blend(Image.blend(gx, shapes, 0.4), noise, 0.15)
g = Image.blend(Image.blend(gy, shapes, 0.3), noise, 0.15)
b = Image.blend(Image.eval(gx, lambda v: 255 - v), noise, 0.15)
Image.merge("RGB", (r, g, b)).save("photo.jpg", quality=90)
EOF
[ -s photo.jpg ] || { echo "cannot make the test photo (Pillow)"; exit 1; }

# time_of <command...>: mean seconds over RUNS runs.
time_of() {
    local start end best total=0
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; echo 0; return; }
    for _ in $(seq "$RUNS"); do
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        total=$(echo "$total + $end - $start" | bc -l)
    done
    echo "scale=3; $total / $RUNS" | bc -l
}

report() { printf '%-46s %6.3f s\n' "$1" "$2"; }
ratio() { printf '%-46s %6.2f\n' "$1" "$(echo "$2 / $3" | bc -l)"; }

echo "6000x4000 JPEG, $THREADS threads, mean of $RUNS runs"
ours_blur=$(time_of "$OVOIMG" filter photo.jpg o1.jpg --op GaussianFilterBitmap 9 --qfactor 20)
vips_blur=$(time_of vips gaussblur photo.jpg v1.jpg[Q=90] 3)
report "ovoimg GaussianFilterBitmap 9 (sigma 3)" "$ours_blur"
report "vips gaussblur 3" "$vips_blur"
ratio "ratio ours / vips gaussblur" "$ours_blur" "$vips_blur"

ours_sharp=$(time_of "$OVOIMG" filter photo.jpg o2.jpg --op SharpenBitmap 500 --qfactor 20)
vips_sharp=$(time_of vips sharpen photo.jpg v2.jpg[Q=90])
gm_sharp=$(time_of gm convert photo.jpg -unsharp 0x1 -quality 90 g2.jpg)
report "ovoimg SharpenBitmap 500" "$ours_sharp"
report "vips sharpen" "$vips_sharp"
report "gm convert -unsharp 0x1" "$gm_sharp"
best=$(echo "if ($vips_sharp < $gm_sharp) $vips_sharp else $gm_sharp" | bc -l)
ratio "ratio ours / best peer sharpen" "$ours_sharp" "$best"

# Decoding and encoding alone, for reference.
ours_copy=$(time_of "$OVOIMG" convert photo.jpg o3.jpg --qfactor 20)
vips_copy=$(time_of vips copy photo.jpg v3.jpg[Q=90])
report "ovoimg convert (decode + encode only)" "$ours_copy"
report "vips copy (decode + encode only)" "$vips_copy"
