// JPEG: files of independent writers, scaled decoding, the EXIF orientation,
// and the quality factor.
#include "CodecTestUtil.h"

using namespace imaging;
using namespace codectest;

namespace {

// A smooth colour picture (JPEG keeps it within a few levels).
Bitmap Smooth(int w, int h) {
    // The picture is 24 bits deep. w and h must each be at least 2, since the ramps divide by w -
    // 1 and h - 1.
    Bitmap b;
    EXPECT_EQ(CreateBitmap(b, w, h, 24), SUCCESS);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // p points at pixel x of row y; the three bytes are written in the bitmap's own
            // storage order.
            uint8_t *p = b.row(y) + 3 * x;
            // The first byte ramps from 0 at the left edge to 255 at the right.
            p[0] = uint8_t(x * 255 / (w - 1));
            p[1] = uint8_t(y * 255 / (h - 1));
            // Integer division truncates toward zero. For example, x = 0 and y = 44 give 128 - 11
            // = 117.
            p[2] = uint8_t(128 + (x - y) / 4);
        }
    return b;
}

// Averages the absolute difference over every channel of every pixel, comparing colours through
// GetPixelColor. The loops follow a's size, so b must be at least as large as a.
double MeanDifference(const Bitmap &a, const Rgba &b) {
    double sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Color ca = GetPixelColor(a, x, y), cb = b.at(x, y);
            sum += std::abs(ColorR(ca) - ColorR(cb)) + std::abs(ColorG(ca) - ColorG(cb)) +
                   std::abs(ColorB(ca) - ColorB(cb));
        }
    return sum / (3.0 * a.width * a.height);
}

// A PPM of the smooth picture for the command-line writers.
std::string SmoothPpm(int w, int h) {
    // Colours are read through GetPixelColor so the PPM is written in R, G, B order whatever the
    // bitmap stores. Each call overwrites the same smooth.ppm and returns its path.
    const Bitmap b = Smooth(w, h);
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color c = GetPixelColor(b, x, y);
            ppm += {char(ColorR(c)), char(ColorG(c)), char(ColorB(c))};
        }
    const std::string path = Scratch("smooth.ppm");
    WriteBytes(path, std::vector<uint8_t>(ppm.begin(), ppm.end()));
    return path;
}

// cjpeg encodes with each option set and djpeg decodes the result. Our decode must then match
// djpeg's pixels exactly, not merely come close.
TEST(Jpeg, IndependentWritersDecodeLikeDjpeg) {
    if (!HasTool("cjpeg") || !HasTool("djpeg")) {
        GTEST_SKIP() << "libjpeg-turbo tools missing";
    }
    const std::string ppm = SmoothPpm(61, 45);
    struct Case {
        const char *name;
        const char *options;
        int bits;
    } cases[] = {
        {"baseline", "-quality 90", 24},
        {"progressive", "-progressive", 24},
        {"grey", "-grayscale", 8},
        {"arithmetic", "-arithmetic", 24},
        {"restart", "-restart 1 -sample 1x1", 24},
    };
    for (const Case &c : cases) {
        const std::string jpg = Scratch(std::string("cj-") + c.name + ".jpg");
        ASSERT_TRUE(
            RunShell("cjpeg " + std::string(c.options) + " -outfile " + Quote(jpg) + " " + Quote(ppm)));
        // With -pnm, djpeg writes a PGM for the greyscale case and a PPM otherwise, and ReadPnm
        // reads either.
        ASSERT_TRUE(RunShell("djpeg -pnm -outfile " + Quote(jpg + ".pnm") + " " + Quote(jpg)));
        Rgba reference;
        ASSERT_TRUE(ReadPnm(jpg + ".pnm", reference));
        Bitmap b;
        ASSERT_EQ(LoadBitmap(jpg, b), SUCCESS) << c.name;
        EXPECT_EQ(b.bitsPerPixel, c.bits) << c.name;
        EXPECT_EQ(CountDifferences(b, reference), 0) << c.name;
    }
}

// There is no djpeg reference here; the decoded CMYK picture is compared with the RGB source and
// must stay within a mean of 4 levels per channel.
TEST(Jpeg, CmykFromImageMagick) {
    if (!HasTool("convert-im6.q16")) {
        GTEST_SKIP() << "ImageMagick missing";
    }
    const std::string ppm = SmoothPpm(40, 30), jpg = Scratch("cmyk.jpg");
    ASSERT_TRUE(RunShell("convert-im6.q16 " + Quote(ppm) + " -colorspace CMYK -quality 95 " + Quote(jpg)));
    Bitmap b;
    ASSERT_EQ(LoadBitmap(jpg, b), SUCCESS);
    EXPECT_EQ(b.bitsPerPixel, 24);
    Rgba reference;
    ASSERT_TRUE(ReadPnm(ppm, reference));
    EXPECT_LT(MeanDifference(b, reference), 4.0);
}

// Each scaled size rounds up: at n = 8, the width is (101 + 7) / 8 = 13 and the height is (67 + 7)
// / 8 = 9.
TEST(Jpeg, ScaledDecodeForThumbnails) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(SaveBitmapMemory(bytes, Smooth(101, 67), FILE_JPEG, 24, 2), SUCCESS);
    for (int n : {1, 2, 4, 8}) {
        LoadOptions options;
        options.scaleDenominator = n;
        Bitmap b;
        ASSERT_EQ(LoadBitmapMemory(bytes.data(), bytes.size(), b, 0, ORDER_BGR, nullptr, &options), SUCCESS);
        EXPECT_EQ(b.width, (101 + n - 1) / n) << n;
        EXPECT_EQ(b.height, (67 + n - 1) / n) << n;
    }
}

// A higher quality factor must never give a larger file. Starting from SIZE_MAX lets the first
// size pass.
TEST(Jpeg, QualityFactorRunsFromBestToSmallest) {
    const Bitmap picture = Smooth(120, 90);
    size_t previous = SIZE_MAX;
    for (int qf : {2, 10, 40, 100, 180, 255}) {
        std::vector<uint8_t> bytes;
        ASSERT_EQ(SaveBitmapMemory(bytes, picture, FILE_JPEG, 24, qf), SUCCESS);
        EXPECT_LE(bytes.size(), previous) << qf;
        previous = bytes.size();
    }
    if (!HasTool("identify-im6.q16")) {
        GTEST_SKIP() << "ImageMagick missing";
    }
    const std::string best = Scratch("q2.jpg"), worst = Scratch("q255.jpg");
    ASSERT_EQ(SaveBitmap(best, picture, FILE_JPEG, 24, 2), SUCCESS);
    ASSERT_EQ(SaveBitmap(worst, picture, FILE_JPEG, 24, 255), SUCCESS);
    // The quality ImageMagick estimates goes to a file. If the command fails, the file is missing
    // and the comparison below fails.
    RunShell("identify-im6.q16 -format %Q " + Quote(best) + " > " + Quote(best + ".q"));
    RunShell("identify-im6.q16 -format %Q " + Quote(worst) + " > " + Quote(worst + ".q"));
    const auto q = [](const std::string &p) {
        auto b = ReadBytes(p);
        return std::string(b.begin(), b.end());
    };
    // The ends of the scale must map to ImageMagick's estimates: factor 2 reads as quality 100 and
    // factor 255 as quality 1.
    EXPECT_EQ(q(best + ".q"), "100");
    EXPECT_EQ(q(worst + ".q"), "1");
}

TEST(Jpeg, DepthsWritten) {
    // Colour and grey; 16 and 32 bits are written as 24; palettes as grey levels.
    EXPECT_EQ(SavedDepth(FILE_JPEG, 24), 24);
    EXPECT_EQ(SavedDepth(FILE_JPEG, 16), 24);
    EXPECT_EQ(SavedDepth(FILE_JPEG, 32), 24);
    EXPECT_EQ(SavedDepth(FILE_JPEG, 8), 8);
    Bitmap grey;
    const auto ramp = std::vector<RgbQuad>{};
    ASSERT_EQ(CreateBitmap(grey, 16, 16, 8), SUCCESS);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            grey.row(y)[x] = uint8_t(y * 16 + x);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(SaveBitmapMemory(bytes, grey, FILE_JPEG, 8, 2), SUCCESS);
    Bitmap back;
    ASSERT_EQ(LoadBitmapMemory(bytes.data(), bytes.size(), back), SUCCESS);
    EXPECT_EQ(back.bitsPerPixel, 8);
    EXPECT_EQ(CountDifferences(grey, back, 3), 0);
}

// Pillow writes the orientation; we must load every one upright, as
// ImageMagick's -auto-orient does.
TEST(Jpeg, ExifOrientationIsApplied) {
    if (!HasPillow() || !HasTool("convert-im6.q16")) {
        GTEST_SKIP() << "Pillow or ImageMagick missing";
    }
    // A picture with distinct corners, saved near-losslessly.
    const std::string ppm = SmoothPpm(24, 16);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string jpg = Scratch("orient" + std::to_string(orientation) + ".jpg");
        // 0x0112 is the EXIF Orientation tag. Quality 100 without chroma subsampling keeps the
        // decoded pixels identical between us and ImageMagick.
        const std::string script = "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                                   "e = Image.Exif(); e[0x0112] = int(sys.argv[3]); "
                                   "im.save(sys.argv[2], quality=100, subsampling=0, exif=e.tobytes())";
        ASSERT_TRUE(RunShell("/usr/bin/python3 -c " + Quote(script) + " " + Quote(ppm) + " " + Quote(jpg) +
                             " " + std::to_string(orientation)));
        const std::string upright = jpg + ".upright.pam";
        ASSERT_TRUE(
            RunShell("convert-im6.q16 " + Quote(jpg) + " -auto-orient -depth 8 " + Quote("pam:" + upright)));
        Rgba reference;
        ASSERT_TRUE(ReadPnm(upright, reference));
        Bitmap b;
        FileInfo info;
        ASSERT_EQ(LoadBitmap(jpg, b, 0, ORDER_BGR, &info), SUCCESS);
        // Orientations 5 to 8 turn the picture a quarter turn, so the upright width becomes the
        // stored height of 16.
        EXPECT_EQ(b.width, orientation >= 5 ? 16 : 24) << orientation;
        EXPECT_EQ(CountDifferences(b, reference), 0) << orientation;
        FileInfo quick;
        ASSERT_EQ(GetFileInfo(jpg, quick), SUCCESS);
        EXPECT_EQ(quick.width, b.width) << orientation;
        // Not turned when asked to keep the stored order.
        LoadOptions keep;
        keep.applyOrientation = false;
        // b is reused. With the orientation ignored, the stored 24 by 16 picture comes back as it
        // is.
        ASSERT_EQ(LoadBitmap(jpg, b, 0, ORDER_BGR, nullptr, &keep), SUCCESS);
        EXPECT_EQ(b.width, 24);
    }
}

TEST(Jpeg, OrientationOneWrittenOnSave) {
    if (!HasPillow()) {
        GTEST_SKIP() << "Pillow missing";
    }
    const std::string ppm = SmoothPpm(24, 16), jpg = Scratch("turned.jpg");
    // The file carries orientation 6 and a Make tag (0x010f), so the test can check that other
    // tags survive the save.
    const std::string script = "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                               "e = Image.Exif(); e[0x0112] = 6; e[0x010f] = 'Maker'; "
                               "im.save(sys.argv[2], exif=e.tobytes())";
    ASSERT_TRUE(RunShell("/usr/bin/python3 -c " + Quote(script) + " " + Quote(ppm) + " " + Quote(jpg)));
    // The editor's cycle: load upright, carry the comments over, save.
    Bitmap b;
    // Orientation 6 turns the stored 24 by 16 picture into 16 by 24 on load.
    ASSERT_EQ(LoadBitmap(jpg, b), SUCCESS);
    ClearComments();
    for (int i = 0; i < COMMENT_COUNT; ++i) {
        // A first call with no buffer returns the comment's length. A negative result is treated
        // as no comment and becomes an empty buffer.
        std::vector<uint8_t> c(size_t(std::max(0, ReadFileComment(jpg, i, nullptr, 0))));
        if (!c.empty()) {
            ASSERT_EQ(ReadFileComment(jpg, i, c.data(), int(c.size())), int(c.size()));
            ASSERT_EQ(SetComment(i, c.data(), int(c.size())), SUCCESS) << i;
        }
    }
    const uint16_t six = 6;
    // The orientation comment is two bytes, lowest first.
    EXPECT_EQ(ReadFileComment(jpg, CMT_ORIENTATION, nullptr, 0), 2);
    uint8_t got[2];
    ReadFileComment(jpg, CMT_ORIENTATION, got, 2);
    EXPECT_EQ(got[0] | got[1] << 8, six);
    const std::string saved = Scratch("turned-saved.jpg");
    ASSERT_EQ(SaveBitmap(saved, b, FILE_JPEG, 24, 2), SUCCESS);
    ClearComments();
    ReadFileComment(saved, CMT_ORIENTATION, got, 2);
    // The pixels are already upright, so the saved file must carry orientation 1, not 6.
    EXPECT_EQ(got[0] | got[1] << 8, 1);
    Bitmap again;
    ASSERT_EQ(LoadBitmap(saved, again), SUCCESS);
    // The saved file loads as 16 by 24 again, which shows it is not turned a second time.
    EXPECT_EQ(again.width, 16);
    EXPECT_EQ(again.height, 24);
    // Pillow checks that the saved file has orientation 1 and still carries the Make tag that was
    // copied over.
    const std::string check = "import sys; from PIL import Image; e = Image.open(sys.argv[1]).getexif(); "
                              "sys.exit(0 if e.get(0x0112) == 1 and e.get(0x010f) == 'Maker' else 1)";
    EXPECT_TRUE(RunShell("/usr/bin/python3 -c " + Quote(check) + " " + Quote(saved)));
}

} // namespace
