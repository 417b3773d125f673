// Bitmap lists: animated GIF frames with delays, placement and the loop
// count; multi-page TIFF.
#include "CodecTestUtil.h"

using namespace imaging;
using namespace codectest;

namespace {

// Builds a 30 x 20, 8-bit frame whose palette reds are XORed with shade, so each frame differs in
// colour (shade 0 leaves the palette as it is). It then sets the frame's delay and its place on
// the logical screen.
Bitmap Frame(int shade, int delay, int left, int top) {
    Bitmap b = TestPicture(8, 30, 20);
    for (auto &q : b.palette)
        q.red = uint8_t(q.red ^ shade);
    b.delay = delay;
    b.left = left;
    b.top = top;
    return b;
}

TEST(Lists, AnimatedGifKeepsFramesDelaysAndLoop) {
    BitmapList list;
    // With the 40 x 30 screen set below, every frame fits: the third, at left 10, ends at column
    // 40, and the second, at top 3, ends at row 23.
    InsertBitmapListItem(list, -1, Frame(0, 500, 0, 0));
    InsertBitmapListItem(list, -1, Frame(40, 170, 5, 3));
    InsertBitmapListItem(list, -1, Frame(90, 1000, 10, 0));
    ListSaveOptions options;
    options.width = 40;
    options.height = 30;
    // Loop 0 is checked further down as the "Iterations: 0" line the tool reports.
    options.loop = 0;
    const std::string path = Scratch("anim.gif");
    ASSERT_EQ(SaveBitmapList(path, list, FILE_GIF, 8, 10, 0, &options), SUCCESS);

    BitmapList back;
    ASSERT_EQ(LoadBitmapList(path, back), SUCCESS);
    ASSERT_EQ(GetBitmapListCount(back), 3);
    // Each frame must come back in order, with its own delay and offset and exactly the same
    // pixels.
    for (int i = 0; i < 3; ++i) {
        const Bitmap &a = list.items[size_t(i)], &b = back.items[size_t(i)];
        EXPECT_EQ(b.delay, a.delay) << i;
        EXPECT_EQ(b.left, a.left) << i;
        EXPECT_EQ(b.top, a.top) << i;
        EXPECT_EQ(CountDifferences(a, b), 0) << i;
    }
    // The single load shows the first frame on the 40 x 30 screen.
    Bitmap first;
    ASSERT_EQ(LoadBitmap(path, first), SUCCESS);
    EXPECT_EQ(first.width, 40);
    EXPECT_EQ(first.height, 30);

    if (HasTool("identify-im6.q16")) {
        const std::string out = path + ".txt";
        ASSERT_TRUE(RunShell("identify-im6.q16 -format '%T %g ' " + Quote(path) + " > " + Quote(out)));
        const auto text = ReadBytes(out);
        // %T reports each delay in GIF ticks, one tenth of the stored value here: 500 gives 50,
        // 170 gives 17 and 1000 gives 100. %g gives the screen size and the frame's offset.
        EXPECT_EQ(std::string(text.begin(), text.end()), "50 40x30+0+0 17 40x30+5+3 100 40x30+10+0 ");
        EXPECT_TRUE(RunShell("identify-im6.q16 -verbose " + Quote(path) + " | grep -q 'Iterations: 0'"));
    }
}

TEST(Lists, ColourFramesAreReducedAndPlayOnce) {
    BitmapList list;
    // A 24-bit picture is reduced for GIF, so both frames must come back at 8 bits; the same
    // bitmap is inserted twice.
    Bitmap colour = TestPicture(24, 16, 16);
    colour.delay = 250;
    InsertBitmapListItem(list, -1, colour);
    InsertBitmapListItem(list, -1, colour);
    ListSaveOptions once;
    // Loop -1 must not write the loop-forever count, which is checked below as the absence of
    // "Iterations: 0".
    once.loop = -1;
    const std::string path = Scratch("once.gif");
    ASSERT_EQ(SaveBitmapList(path, list, FILE_GIF, 8, 10, 0, &once), SUCCESS);
    BitmapList back;
    ASSERT_EQ(LoadBitmapList(path, back), SUCCESS);
    ASSERT_EQ(GetBitmapListCount(back), 2);
    EXPECT_EQ(back.items[0].bitsPerPixel, 8);
    EXPECT_EQ(back.items[1].delay, 250);
    if (HasTool("identify-im6.q16")) {
        EXPECT_FALSE(RunShell("identify-im6.q16 -verbose " + Quote(path) + " | grep -q 'Iterations: 0'"));
    }
    BitmapList empty;
    // An empty list fails with ERR_NO_BITMAP before anything else is checked.
    EXPECT_EQ(SaveBitmapList(Scratch("empty.gif"), empty, FILE_GIF, 8, 10), ERR_NO_BITMAP);
    // BMP holds a single picture, so a list save to it is refused.
    EXPECT_EQ(SaveBitmapList(Scratch("x.bmp"), list, FILE_BMP, 8, 10), ERR_FORMAT_UNSUPPORTED);
}

TEST(Lists, MultiPageTiff) {
    BitmapList list;
    // The three pages are at 24, 8 and 1 bits, and each must load back at its own depth rather
    // than one shared depth.
    InsertBitmapListItem(list, -1, TestPicture(24));
    InsertBitmapListItem(list, -1, TestPicture(8, 10, 12));
    InsertBitmapListItem(list, -1, TestPicture(1, 50, 7));
    const std::string path = Scratch("pages.tif");
    ASSERT_EQ(SaveBitmapList(path, list, FILE_TIFF, 0, 2), SUCCESS);
    FileInfo info;
    // The page count comes from GetFileInfo alone, without loading the list.
    ASSERT_EQ(GetFileInfo(path, info), SUCCESS);
    EXPECT_EQ(info.pageCount, 3);
    BitmapList back;
    ASSERT_EQ(LoadBitmapList(path, back), SUCCESS);
    ASSERT_EQ(GetBitmapListCount(back), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.items[size_t(i)].bitsPerPixel, list.items[size_t(i)].bitsPerPixel) << i;
        EXPECT_EQ(CountDifferences(list.items[size_t(i)], back.items[size_t(i)]), 0) << i;
    }
    if (HasTool("tiffinfo")) {
        // tiffinfo prints one "Image Width" line per directory, so three pages give three lines.
        EXPECT_TRUE(
            RunShell("test $(tiffinfo " + Quote(path) + " 2>/dev/null | grep -c 'Image Width') -eq 3"));
    }
    // A list load of a single-picture format gives one item at the asked depth.
    const std::string bmp = Scratch("one.bmp");
    ASSERT_EQ(SaveBitmap(bmp, TestPicture(8), FILE_BMP, 8, 2), SUCCESS);
    // back still holds three items at this point, so a count of 1 shows that the list load
    // replaces them rather than appending.
    ASSERT_EQ(LoadBitmapList(bmp, back, 24), SUCCESS);
    ASSERT_EQ(GetBitmapListCount(back), 1);
    EXPECT_EQ(back.items[0].bitsPerPixel, 24);
}

} // namespace

namespace {

TEST(Lists, RasterPdfPageForEachPicture) {
    BitmapList list;
    Bitmap first = TestPicture(24, 60, 40);
    // At 72 dpi one pixel is one point, so this 60 x 40 picture should give a 60 x 40 pt page.
    first.xResolution = first.yResolution = 72;
    InsertBitmapListItem(list, -1, first);
    InsertBitmapListItem(list, -1, TestPicture(8, 30, 50));
    const std::string path = Scratch("pages.pdf");
    ASSERT_EQ(SaveBitmapList(path, list, FILE_PDF, 24, 2), SUCCESS);
    const auto bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 100u);
    // The header is checked before the tool check, so this part still runs where poppler-utils is
    // missing.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
    if (!HasTool("pdfinfo") || !HasTool("pdfimages")) {
        GTEST_SKIP() << "poppler-utils missing";
    }
    // Two pages; the first 60 x 40 points (72 dpi); the pictures at full size.
    EXPECT_TRUE(RunShell("pdfinfo " + Quote(path) + " | grep -q '^Pages: *2$'"));
    EXPECT_TRUE(RunShell("pdfinfo " + Quote(path) + " | grep -q '^Page size: *60 x 40 pts'"));
    ASSERT_TRUE(RunShell("pdfimages -list " + Quote(path) + " > " + Quote(path + ".txt")));
    const auto listing = ReadBytes(path + ".txt");
    const std::string text(listing.begin(), listing.end());
    // Both pictures, including the 8-bit one, must be listed at full pixel size as 3-component,
    // 8-bit RGB JPEG.
    EXPECT_NE(text.find("   60    40  rgb     3   8  jpeg"), std::string::npos) << text;
    EXPECT_NE(text.find("   30    50  rgb     3   8  jpeg"), std::string::npos) << text;
    if (HasTool("pdftoppm")) {
        // Rendering page 1 at 72 dpi turns its 60 x 40 points into 60 x 40 pixels; pdftoppm adds
        // "-1.ppm" to the given prefix.
        ASSERT_TRUE(RunShell("pdftoppm -r 72 -f 1 -l 1 " + Quote(path) + " " + Quote(path + ".page")));
        Rgba page;
        ASSERT_TRUE(ReadPnm(path + ".page-1.ppm", page));
        EXPECT_EQ(page.width, 60);
        EXPECT_EQ(page.height, 40);
    }
}

} // namespace
