/*
 * Unit tests of the bitmap layer: row stride and palette size per depth, argument checks at
 * creation, and overwrite allocation that zeroes only row padding. They also cover page
 * prefaulting, pixel round trips at each depth, view-perspective flips, clipped rectangle copies
 * and region-masked fills. Further tests check row loops that give the same result at any thread
 * count, status-callback progress and stopping, and bitmap lists. Tests that change the
 * process-wide thread count or status callback set it back at the end, either to the saved value
 * or to 0 or null.
 */
#include "imaging/bitmap/Bitmap.h"
#include "imaging/bitmap/BitmapAlloc.h"
#include "imaging/bitmap/BitmapList.h"
#include "imaging/bitmap/Parallel.h"
#include "imaging/bitmap/Status.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace imaging;

TEST(Bitmap, RowsArePaddedToFourBytes) {
    struct Case {
        int width, bits, stride;
    };
    // Rows round up to a multiple of four bytes: 33 one-bit pixels need 5 bytes and take 8, 5
    // pixels of 24 bits need 15 and take 16, and 3 pixels of 16 bits need 6 and take 8.
    for (const Case c : {Case{1, 1, 4}, Case{33, 1, 8}, Case{3, 4, 4}, Case{9, 4, 8}, Case{5, 8, 8},
                         Case{3, 16, 8}, Case{1, 24, 4}, Case{5, 24, 16}, Case{3, 32, 12}}) {
        Bitmap b;
        ASSERT_EQ(CreateBitmap(b, c.width, 2, c.bits), SUCCESS);
        EXPECT_EQ(b.bytesPerLine, c.stride) << c.width << "x" << c.bits;
        EXPECT_EQ(b.data.size(), size_t(c.stride) * 2);
        // Depths of 8 bits or fewer get a palette of 2^bits entries; higher depths get none.
        EXPECT_EQ(b.palette.size(), c.bits <= 8 ? size_t(1) << c.bits : 0u);
    }
}

TEST(Bitmap, CreateRejectsBadArguments) {
    Bitmap b;
    EXPECT_EQ(CreateBitmap(b, 0, 5, 24), ERR_INV_PARAMETER);
    // 12 bits is not a supported depth, and an out-of-range fifth argument is refused as well.
    EXPECT_EQ(CreateBitmap(b, 5, 5, 12), ERR_INV_PARAMETER);
    EXPECT_EQ(CreateBitmap(b, 5, 5, 24, 2), ERR_INV_PARAMETER);
    // 2^30 x 2^30 pixels cannot be allocated and must give ERR_NO_MEMORY; after all these failures
    // b stays unallocated.
    EXPECT_EQ(CreateBitmap(b, 1 << 30, 1 << 30, 24), ERR_NO_MEMORY);
    EXPECT_FALSE(b.allocated());
}

TEST(Bitmap, OverwriteAllocationClearsOnlyTheRowPadding) {
    struct Case {
        int width, bits;
    };
    for (const Case c : {Case{33, 1}, Case{3, 4}, Case{5, 8}, Case{3, 16}, Case{5, 24}, Case{7, 32}}) {
        const std::vector<RgbQuad> pal = {MakeQuad(9, 8, 7)};
        Bitmap cleared, open;
        ASSERT_EQ(CreateBitmap(cleared, c.width, 9, c.bits, BOTTOM_LEFT, &pal), SUCCESS);
        // Freed memory full of ones is what a new buffer of this size is likely to get.
        for (int i = 0; i < 4; ++i) {
            std::vector<uint8_t> dirty(cleared.data.size(), 0xFF);
        }
        // The overwrite variant must match the cleared bitmap in layout, palette and perspective;
        // only its pixel bytes are left unspecified.
        ASSERT_EQ(CreateBitmapForOverwrite(open, c.width, 9, c.bits, BOTTOM_LEFT, &pal), SUCCESS);
        EXPECT_EQ(open.bytesPerLine, cleared.bytesPerLine);
        EXPECT_EQ(open.data.size(), cleared.data.size());
        EXPECT_EQ(open.palette, cleared.palette);
        EXPECT_EQ(open.viewPerspective, BOTTOM_LEFT);
        // used is the number of bytes a row's pixels occupy: 33 one-bit pixels need (33 + 7) / 8 =
        // 5, so bytes 5 to 7 of each 8-byte row must be zero.
        const size_t used = (size_t(c.width) * size_t(c.bits) + 7) / 8;
        for (int y = 0; y < open.height; ++y) {
            for (size_t i = used; i < size_t(open.bytesPerLine); ++i)
                ASSERT_EQ(open.storedRow(y)[i], 0) << c.width << "x" << c.bits << " row " << y;
            // Once the pixel bytes are zeroed, the whole bitmap must equal the cleared one.
            std::memset(open.storedRow(y), 0, used);
        }
        EXPECT_EQ(open, cleared);
    }
    Bitmap b;
    EXPECT_EQ(CreateBitmapForOverwrite(b, 0, 5, 24), ERR_INV_PARAMETER);
    EXPECT_EQ(CreateBitmapForOverwrite(b, 5, 5, 12), ERR_INV_PARAMETER);
    EXPECT_EQ(CreateBitmapForOverwrite(b, 1 << 30, 1 << 30, 24), ERR_NO_MEMORY);
    EXPECT_FALSE(b.allocated());

    // Growing keeps what was there; shrinking cuts.
    std::vector<uint8_t> bytes = {1, 2, 3};
    ResizeForOverwrite(bytes, size_t(9) << 20);
    ASSERT_EQ(bytes.size(), size_t(9) << 20);
    EXPECT_EQ(bytes[2], 3);
    bytes.back() = 7;
    ResizeForOverwrite(bytes, 2);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2}));
}

TEST(Bitmap, PrefaultingNeverChangesWhatIsWritten) {
    const int saved = ParallelThreadCount();
    SetParallelThreadCount(2);
    Bitmap b;
    // At 32 MB the buffer spans many pages.
    ASSERT_EQ(CreateBitmapForOverwrite(b, 4096, 2048, 32), SUCCESS); // 32 MB
    {
        // Prefaulting runs over the buffer while this thread fills each row with its own index;
        // the scope ends before any row is checked.
        PrefaultPages prefault(b.data.data(), b.data.size());
        for (int y = 0; y < b.height; ++y)
            std::memset(b.storedRow(y), y & 0xFF, size_t(b.bytesPerLine));
    }
    // Every 97th row is sampled at a byte offset that moves with the row, checking that the
    // written value survived.
    for (int y = 0; y < b.height; y += 97)
        ASSERT_EQ(b.storedRow(y)[size_t(y) % size_t(b.bytesPerLine)], y & 0xFF) << y;
    { PrefaultPages early(b.data.data(), b.data.size()); } // stops and waits at once
    SetParallelThreadCount(saved);
}

TEST(Bitmap, PixelsAtEveryDepthRoundTrip) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        Bitmap b;
        std::vector<RgbQuad> pal = {MakeQuad(0, 0, 0), MakeQuad(255, 255, 255)};
        ASSERT_EQ(CreateBitmap(b, 7, 3, bits, TOP_LEFT, bits <= 8 ? &pal : nullptr), SUCCESS);
        // At 1 and 4 bits, (5, 1) shares a byte with its neighbours, so the checks below catch
        // writes that spill into them; at 16 bits, white must read back as exactly 255.
        PutPixelColor(b, 5, 1, MakeColor(255, 255, 255));
        EXPECT_EQ(GetPixelColor(b, 5, 1), MakeColor(255, 255, 255)) << bits;
        EXPECT_EQ(GetPixelColor(b, 4, 1), MakeColor(0, 0, 0)) << bits;
        EXPECT_EQ(GetPixelColor(b, 6, 1), MakeColor(0, 0, 0)) << bits;
    }
}

TEST(Bitmap, ViewPerspectiveKeepsThePicture) {
    Bitmap b;
    ASSERT_EQ(CreateBitmap(b, 2, 3, 24), SUCCESS);
    PutPixelColor(b, 0, 0, MakeColor(1, 2, 3));
    Bitmap c;
    ASSERT_EQ(ChangeBitmapViewPerspective(c, b, BOTTOM_LEFT), SUCCESS);
    EXPECT_EQ(c.viewPerspective, BOTTOM_LEFT);
    EXPECT_EQ(GetPixelColor(c, 0, 0), MakeColor(1, 2, 3));
    // For 24 bits, the first value given to MakeColor sits at byte 2 of the pixel.
    EXPECT_EQ(c.storedRow(2)[2], 1); // the top row is stored last
    // Source and target may be the same bitmap; flipping back must restore the original bytes.
    ASSERT_EQ(ChangeBitmapViewPerspective(c, c, TOP_LEFT), SUCCESS);
    EXPECT_EQ(c.data, b.data);
}

TEST(Bitmap, CopyRectClipsAndKeepsSubBytePixels) {
    Bitmap b;
    ASSERT_EQ(CreateBitmap(b, 10, 4, 1), SUCCESS);
    for (int x = 0; x < 10; x += 3)
        PutPixelColor(b, x, 2, MakeColor(255, 255, 255));
    Bitmap c;
    // A width of 100 starting at x = 3 is clipped to the 7 columns left. Row 1 of the copy is
    // source row 2, so the white pixels at source x 3, 6 and 9 land at 0, 3 and 6, and the copy
    // starts in the middle of a byte.
    ASSERT_EQ(CopyBitmapRect(c, b, 3, 1, 100, 2), SUCCESS);
    ASSERT_EQ(c.width, 7);
    ASSERT_EQ(c.height, 2);
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(GetPixelColor(c, x, 1), (x + 3) % 3 == 0 ? MakeColor(255, 255, 255) : 0u) << x;
    // x = 20 lies outside the 10-pixel width and is refused.
    EXPECT_EQ(CopyBitmapRect(c, b, 20, 0, 5, 5), ERR_INV_PARAMETER);
}

TEST(Bitmap, FillRespectsRegionAndRestoreOutsideRegion) {
    Bitmap b;
    ASSERT_EQ(CreateBitmap(b, 4, 4, 24), SUCCESS);
    Bitmap original = b;
    b.region.width = 4;
    b.region.height = 4;
    b.region.mask.assign(16, 0);
    b.region.mask[5] = 255; // (1, 1)
    // Only the pixel under mask byte 5 = 1 * 4 + 1 is filled.
    ASSERT_EQ(FillBitmap(b, MakeColor(9, 8, 7)), SUCCESS);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetPixelColor(b, x, y), (x == 1 && y == 1) ? MakeColor(9, 8, 7) : 0u);
    Bitmap whole = b;
    whole.region = {};
    FillBitmap(whole, MakeColor(1, 1, 1));
    whole.region = b.region;
    // With the region back in place, pixels outside it are copied from original, which is all
    // zero, while (1, 1) keeps the new fill.
    RestoreOutsideRegion(whole, original);
    EXPECT_EQ(GetPixelColor(whole, 1, 1), MakeColor(1, 1, 1));
    EXPECT_EQ(GetPixelColor(whole, 0, 0), 0u);
}

TEST(Parallel, ResultsDoNotDependOnThreadCount) {
    std::vector<int> one(1000), many(1000);
    SetParallelThreadCount(1);
    // Each row index writes only its own element, so any split of the rows over threads must give
    // the same vector.
    ParallelRows(0, 1000, [&](int y) { one[size_t(y)] = y * y % 97; });
    SetParallelThreadCount(4);
    ParallelRows(0, 1000, [&](int y) { many[size_t(y)] = y * y % 97; });
    SetParallelThreadCount(0);
    EXPECT_EQ(one, many);
}

TEST(Status, CallbackSeesProgressAndCanStop) {
    // This is static so that the captureless lambda, which the callback slot takes as a plain
    // function, can reach it.
    static std::vector<int> seen;
    seen.clear();
    SetStatusCallBack(
        [](int percent, void *) {
            seen.push_back(percent);
            return percent < 50 ? 1 : 0;
        },
        nullptr);
    // Reports come every 10 percent; the callback returns 0 at 50, which stops the rows with
    // ERR_USER_ABORT.
    EXPECT_EQ(ParallelRowsWithStatus(0, 100, [](int) {}), ERR_USER_ABORT);
    SetStatusCallBack(nullptr, nullptr);
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30, 40, 50}));
    // With the callback cleared, the same loop runs through to SUCCESS.
    EXPECT_EQ(ParallelRowsWithStatus(0, 100, [](int) {}), SUCCESS);
}

TEST(BitmapList, InsertAndGetCopies) {
    BitmapList list;
    Bitmap a, b;
    CreateBitmap(a, 2, 2, 24);
    CreateBitmap(b, 3, 3, 24);
    // Index -1 appends; inserting b at 0 then puts it in front, so item 0 is the 3 x 3 bitmap.
    ASSERT_EQ(InsertBitmapListItem(list, -1, a), SUCCESS);
    ASSERT_EQ(InsertBitmapListItem(list, 0, b), SUCCESS);
    EXPECT_EQ(GetBitmapListCount(list), 2);
    Bitmap got;
    ASSERT_EQ(GetBitmapListItem(list, 0, got), SUCCESS);
    EXPECT_EQ(got.width, 3);
    // Index 2 is past the two items, and an unallocated bitmap is refused on insert.
    EXPECT_EQ(GetBitmapListItem(list, 2, got), ERR_INV_PARAMETER);
    EXPECT_EQ(InsertBitmapListItem(list, 0, Bitmap{}), ERR_NO_BITMAP);
}
