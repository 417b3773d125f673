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

# The commands run in turns, run after run, so a busy machine weighs on every
# tool alike; each mean is over RUNS runs after one warm-up run.
NAMES=(ours_blur vips_blur ours_sharp vips_sharp gm_sharp ours_copy vips_copy)
declare -A CMD=(
    [ours_blur]="$OVOIMG filter photo.jpg o1.jpg --op GaussianFilterBitmap 9 --qfactor 20"
    [vips_blur]="vips gaussblur photo.jpg v1.jpg[Q=90] 3"
    [ours_sharp]="$OVOIMG filter photo.jpg o2.jpg --op SharpenBitmap 500 --qfactor 20"
    [vips_sharp]="vips sharpen photo.jpg v2.jpg[Q=90]"
    [gm_sharp]="gm convert photo.jpg -unsharp 0x1 -quality 90 g2.jpg"
    [ours_copy]="$OVOIMG convert photo.jpg o3.jpg --qfactor 20"
    [vips_copy]="vips copy photo.jpg v3.jpg[Q=90]"
)
declare -A TOTAL
for name in "${NAMES[@]}"; do
    ${CMD[$name]} >/dev/null 2>&1 || { echo "failed: ${CMD[$name]}"; exit 1; }
    TOTAL[$name]=0
done
for _ in $(seq "$RUNS"); do
    for name in "${NAMES[@]}"; do
        start=$(date +%s.%N)
        ${CMD[$name]} >/dev/null 2>&1
        end=$(date +%s.%N)
        TOTAL[$name]=$(echo "${TOTAL[$name]} + $end - $start" | bc -l)
    done
done
mean() { echo "scale=4; ${TOTAL[$1]} / $RUNS" | bc -l; }
report() { printf '%-46s %6.3f s\n' "$1" "$(mean "$2")"; }
ratio() { printf '%-46s %6.2f\n' "$1" "$(echo "$2 / $3" | bc -l)"; }

echo "6000x4000 JPEG, $THREADS threads, mean of $RUNS runs (load average $(cut -d' ' -f1 /proc/loadavg))"
report "ovoimg GaussianFilterBitmap 9 (sigma 3)" ours_blur
report "vips gaussblur 3" vips_blur
ratio "ratio ours / vips gaussblur" "$(mean ours_blur)" "$(mean vips_blur)"
report "ovoimg SharpenBitmap 500" ours_sharp
report "vips sharpen" vips_sharp
report "gm convert -unsharp 0x1" gm_sharp
best=$(echo "if ($(mean vips_sharp) < $(mean gm_sharp)) $(mean vips_sharp) else $(mean gm_sharp)" | bc -l)
ratio "ratio ours / best peer sharpen" "$(mean ours_sharp)" "$best"
report "ovoimg convert (decode + encode only)" ours_copy
report "vips copy (decode + encode only)" vips_copy
