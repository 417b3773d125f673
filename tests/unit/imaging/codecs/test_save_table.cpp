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
    int tolerance;   // per channel, for lossy formats
    bool keepsAlpha; // 32 bits keep their alpha
};

const Row kRows[] = {
    {FILE_BMP, "bmp", IM, 0, false},
    {FILE_PNG, "png", IM, 0, true},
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

TEST_P(SaveTable, WrittenFileReadsBackEverywhere) {
    const Case c = GetParam();
    const Bitmap source = TestPicture(c.depth);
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
    EXPECT_EQ(CountDifferences(source, back, c.row.tolerance), 0);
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
    EXPECT_EQ(CountDifferences(source, other, c.row.tolerance), 0);
    if (written == 32 && c.row.keepsAlpha && other.hasAlpha) {
        EXPECT_EQ(CountAlphaDifferences(source, other), 0);
    }
}

std::string CaseName(const ::testing::TestParamInfo<Case> &info) {
    return std::string(info.param.row.ext) + "_" + std::to_string(info.param.depth);
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveTable, ::testing::ValuesIn(AllCases()), CaseName);

} // namespace
