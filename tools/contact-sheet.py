#!/usr/bin/python3
"""Contact sheet of the effect operations.

Applies every effect operation, with the arguments the editor's menus pass,
to one photo-like test picture through `ovoimg filter`, and lays the results
out on one labelled PNG, so a person can check every effect at a glance.

    /usr/bin/python3 tools/contact-sheet.py build/bin/ovoimg contact-sheet.png

With --tags it shows every entry of the editor's filter catalogue instead,
run through `ovoimg filter --tag` as the menus run them:

    /usr/bin/python3 tools/contact-sheet.py --tags build/bin/ovoimg filter-tags.png

Needs Pillow (the system Python has it). Labels are in Korean when a Nanum
font is installed, else in the library's names only.
"""

import math
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

W, H = 360, 240  # one tile
COLUMNS = 6

# (caption, operation, arguments, extra ovoimg options)
OPERATIONS = [
    ("원본", None, [], []),
    ("반전", "InvertBitmap", [], []),
    ("포스터", "PosterizeBitmap", [4], []),
    ("빛노출", "SolarizeBitmap", [128], []),
    ("잡음", "AddBitmapNoise", [200, 0], ["--seed", "1"]),
    ("날카롭게", "SharpenBitmap", [500], []),
    ("흐리게", "SharpenBitmap", [-1000], []),
    ("모자이크", "MosaicBitmap", [10], []),
    ("유화", "OilifyBitmap", [6], []),
    ("음각", "EmbossBitmap", [1, 500], []),
    ("윤곽 (색연필)", "EdgeDetectorBitmap", [15, 259], []),
    ("가장자리 효과", "ContourFilterBitmap", [50, 35, 15, 0], []),
    ("Auto 레벨", "AutoColorLevelBitmap", [50, 50, 1], []),
    ("Auto 명도", "AutoColorLevelBitmap", [50, 50, 3], []),
    ("Auto 대조", "AutoColorLevelBitmap", [50, 50, 2], []),
    ("바람 (빛바랜사진)", "WindBitmap", [10, 9000, 0], ["--seed", "1"]),
    ("빛바랜사진 흠집", "AgingBitmap",
     [7, 7, 50, 2, 5, 6, "0x87EBEB", "0x9B9B9B", "0xE6E6E6", "0x49"], ["--seed", "1"]),
    ("건조한사진", "DryBitmap", [5], []),
    ("주사위사진", "DiceEffectBitmap", [128, 128, 0, "0x111", "0xFFFFFF"], ["--seed", "1"]),
    ("배경 날리기", "ZoomBlurBitmap", [30, 1, W // 2, H // 2], []),
    ("라이트 효과", "LensFlareBitmap", [W // 4, H // 4, 100, 0, "0x0A9664"], []),
    ("바다효과", "OceanBitmap", [20, 6, -1], []),
    ("명도 +150", "ChangeBitmapIntensity", [150], []),
    ("대조 +300", "ChangeBitmapContrast", [300], []),
    ("감마 200", "GammaCorrectBitmap", [200], []),
    ("색조 +500", "ChangeBitmapHue", [500], []),
    ("채도 +500", "ChangeBitmapSaturation", [500], []),
    ("Gray 조정 0.55", "BalanceColors", [0.55] * 9, []),
    ("Half Tone", "HalfToneBitmap", [1, 0, 1], []),
    ("가우시안 100", "GaussianFilterBitmap", [100], []),
    ("평균 10", "AverageFilterBitmap", [10], []),
    ("비 (모션 블러)", "MotionBlurBitmap", [50, 4500, 0], []),
    ("적목제거", "RemoveRedeyeBitmap", ["0xFFFFFF", 145, 100],
     ["--shape", "ellipse", "--rect", "224,70,296,112"]),
    ("타원 안 반전", "InvertBitmap", [], ["--shape", "ellipse", "--rect", "60,40,300,200"]),
]


def test_photo(path):
    """A landscape with a face: sky, sun, hills, grass texture, skin, red eyes, sharp text."""
    img = Image.new("RGB", (W, H))
    px = img.load()
    for y in range(H):
        for x in range(W):
            t = y / H
            sky = (int(70 + 120 * t), int(130 + 90 * t), int(230 - 30 * t))
            hill = H * 0.62 + 18 * math.sin(x / 37.0) + 10 * math.sin(x / 11.0)
            if y > hill:
                g = 110 + int(40 * math.sin(x * 0.9 + y * 1.7)) // 2
                sky = (40 + (x * 7 + y * 13) % 30, g, 40)
            dx, dy = x - 70, y - 55
            if dx * dx + dy * dy < 22 * 22:
                sky = (255, 235, 150)
            px[x, y] = sky
    d = ImageDraw.Draw(img)
    d.ellipse((200, 40, 320, 180), fill=(228, 180, 150))  # face
    for cx in (238, 282):  # eyes with red pupils and catch lights
        d.ellipse((cx - 14, 82, cx + 14, 100), fill=(245, 245, 240))
        d.ellipse((cx - 8, 84, cx + 8, 98), fill=(190, 30, 40))
        d.ellipse((cx - 2, 87, cx + 1, 90), fill=(255, 255, 255))
    d.arc((235, 120, 285, 150), 20, 160, fill=(150, 40, 50), width=4)
    d.rectangle((20, 170, 150, 225), fill=(250, 250, 250), outline=(20, 20, 20), width=2)
    d.text((30, 180), "OVO 123", fill=(200, 20, 20))
    d.text((30, 200), "sharp edges", fill=(20, 20, 160))
    img.save(path)


# Answers to the input boxes and slider positions a person would pick for
# the catalogue entries that need them (the others run as their menu item does).
TAG_ARGS = {
    104: ["--input", "5"],
    108: ["--input", "3"],
    112: ["--s1", "300", "--s2", "50", "--s3", "50"],
    113: ["--s1", "20"], 114: ["--s1", "8"], 115: ["--s1", "6"], 116: ["--s1", "4"],
    117: ["--s1", "20"], 118: ["--s1", "20"], 119: ["--s1", "5"], 120: ["--s1", "60"],
    121: ["--s1", "60"], 122: ["--s1", "3"], 111: ["--s1", "20", "--s2", "20", "--s3", "10"],
}


def catalogue_operations(ovoimg):
    """(caption, None, [], ovoimg arguments) for every tag `ovoimg filter --list` shows."""
    listing = subprocess.run([ovoimg, "filter", "--list"], capture_output=True, text=True, check=True)
    ops = [("원본", None, [], [])]
    for line in listing.stdout.splitlines():
        if line.startswith("--tag "):
            _, tag, caption = line.split(" ", 2)
            tag = int(tag)
            if tag == 0:
                continue
            ops.append(("%d %s" % (tag, caption), "tag", [tag], ["--seed", "1"] + TAG_ARGS.get(tag, [])))
    # Two selections: inside an ellipse and a diamond.
    ops.append(("8 반전 (타원 선택)", "tag", [8], ["--shape", "ellipse", "--rect", "60,40,300,200"]))
    ops.append(("100 세피아 (마름모 선택)", "tag", [100], ["--shape", "diamond", "--rect", "60,40,300,200"]))
    return ops


def font(size):
    for name in ("/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf",
                 "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"):
        if os.path.exists(name):
            return ImageFont.truetype(name, size), True
    return ImageFont.load_default(), False


def main():
    argv = sys.argv[1:]
    tags = "--tags" in argv
    if tags:
        argv.remove("--tags")
    if len(argv) != 2:
        sys.exit("usage: contact-sheet.py [--tags] OVOIMG OUT.png")
    ovoimg, out = argv
    operations = catalogue_operations(ovoimg) if tags else OPERATIONS
    label_font, korean = font(15)
    small_font, _ = font(11)
    label_h = 40
    rows = (len(operations) + COLUMNS - 1) // COLUMNS
    sheet = Image.new("RGB", (COLUMNS * (W + 8) + 8, rows * (H + label_h + 8) + 8), (235, 235, 235))
    draw = ImageDraw.Draw(sheet)
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "photo.png")
        test_photo(src)
        for i, (caption, op, args, extra) in enumerate(operations):
            result = os.path.join(tmp, "%02d.png" % i)
            if op is None:
                result = src
            else:
                kind = "--tag" if op == "tag" else "--op"
                cmd = [ovoimg, "filter", src, result, kind] + [str(a) for a in args] + extra
                run = subprocess.run(cmd, capture_output=True, text=True)
                if run.returncode != 0:
                    failures += 1
                    print("failed: %s: %s" % (" ".join(cmd), run.stderr.strip()), file=sys.stderr)
                    result = None
            x = 8 + (i % COLUMNS) * (W + 8)
            y = 8 + (i // COLUMNS) * (H + label_h + 8)
            if result:
                sheet.paste(Image.open(result).convert("RGB"), (x, y))
            else:
                draw.rectangle((x, y, x + W - 1, y + H - 1), fill=(120, 0, 0))
            name = op or "original"
            if op == "tag":
                name = "--tag %d" % args[0]
                shown = extra[2:] if extra[:2] == ["--seed", "1"] else extra
                call = " ".join([name] + shown)
            else:
                call = "%s(%s)" % (name, ", ".join(str(a) for a in args))
            draw.text((x + 2, y + H + 2), caption if korean else name, fill=(0, 0, 0), font=label_font)
            draw.text((x + 2, y + H + 21), call, fill=(70, 70, 70), font=small_font)
    sheet.save(out)
    print("%s: %d operations, %d failed" % (out, len(operations) - 1, failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
