// The recipes of the soft-glow, pixel-arithmetic and rain dialogs, and the
// way the red-eye dialog drags its ellipse along the picture's edges.
#include "FilterTestUtil.h"
#include "filters/core/uBlendEffects.h"
#include "filters/core/uRedEyeDrag.h"
#include "imaging/transform/Combine.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace filters;
using namespace filtertest;

namespace {

// Mean absolute difference of the green channel between each pixel and its
// neighbour (1, 0) or (0, 1).
double Roughness(const Bitmap &b, int dx, int dy) {
    long sum = 0, count = 0;
    for (int y = 0; y + dy < b.height; ++y)
        for (int x = 0; x + dx < b.width; ++x, ++count)
            sum += std::abs(int(At(b, x, y)[1]) - int(At(b, x + dx, y + dy)[1]));
    return double(sum) / double(count);
}

} // namespace

TEST(PixelArithmetic, LabelTagsAndCodes) {
    const int codes[] = {-1, CB_OP_ADD, CB_OP_AND, CB_OP_AVERAGE, CB_OP_MULTIPLY, CB_OP_MIN, CB_OP_MAX, -1};
    for (int tag = 0; tag <= 7; ++tag)
        EXPECT_EQ(PixelOperationCode(tag), codes[tag]) << tag;
}

TEST(PixelArithmetic, PreviewMatchesTheFinalEffectAndNoLabelChangesNothing) {
    const Bitmap source = Coordinates(40, 30);
    for (int tag = 1; tag <= 6; ++tag) {
        Bitmap preview, image = source;
        ASSERT_EQ(PixelCombinePreview(preview, source, tag), SUCCESS);
        ASSERT_EQ(PixelCombine(image, tag), SUCCESS);
        // The preview combines into the shadow, the final step into the photo:
        // every operation is symmetric, so both agree.
        EXPECT_EQ(preview, image) << tag;
    }
    Bitmap image = source;
    EXPECT_EQ(PixelCombine(image, 0), SUCCESS);
    EXPECT_EQ(image, source);
    Bitmap preview;
    EXPECT_EQ(PixelCombinePreview(preview, source, 0), ERR_INV_PARAMETER);
}

TEST(PixelArithmetic, MinimumGivesTheShadowAndMaximumThePhoto) {
    const Bitmap photo = Filled(24, 16, {90, 160, 220});
    Bitmap shadow = photo;
    ASSERT_EQ(PixelShadow(shadow), SUCCESS);
    ASSERT_LT(At(shadow, 5, 5)[2], 220); // darker
    Bitmap minimum = photo, maximum = photo;
    PixelCombine(minimum, 5);
    PixelCombine(maximum, 6);
    EXPECT_EQ(minimum, shadow);
    EXPECT_EQ(maximum, photo);
}

TEST(SoftGlow, GammaMattersAndThePreviewFollowsTheSameToneChain) {
    const Bitmap photo = Coordinates(48, 36);
    Bitmap at100 = photo, at200 = photo;
    ASSERT_EQ(SoftGlow(at100, 100), SUCCESS);
    ASSERT_EQ(SoftGlow(at200, 200), SUCCESS);
    EXPECT_NE(at100, at200);
    EXPECT_NE(at100, photo);
    // On a plain colour both blurs change nothing, so preview and final agree.
    const Bitmap plain = Filled(30, 20, {60, 120, 180});
    Bitmap preview = plain, final = plain;
    SoftGlowPreview(preview, 150);
    SoftGlow(final, 150);
    EXPECT_EQ(preview, final);
}

TEST(Rain, StreaksRunInTheDirectionGiven) {
    const Bitmap grey = Filled(96, 96, {200, 200, 200});
    Bitmap across, down;
    ASSERT_EQ(RainPreview(across, grey, 0), SUCCESS);  // streaks to the right
    ASSERT_EQ(RainPreview(down, grey, 9000), SUCCESS); // streaks upwards
    EXPECT_LT(Roughness(across, 1, 0) * 2, Roughness(across, 0, 1));
    EXPECT_LT(Roughness(down, 0, 1) * 2, Roughness(down, 1, 0));
    // Deterministic, and the in-place effect is the preview's.
    Bitmap again, image = grey;
    RainPreview(again, grey, 0);
    EXPECT_EQ(again, across);
    ASSERT_EQ(Rain(image, 0), SUCCESS);
    EXPECT_EQ(image, across);
    EXPECT_EQ(Rain(image, 0, 0), ERR_INV_PARAMETER); // a strength the blur refuses
    EXPECT_EQ(image, across);                        // left as it was
}

TEST(RedEyeDrag, StartNudgeByEdge) {
    constexpr int W = 100, H = 80;
    struct Case {
        Rect bounds;
        Point nudge;
    } cases[] = {
        {{0, 0, 20, 20}, {1, 1}},      {{-3, 10, 17, 30}, {1, 0}},  {{10, -2, 30, 18}, {0, 1}},
        {{10, 10, 30, 30}, {0, 0}},    {{10, 60, 30, 80}, {1, -1}}, {{80, 10, 100, 30}, {-1, 1}},
        {{80, 60, 100, 80}, {-1, -1}}, {{-5, 70, 15, 90}, {1, 0}}, // left wins over bottom
    };
    for (const Case &c : cases)
        EXPECT_EQ(RedEyeStartNudge(c.bounds, W, H), c.nudge)
            << c.bounds.left << "," << c.bounds.top << "," << c.bounds.right << "," << c.bounds.bottom;
}

TEST(RedEyeDrag, HeldAtTheEdgesFollowedElsewhere) {
    constexpr int W = 100, H = 80;
    // Dragged freely into the left edge: it stays there and still follows
    // the pointer up and down.
    Rect eye{8, 20, 28, 40};
    Point nudge = RedEyeStartNudge(eye, W, H);
    const auto drag = [&](Point delta) {
        const Point m = RedEyeDragMove(eye, W, H, delta, nudge);
        eye = {eye.left + m.x, eye.top + m.y, eye.right + m.x, eye.bottom + m.y};
    };
    drag({-10, 0});
    EXPECT_EQ(eye, (Rect{-2, 20, 18, 40}));
    drag({-6, 7});
    EXPECT_EQ(eye, (Rect{-2, 27, 18, 47}));
    drag({15, -3}); // no way back during this drag
    EXPECT_EQ(eye, (Rect{-2, 24, 18, 44}));

    // A new drag that starts at the edge pushes it back one pixel per move.
    nudge = RedEyeStartNudge(eye, W, H);
    EXPECT_EQ(nudge, (Point{1, 0}));
    drag({-20, 2});
    drag({-20, 0});
    drag({-20, 0});
    EXPECT_EQ(eye, (Rect{1, 26, 21, 46}));
    EXPECT_EQ(nudge, (Point{1, 0}));
    drag({-1, 0}); // free again
    EXPECT_EQ(nudge, (Point{0, 0}));
    EXPECT_EQ(eye, (Rect{0, 26, 20, 46}));

    // Top and right together: held on both axes.
    Rect corner{85, -1, 105, 19};
    Point held{0, 0};
    EXPECT_EQ(RedEyeDragMove(corner, W, H, {7, 9}, held), (Point{0, 0}));
    // The bottom edge holds the rows only.
    Rect bottom{40, 65, 60, 85};
    Point pushed = RedEyeStartNudge(bottom, W, H);
    EXPECT_EQ(RedEyeDragMove(bottom, W, H, {4, 9}, pushed), (Point{4, -1}));
}
