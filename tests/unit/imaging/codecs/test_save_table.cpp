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

enum Reader { IM, PILLOW, NONE };

struct Row {
    int format;
    const char *ext;
    Reader reader;
    double lossy;    // mean difference per channel allowed (0: exact)
    bool keepsAlpha; // 32 bits keep their alpha
};

const Row kRows[] = {
    {FILE_JPEG, "jpg", IM, 2.5, false}, {FILE_BMP, "bmp", IM, 0, false}, {FILE_PNG, "png", IM, 0, true},
    {FILE_TIFF, "tif", IM, 0, true},    {FILE_GIF, "gif", IM, 0, false},
};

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

TEST_P(SaveTable, WrittenFileReadsBackEverywhere) {
    const Case c = GetParam();
    const Bitmap source = c.row.lossy > 0 ? SmoothPicture(c.depth) : TestPicture(c.depth);
    const int bits = TableDepth(c.row.format, c.depth);
    const int written = SavedDepth(c.row.format, bits);
    ASSERT_NE(written, 0);
    const std::string path = Scratch("table-" + std::to_string(c.depth) + "." + c.row.ext);
    ASSERT_EQ(SaveBitmap(path, source, c.row.format, bits, 2, 0), SUCCESS);

    // Our reader: the format, the written depth, the pixels.
    Bitmap back;
    FileInfo info;
    ASSERT_EQ(LoadBitmap(path, back, 0, ORDER_BGR, &info), SUCCESS);
    EXPECT_EQ(info.format, c.row.format);
    EXPECT_EQ(back.bitsPerPixel, written);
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
    case NONE: return;
    }
    ASSERT_EQ(other.width, source.width);
    ASSERT_EQ(other.height, source.height);
    if (c.row.lossy > 0) {
        EXPECT_LT(MeanDifference(source, other), c.row.lossy);
    } else {
        EXPECT_EQ(CountDifferences(reduced ? back : source, other), 0);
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
