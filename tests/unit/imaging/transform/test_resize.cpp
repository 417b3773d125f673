// SizeBitmap: sizes, filters, and agreement with an independent resampler.
#include "Fixtures.h"

#include "imaging/transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace imaging;
using namespace fixtures;

// Each of the seven depth setups is shrunk and stretched to five sizes with each of the four
// flags. That is 140 cases, each starting from a 37x23 source. The sizes include 1x1 and a one-row
// 37x1, which keeps the width but drops 22 rows.
TEST(Resize, EveryFilterAndDepthGivesTheSizeAndKeepsAFlatColour) {
    const Color colour = MakeColor(198, 132, 0);
    struct Depth {
        int bits;
        bool greyPalette;
    };
    for (const Depth d : {Depth{1, false}, Depth{4, false}, Depth{8, false}, Depth{8, true}, Depth{16, false},
                          Depth{24, false}, Depth{32, false}})
        for (int flags : {SIZE_NORMAL, SIZE_FAVORBLACK, SIZE_RESAMPLE, SIZE_BICUBIC})
            for (const Point size :
                 {Point{10, 50}, Point{80, 7}, Point{1, 1}, Point{37, 1}, Point{300, 200}}) {
                SCOPED_TRACE(std::to_string(d.bits) + " bits, flags " + std::to_string(flags) + ", " +
                             std::to_string(size.x) + "x" + std::to_string(size.y));
                Bitmap b;
                const std::vector<RgbQuad> pal = DistinctPalette();
                ASSERT_EQ(
                    CreateBitmap(b, 37, 23, d.bits, TOP_LEFT, d.bits <= 8 && !d.greyPalette ? &pal : nullptr),
                    SUCCESS);
                // At 1 bit the fill is Distinct(1) instead of the orange. In every case the
                // expected value is read back from the bitmap after filling, so what is compared
                // is the colour actually stored, not the one asked for.
                FillBitmap(b, d.bits == 1 ? Distinct(1) : colour);
                // A full-opacity region mask of 37*23 bytes is attached, so the hasRegion check
                // below proves that SizeBitmap drops the region rather than carrying it over at
                // the old size.
                b.region.width = 37, b.region.height = 23, b.region.mask.assign(37 * 23, 255);
                const Color expected = GetPixelColor(b, 0, 0);
                ASSERT_EQ(SizeBitmap(b, size.x, size.y, flags), SUCCESS);
                ASSERT_EQ(b.width, size.x);
                ASSERT_EQ(b.height, size.y);
                EXPECT_EQ(b.bitsPerPixel, d.bits);
                EXPECT_FALSE(b.hasRegion());
                for (int y = 0; y < b.height; ++y)
                    for (int x = 0; x < b.width; ++x)
                        ASSERT_EQ(GetPixelColor(b, x, y), expected) << x << "," << y;
            }
}

// With two white and two black pixels, the 2x2 average is 127.5, and the filters must round it to
// exactly 128.
TEST(Resize, HalvingACheckerGivesTheAverage) {
    for (int flags : {SIZE_RESAMPLE, SIZE_BICUBIC}) {
        SCOPED_TRACE(flags);
        Bitmap two = Flat(24, 2, 2, 0);
        PutPixelColor(two, 0, 0, MakeColor(255, 255, 255));
        PutPixelColor(two, 1, 1, MakeColor(255, 255, 255));
        ASSERT_EQ(SizeBitmap(two, 1, 1, flags), SUCCESS);
        EXPECT_EQ(GetPixelColor(two, 0, 0), MakeColor(128, 128, 128));

        // Away from the edges a finer checker averages too (the kernel is
        // widened, so nothing of the pattern aliases through).
        Bitmap fine = Flat(24, 32, 32, 0);
        // x starts at y&1, so the white pixels are those with x+y even. Every 2x2 block is
        // therefore half white, and each output pixel should be about 127.5.
        for (int y = 0; y < 32; ++y)
            for (int x = (y & 1); x < 32; x += 2)
                PutPixelColor(fine, x, y, MakeColor(255, 255, 255));
        ASSERT_EQ(SizeBitmap(fine, 16, 16, flags), SUCCESS);
        // Only pixels 3..12 are checked, because near the border the widened kernel runs off the
        // picture and the average is uneven.
        for (int y = 3; y < 13; ++y)
            for (int x = 3; x < 13; ++x)
                EXPECT_NEAR(ColorG(GetPixelColor(fine, x, y)), 128, 1) << x << "," << y;
    }
}

TEST(Resize, FavourBlackKeepsThinLines) {
    for (int bits : {1, 8, 24}) {
        SCOPED_TRACE(bits);
        const std::vector<RgbQuad> pal = {MakeQuad(255, 255, 255), MakeQuad(0, 0, 0)};
        Bitmap b;
        ASSERT_EQ(CreateBitmap(b, 100, 100, bits, TOP_LEFT, bits <= 8 ? &pal : nullptr), SUCCESS);
        FillBitmap(b, MakeColor(255, 255, 255));
        for (int i = 0; i < 100; ++i) {
            // Colour 0 is black; at 1 and 8 bits it matches palette entry 1.
            PutPixelColor(b, 37, i, 0); // a vertical and a horizontal hairline
            PutPixelColor(b, i, 62, 0);
        }
        // Shrinking by 10, nearest samples source pixel 10x+5. Near the lines that is column 35
        // and row 65, so it misses column 37 and row 62 and gives all white. Favour-black sees the
        // whole 10-pixel block, so block 3 (30..39) and block 6 (60..69) come out black.
        Bitmap nearest = b;
        ASSERT_EQ(SizeBitmap(b, 10, 10, SIZE_FAVORBLACK), SUCCESS);
        ASSERT_EQ(SizeBitmap(nearest, 10, 10, SIZE_NORMAL), SUCCESS);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool line = x == 3 || y == 6;
                EXPECT_EQ(GetPixelColor(b, x, y), line ? 0u : MakeColor(255, 255, 255)) << x << "," << y;
                EXPECT_EQ(GetPixelColor(nearest, x, y), MakeColor(255, 255, 255)) << x << "," << y;
            }
    }
}

// Going from 6x4 to 3x8 halves x and doubles y. Output x=1 has its centre at 1.5*2=3, which is
// source pixel 2*1+1. Output y=5 has its centre at 5.5/2=2.75, which is source row 5/2=2.
TEST(Resize, NearestTakesThePixelUnderEachCentre) {
    const Bitmap src = Asymmetric(24, 6, 4);
    Bitmap b = src;
    ASSERT_EQ(SizeBitmap(b, 3, 8, SIZE_NORMAL), SUCCESS);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(GetPixelColor(b, x, y), GetPixelColor(src, 2 * x + 1, y / 2));
}

namespace {

// A smooth colour picture (no clipping overshoot, so rounding order is the
// only source of difference between resamplers).
Bitmap Smooth(int w, int h) {
    // The values stay within 38..218 for red and green and within 20..219 for blue, so no channel
    // wraps in the uint8_t casts.
    Bitmap b;
    EXPECT_EQ(CreateBitmap(b, w, h, 24), SUCCESS);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            PutPixelColor(b, x, y,
                          MakeColor(uint8_t(128 + 90 * std::sin(x / 5.0) * std::cos(y / 7.0)),
                                    uint8_t(128 + 90 * std::sin((x + y) / 9.0)),
                                    uint8_t(20 + (x * 3 + y) % 200)));
    return b;
}

} // namespace

// Pillow resamples with the same filters (Catmull-Rom widened when
// shrinking, triangle when enlarging, box = area for whole factors), so the
// results must agree up to rounding.
TEST(Resize, AgreesWithPillow) {
    // The test is skipped, not failed, when the system python3 cannot import PIL.
    if (std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0)
        GTEST_SKIP() << "Pillow (/usr/bin/python3) is not installed";
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "ovo_transform_pillow";
    fs::create_directories(dir);
    struct Case {
        int w, h, flags;
        const char *pillowFilter;
    };
    const Bitmap src = Smooth(97, 67);
    {
        // Raw RGB bytes are written row by row from the top, the layout that
        // Image.frombytes('RGB', (97, 67)) expects.
        std::ofstream raw(dir / "in.rgb", std::ios::binary);
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                const Color c = GetPixelColor(src, x, y);
                const char px[3] = {char(ColorR(c)), char(ColorG(c)), char(ColorB(c))};
                raw.write(px, 3);
            }
    }
    // The cases cover a shrink, an enlarge, and a mix (shrink in x, enlarge in y) with bicubic,
    // plus bilinear at a free size and at whole factors of 3 and 2.
    for (const Case c :
         {Case{36, 25, SIZE_BICUBIC, "BICUBIC"}, Case{223, 154, SIZE_BICUBIC, "BICUBIC"},
          Case{60, 140, SIZE_BICUBIC, "BICUBIC"}, Case{180, 130, SIZE_RESAMPLE, "BILINEAR"},
          Case{97 * 3, 67 * 2, SIZE_RESAMPLE, "BILINEAR"}, Case{97 * 2, 67 * 2, SIZE_BICUBIC, "BICUBIC"}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " " + c.pillowFilter);
        // The 97x67 size in the script must match the Smooth(97, 67) source; the target size and
        // filter name come from the case.
        const std::string script = "import sys; from PIL import Image; "
                                   "im = Image.frombytes('RGB', (97, 67), open(sys.argv[1], 'rb').read()); "
                                   "open(sys.argv[2], 'wb').write(im.resize((" +
                                   std::to_string(c.w) + ", " + std::to_string(c.h) + "), Image." +
                                   c.pillowFilter + ").tobytes())";
        // The script sits in double quotes and uses only single quotes inside, and the two file
        // paths are passed in single quotes as sys.argv[1] and sys.argv[2].
        const std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + (dir / "in.rgb").string() +
                                    "' '" + (dir / "out.rgb").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(dir / "out.rgb", std::ios::binary);
        const std::string theirs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A short or missing out.rgb fails here, before any pixel is indexed.
        ASSERT_EQ(theirs.size(), size_t(c.w) * c.h * 3);

        Bitmap ours = src;
        ASSERT_EQ(SizeBitmap(ours, c.w, c.h, c.flags), SUCCESS);
        int worst = 0;
        double total = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const Color o = GetPixelColor(ours, x, y);
                // Pixel (x, y) of Pillow's output starts at byte (y*w + x)*3.
                const uint8_t *t =
                    reinterpret_cast<const uint8_t *>(theirs.data()) + (size_t(y) * c.w + x) * 3;
                for (int ch = 0; ch < 3; ++ch) {
                    const int mine = ch == 0 ? ColorR(o) : ch == 1 ? ColorG(o) : ColorB(o);
                    const int diff = std::abs(mine - t[ch]);
                    worst = std::max(worst, diff);
                    total += diff;
                }
            }
        // No channel may differ by more than 2, and the mean difference over all channels must
        // stay below 0.3.
        EXPECT_LE(worst, 2);
        EXPECT_LT(total / (double(c.w) * c.h * 3), 0.3);
    }
    // This is reached only when no ASSERT failed, so a failing case leaves the files behind for
    // inspection.
    fs::remove_all(dir);
}

// The shrink is by 5000 in x, and the stretch is to 70000 rows; only success and the new height
// are checked.
TEST(Resize, AbsurdShrinkAndStretchStayBounded) {
    Bitmap wide = Noise(24, 5000, 2, 3);
    ASSERT_EQ(SizeBitmap(wide, 1, 1, SIZE_BICUBIC), SUCCESS);
    Bitmap tall = Noise(24, 1, 1, 3);
    ASSERT_EQ(SizeBitmap(tall, 3, 70000, SIZE_BICUBIC), SUCCESS);
    EXPECT_EQ(tall.height, 70000);
}
