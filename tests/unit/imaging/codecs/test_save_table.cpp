// Every row of the editor's save table at every depth the table passes: the
// file we write is read back by us and by an independent reader.
#include "CodecTestUtil.h"

#include <filesystem>

using namespace imaging;
using namespace codectest;

namespace {

// The depth the save table passes for a picture of depth d.
int TableDepth(int format, int d) {
    switch (format) {
    case FILE_JPEG: return d >= 9 && d <= 31 ? d : 24;
    case FILE_GIF: return d >= 1 && d <= 8 ? d : 8;
    case FILE_WMF:
    case FILE_EMF: return d == 8 ? 8 : 24;
    case FILE_XPM:
    case FILE_TGA: return d == 8 || d == 16 || d == 24 || d == 32 ? d : 24;
    case FILE_IFF:
    case FILE_PSD: return d >= 1 && d <= 8 ? d : 24;
    case FILE_PNG:
    case FILE_SUNRASTER: return d == 1 || d == 4 || d == 8 || d == 24 || d == 32 ? d : 24;
    case FILE_PICT: return d == 1 || d == 4 || d == 8 || d == 24 ? d : 24;
    default: return d;
    }
}

// The independent readers: ImageMagick, Pillow, netpbm's ilbmtoppm (after the
// CAT container), libwmf's wmf2gd (which resamples slightly), Pillow's
// metafile header parser (size only: no pixel reader for EMF exists here).
enum Reader { IM, PILLOW, ILBMTOPPM, WMF2GD, PILLOW_HEADER, NONE };

struct Row {
    int format;
    const char *ext;
    Reader reader;
    double lossy;    // mean difference per channel allowed (0: exact)
    bool keepsAlpha; // 32 bits keep their alpha
};

// clang-format off
const Row kRows[] = {
    {FILE_JPEG, "jpg", IM, 2.5, false},
    {FILE_BMP, "bmp", IM, 0, false},
    {FILE_PCX, "pcx", IM, 0, false},
    {FILE_TIFF, "tif", IM, 0, true},
    {FILE_GIF, "gif", IM, 0, false},
    {FILE_WMF, "wmf", WMF2GD, 0, false},   // compared where the picture is flat
    {FILE_EMF, "emf", PILLOW_HEADER, 0, false},
    {FILE_XPM, "xpm", IM, 0, false},
    {FILE_IFF, "cat", ILBMTOPPM, 0, false},
    {FILE_PSD, "psd", PILLOW, 0, true},   // this ImageMagick reads no indexed PSD
    {FILE_PNG, "png", IM, 0, true},
    {FILE_TGA, "tga", PILLOW, 0, true},   // this ImageMagick turns bottom-up TGA over
    {FILE_SUNRASTER, "ras", IM, 0, false},
    {FILE_PICT, "pct", IM, 0, false},
};
// clang-format on

const int kDepths[] = {1, 4, 8, 16, 24, 32};

struct Case {
    Row row;
    int depth;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const Row &r : kRows)
        for (int d : kDepths)
            cases.push_back({r, d});
    return cases;
}

class SaveTable : public ::testing::TestWithParam<Case> {};

// A lossy format is compared on a smooth picture by its mean difference.
Bitmap SmoothPicture(int bits) {
    Bitmap b = TestPicture(bits);
    if (bits <= 8) {
        for (size_t i = 0; i < b.palette.size(); ++i) {
            const auto v = uint8_t(i * 255 / (b.palette.size() - 1));
            b.palette[i] = MakeQuad(v, uint8_t(255 - v / 2), uint8_t(v / 2 + 60));
        }
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                PutPixelColor(b, x, y, GetPixelColor(b, 0, 0));
        return b;
    }
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            PutPixelColor(b, x, y, MakeColor(uint8_t(x * 6), uint8_t(y * 10), uint8_t(100 + x + y)));
    return b;
}

double MeanDifference(const Bitmap &a, const Bitmap &b) {
    double sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Color ca = GetPixelColor(a, x, y), cb = GetPixelColor(b, x, y);
            sum += std::abs(ColorR(ca) - ColorR(cb)) + std::abs(ColorG(ca) - ColorG(cb)) +
                   std::abs(ColorB(ca) - ColorB(cb));
        }
    return sum / (3.0 * a.width * a.height);
}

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

// The test picture in flat 6 x 6 blocks (for readers that resample).
Bitmap BlockPicture(int bits) {
    const Bitmap fine = TestPicture(bits);
    Bitmap b = fine;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            PutPixelColor(b, x, y, GetPixelColor(fine, x / 6 * 6, y / 6 * 6));
    return b;
}

// Differences at pixels whose 5 x 5 neighbourhood in `a` is one colour.
int FlatDifferences(const Bitmap &a, const Rgba &b, int tolerance) {
    int n = 0;
    for (int y = 2; y + 2 < a.height; ++y)
        for (int x = 2; x + 2 < a.width; ++x) {
            const Color c = GetPixelColor(a, x, y);
            bool flat = true;
            for (int dy = -2; dy <= 2 && flat; ++dy)
                for (int dx = -2; dx <= 2 && flat; ++dx)
                    flat = GetPixelColor(a, x + dx, y + dy) == c;
            const Color o = b.at(x, y);
            if (flat &&
                (std::abs(ColorR(c) - ColorR(o)) > tolerance || std::abs(ColorG(c) - ColorG(o)) > tolerance ||
                 std::abs(ColorB(c) - ColorB(o)) > tolerance))
                ++n;
        }
    return n;
}

TEST_P(SaveTable, WrittenFileReadsBackEverywhere) {
    const Case c = GetParam();
    Bitmap source = c.row.lossy > 0          ? SmoothPicture(c.depth)
                    : c.row.reader == WMF2GD ? BlockPicture(c.depth)
                                             : TestPicture(c.depth);
    const int bits = TableDepth(c.row.format, c.depth);
    const int written = SavedDepth(c.row.format, bits);
    ASSERT_NE(written, 0);
    const std::string path = Scratch("table-" + std::to_string(c.depth) + "." + c.row.ext);
    ASSERT_EQ(SaveBitmap(path, source, c.row.format, bits, 2, 0), SUCCESS);

    // XPM keeps no alpha: pixels below half opacity become "None", read as
    // transparent black.
    if (c.row.format == FILE_XPM && c.depth == 32)
        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < source.width; ++x)
                if (source.row(y)[4 * x + 3] < 128)
                    std::fill_n(source.row(y) + 4 * x, 3, uint8_t(0));

    // Our reader: the format, the written depth, the pixels.
    Bitmap back;
    FileInfo info;
    ASSERT_EQ(LoadBitmap(path, back, 0, ORDER_BGR, &info), SUCCESS);
    EXPECT_EQ(info.format, c.row.format);
    // Formats whose one-bit mode is black and white write other two-colour
    // palettes as 8-bit pictures.
    const bool colouredOneBit = c.depth == 1 && (c.row.format == FILE_PSD || c.row.format == FILE_SUNRASTER ||
                                                 c.row.format == FILE_PCX);
    // XPM has no depth: up to 256 colours read as a palette picture.
    const int xpmDepth = written == 32 ? 32 : c.depth <= 8 ? 8 : 24;
    EXPECT_EQ(back.bitsPerPixel, c.row.format == FILE_XPM ? xpmDepth
                                 : colouredOneBit         ? (c.row.format == FILE_PCX ? 4 : 8)
                                                          : written);
    // A depth below the picture's own reduces its colours: then the file is
    // compared between the readers rather than with the source.
    const bool reduced = written < c.depth && !(written == 24 && c.depth == 32);
    if (c.row.lossy > 0) {
        EXPECT_LT(MeanDifference(source, back), c.row.lossy);
    } else if (!reduced) {
        EXPECT_EQ(CountDifferences(source, back), 0);
    }
    if (written == 32 && c.row.keepsAlpha) {
        int alphaDifferences = 0;
        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < source.width; ++x)
                alphaDifferences += back.row(y)[4 * x + 3] != source.row(y)[4 * x + 3];
        EXPECT_EQ(alphaDifferences, 0);
    }

    // An independent reader.
    Rgba other;
    switch (c.row.reader) {
    case IM:
        if (!HasTool("convert-im6.q16")) {
            GTEST_SKIP() << "ImageMagick missing";
        }
        ASSERT_TRUE(ReadWithImageMagick(path, other));
        break;
    case PILLOW:
        if (!HasPillow()) {
            GTEST_SKIP() << "Pillow missing";
        }
        ASSERT_TRUE(ReadWithPillow(path, other));
        break;
    case ILBMTOPPM: {
        if (!HasTool("ilbmtoppm")) {
            GTEST_SKIP() << "netpbm missing";
        }
        std::vector<uint8_t> bytes = ReadBytes(path);
        ASSERT_GT(bytes.size(), 12u);
        ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CAT ");
        WriteBytes(path + ".form", std::vector<uint8_t>(bytes.begin() + 12, bytes.end()));
        ASSERT_TRUE(RunShell("ilbmtoppm " + Quote(path + ".form") + " > " + Quote(path + ".ppm")));
        ASSERT_TRUE(ReadPnm(path + ".ppm", other));
        break;
    }
    case WMF2GD: {
        if (!HasTool("wmf2gd") || !HasTool("pngtopnm")) {
            GTEST_SKIP() << "libwmf or netpbm missing";
        }
        const std::string size = "--maxwidth=" + std::to_string(source.width) +
                                 " --maxheight=" + std::to_string(source.height) + " --maxsize";
        ASSERT_TRUE(RunShell("wmf2gd " + size + " -t png -o " + Quote(path + ".png") + " " + Quote(path)));
        ASSERT_TRUE(RunShell("pngtopnm " + Quote(path + ".png") + " > " + Quote(path + ".ppm")));
        ASSERT_TRUE(ReadPnm(path + ".ppm", other));
        // wmf2gd draws the bitmap through its own scaler: exact only inside
        // flat areas.
        ASSERT_EQ(other.width, source.width);
        ASSERT_EQ(other.height, source.height);
        EXPECT_EQ(FlatDifferences(source, other, 2), 0);
        return;
    }
    case PILLOW_HEADER: {
        if (!HasPillow()) {
            GTEST_SKIP() << "Pillow missing";
        }
        // The header's inclusive bounds, as another parser reads them.
        const std::string script =
            "import sys; from PIL import Image; b = Image.open(sys.argv[1]).info['wmf_bbox']; "
            "sys.exit(0 if b == (0, 0, int(sys.argv[2]) - 1, int(sys.argv[3]) - 1) else 1)";
        EXPECT_TRUE(RunShell("/usr/bin/python3 -c " + Quote(script) + " " + Quote(path) + " " +
                             std::to_string(source.width) + " " + std::to_string(source.height)));
        return;
    }
    case NONE: return;
    }
    ASSERT_EQ(other.width, source.width);
    ASSERT_EQ(other.height, source.height);
    if (c.row.lossy > 0) {
        EXPECT_LT(MeanDifference(source, other), c.row.lossy);
    } else {
        // 5-bit channels widen to 8 bits by replication or by scaling: one apart.
        EXPECT_EQ(CountDifferences(reduced ? back : source, other, written == 16 ? 1 : 0), 0);
    }
    if (written == 32 && c.row.keepsAlpha && other.hasAlpha) {
        EXPECT_EQ(CountAlphaDifferences(source, other), 0);
    }
}

std::string CaseName(const ::testing::TestParamInfo<Case> &info) {
    return std::string(info.param.row.ext) + "_" + std::to_string(info.param.depth);
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveTable, ::testing::ValuesIn(AllCases()), CaseName);

} // namespace

namespace {

// One-bit pictures in black and white, either way round: every format that
// takes one bit keeps them at one bit, and other readers agree on the colours.
TEST(SaveTableBlackWhite, BothPaletteOrders) {
    struct Row {
        int format;
        const char *ext;
        Reader reader;
    };
    // This ImageMagick inverts one-bit PCX files and this Pillow bitmap-mode
    // PSD documents (each against the other reader and netpbm): the other one
    // is asked.
    const Row rows[] = {{FILE_BMP, "bmp", IM}, {FILE_PCX, "pcx", PILLOW},    {FILE_TIFF, "tif", IM},
                        {FILE_GIF, "gif", IM}, {FILE_IFF, "cat", ILBMTOPPM}, {FILE_PSD, "psd", IM},
                        {FILE_PNG, "png", IM}, {FILE_SUNRASTER, "ras", IM},  {FILE_PICT, "pct", IM}};
    for (bool whiteFirst : {false, true}) {
        Bitmap b = TestPicture(1);
        b.palette = whiteFirst ? std::vector<RgbQuad>{MakeQuad(255, 255, 255), MakeQuad(0, 0, 0)}
                               : std::vector<RgbQuad>{MakeQuad(0, 0, 0), MakeQuad(255, 255, 255)};
        for (const Row &r : rows) {
            const std::string what = std::string(r.ext) + (whiteFirst ? " white first" : " black first");
            const std::string path = Scratch(std::string("bw-") + (whiteFirst ? "w." : "b.") + r.ext);
            ASSERT_EQ(SaveBitmap(path, b, r.format, 1, 2), SUCCESS) << what;
            Bitmap back;
            ASSERT_EQ(LoadBitmap(path, back), SUCCESS) << what;
            EXPECT_EQ(back.bitsPerPixel, 1) << what;
            EXPECT_EQ(CountDifferences(b, back), 0) << what;
            Rgba other;
            bool read = false;
            if (r.reader == IM && HasTool("convert-im6.q16")) {
                read = ReadWithImageMagick(path, other);
            } else if (r.reader == PILLOW && HasPillow()) {
                read = ReadWithPillow(path, other);
            } else if (r.reader == ILBMTOPPM && HasTool("ilbmtoppm")) {
                const std::vector<uint8_t> bytes = ReadBytes(path);
                WriteBytes(path + ".form", std::vector<uint8_t>(bytes.begin() + 12, bytes.end()));
                read = RunShell("ilbmtoppm " + Quote(path + ".form") + " > " + Quote(path + ".ppm")) &&
                       ReadPnm(path + ".ppm", other);
            } else {
                continue;
            }
            ASSERT_TRUE(read) << what;
            EXPECT_EQ(CountDifferences(b, other), 0) << what;
        }
    }
}

} // namespace
