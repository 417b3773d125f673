// The frame of the filter commands: which selections count, the paste-back
// through the shape, the original entry, the refusals.
#include "FilterTestUtil.h"
#include "filters/core/FilterDispatch.h"
#include "imaging/region/ShapeRegion.h"

#include <gtest/gtest.h>

namespace {

using namespace filtertest;
using filters::ApplyFilterToImage;

// SelectionInUse orders the corners and clips to the 60 x 40 picture. It returns an empty
// rectangle when the clipped width or height is below 11. For example, {-20, -10, 8, 30} clips to
// columns 0 to 8, which is 8 wide, so nothing is used.
TEST(FilterDispatch, SelectionCountsFromElevenPixelsInsideThePicture) {
    const Bitmap image = Coordinates(60, 40);
    struct Case {
        Rect selection, expected;
    } cases[] = {
        {{5, 5, 15, 30}, {}},                  // 10 wide
        {{5, 5, 16, 16}, {5, 5, 16, 16}},      // 11 x 11
        {{16, 16, 5, 5}, {5, 5, 16, 16}},      // drawn from the other corner
        {{-20, -10, 8, 30}, {}},               // 8 wide once clipped
        {{-20, -10, 100, 90}, {0, 0, 60, 40}}, // clipped to the picture
        {{70, 50, 90, 80}, {}},                // outside
    };
    for (const Case &c : cases)
        EXPECT_EQ(filters::SelectionInUse(image, c.selection), c.expected)
            << c.selection.left << "," << c.selection.top << "," << c.selection.right << ","
            << c.selection.bottom;
}

// The filtered rectangle is pasted back through a mask of the shape, so only pixels inside the
// shape differ from the source. The bottom-up source must also come back top-down.
TEST(FilterDispatch, PasteBackKeepsEverythingOutsideTheShape) {
    const Bitmap source = Coordinates(60, 40, BOTTOM_LEFT);
    const Rect r{10, 5, 50, 35};
    // Shapes 1 to 4 build a region. Shapes 0 and 255 leave the mask without one, so the whole
    // rectangle counts.
    for (int shape : {0, 1, 2, 3, 4, 255}) {
        for (int tag : {8, 101}) { // a library call and an own routine
            Bitmap image = source;
            ASSERT_EQ(ApplyFilterToImage(image, &source, tag, r, shape), filters::FILTER_APPLIED);
            EXPECT_EQ(image.viewPerspective, TOP_LEFT);
            Bitmap mask;
            CreateBitmap(mask, r.width(), r.height(), 24);
            if (shape >= 1 && shape <= 4) {
                ASSERT_EQ(SetShapeRegion(mask, shape), SUCCESS);
            }
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 60; ++x) {
                    const bool inRect = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    // Mask coordinates are relative to the rectangle's top-left corner.
                    const bool inside =
                        inRect && (!mask.hasRegion() || mask.region.contains(x - r.left, y - r.top));
                    // This checks both directions: a pixel inside must change, and a pixel outside
                    // must not.
                    EXPECT_EQ(At(image, x, y) != At(source, x, y), inside)
                        << "shape " << shape << " tag " << tag << " at " << x << "," << y;
                }
        }
    }
}

// Tag 0 copies the original over the image and ignores the rectangle and shape, so the 20 x 20
// image becomes the 40 x 30 original. Without an original it gives ERR_NO_BITMAP.
TEST(FilterDispatch, OriginalAndParametricTakeTheWholePicture) {
    const Bitmap original = Coordinates(40, 30);
    Bitmap image = Filled(20, 20, {1, 2, 3});
    ASSERT_EQ(ApplyFilterToImage(image, &original, 0, Rect{2, 2, 18, 18}, 2), filters::FILTER_APPLIED);
    EXPECT_EQ(image, original);
    EXPECT_EQ(ApplyFilterToImage(image, nullptr, 0, Rect{}, 255), ERR_NO_BITMAP);

    // 117 shifts every row, selection or not.
    filters::FilterArgs args;
    args.s1 = 1;
    ASSERT_EQ(ApplyFilterToImage(image, &original, 117, Rect{2, 2, 30, 25}, 2, args),
              filters::FILTER_APPLIED);
    // s1 = 1 shifts by 2 rows, so row 2 shows original row 0 across all 40 columns, including
    // those outside the selection.
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(At(image, x, 2), At(original, x, 0));
}

// A tile count of 1 is refused, and tags 13 and 109 have no entry. None of these alters the
// picture. An unallocated image gives ERR_NO_BITMAP.
TEST(FilterDispatch, RefusalsAndFailuresLeaveThePicture) {
    const Bitmap source = Coordinates(30, 30);
    Bitmap image = source;
    filters::FilterArgs tile;
    tile.input = "1";
    EXPECT_EQ(ApplyFilterToImage(image, &source, 108, Rect{}, 255, tile), filters::FILTER_NOTHING);
    EXPECT_EQ(ApplyFilterToImage(image, &source, 13, Rect{}, 255), ERR_INV_PARAMETER);
    EXPECT_EQ(ApplyFilterToImage(image, &source, 109, Rect{}, 255), ERR_INV_PARAMETER);
    EXPECT_EQ(image, source);
    Bitmap empty;
    EXPECT_EQ(ApplyFilterToImage(empty, &source, 8, Rect{}, 255), ERR_NO_BITMAP);
    // The prompts of the two tags that ask.
    ASSERT_NE(filters::FindFilterPrompt(104), nullptr);
    EXPECT_STREQ(filters::FindFilterPrompt(108)->caption, "원하는 타일 수량을 입력해 주세요.");
    // Tag 8 asks for nothing, so it has no prompt.
    EXPECT_EQ(filters::FindFilterPrompt(8), nullptr);
}

} // namespace
