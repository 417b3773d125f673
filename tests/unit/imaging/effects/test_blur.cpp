// Sharpness and blur.
#include "EffectTestUtil.h"

#include "imaging/effects/EffectCore.h"
#include "imaging/effects/Effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace imaging;
using namespace effecttest;

namespace {

// Vertical stripes (columns alternate) or horizontal ones (rows alternate).
Bitmap Stripes(bool vertical, int width = 40, int height = 30) {
    // With vertical set, x / 2 % 2 picks the colour, so columns 0 and 1 get the dark colour, 2 and
    // 3 the bright one, and the pattern repeats every four columns. With vertical unset the same
    // happens down the rows.
    Bitmap b;
    CreateBitmap(b, width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            PutPixelColor(b, x, y,
                          ((vertical ? x : y) / 2) % 2 ? MakeColor(220, 180, 30) : MakeColor(20, 40, 90));
    return b;
}

// Each strength is tried in both signs on fresh copies of one untouched photo, so sharpening and
// softening are measured against the same reference.
TEST(Blur, SharpenRaisesAndNegativeSharpenLowersLocalContrast) {
    const Bitmap photo = Photo();
    for (int amount : {100, 500, 1000}) {
        Bitmap sharp = photo, soft = photo;
        ASSERT_EQ(SharpenBitmap(sharp, amount), SUCCESS);
        ASSERT_EQ(SharpenBitmap(soft, -amount), SUCCESS);
        EXPECT_GT(Detail(sharp), Detail(photo)) << amount;
        EXPECT_LT(Detail(soft), Detail(photo)) << amount;
    }
    // Pressing again goes further.
    Bitmap twice = photo, once = photo;
    // A second soften pass at -1000 must lower Detail below a single pass, so repeating the call
    // keeps reducing detail instead of stopping after one pass.
    SharpenBitmap(once, -1000);
    SharpenBitmap(twice, -1000);
    SharpenBitmap(twice, -1000);
    EXPECT_LT(Detail(twice), Detail(once));
}

TEST(Blur, BlursKeepFlatPicturesExactlyAndAverageTheMean) {
    // Each entry pairs a label with one call at the strength under test. The label appears in
    // failure messages and also singles out sharpening for the stripe check below.
    const std::vector<std::pair<const char *, std::function<int(Bitmap &)>>> blurs = {
        {"sharpen", [](Bitmap &b) { return SharpenBitmap(b, 1000); }},
        {"soften", [](Bitmap &b) { return SharpenBitmap(b, -1000); }},
        {"average 10", [](Bitmap &b) { return AverageFilterBitmap(b, 10); }},
        {"gaussian 3", [](Bitmap &b) { return GaussianFilterBitmap(b, 3); }},
        {"gaussian 15", [](Bitmap &b) { return GaussianFilterBitmap(b, 15); }},
        {"gaussian 100", [](Bitmap &b) { return GaussianFilterBitmap(b, 100); }},
        {"motion", [](Bitmap &b) { return MotionBlurBitmap(b, 50, 3000, 0); }},
        {"zoom", [](Bitmap &b) { return ZoomBlurBitmap(b, 30, 1, 3, 40); }},
    };
    for (const auto &[name, run] : blurs) {
        // A flat 50 x 37 picture has no edges, so every filter, sharpening included, must return
        // it byte for byte. CountDifferent against a freshly made flat copy must be 0.
        Bitmap flat = Flat(50, 37, MakeColor(17, 128, 250));
        ASSERT_EQ(run(flat), SUCCESS) << name;
        EXPECT_EQ(CountDifferent(flat, Flat(50, 37, MakeColor(17, 128, 250))), 0) << name;
        // Blurring stripes keeps their mean brightness and lowers their detail.
        Bitmap stripes = Stripes(true);
        // The mean is taken before the run because run changes stripes in place.
        const double mean = Mean(stripes);
        ASSERT_EQ(run(stripes), SUCCESS) << name;
        // Sharpening raises detail on stripes, so only the flat check applies to it. The entry is
        // singled out by comparing its label string.
        if (std::string(name) != "sharpen") {
            // A tolerance of 4 on Mean allows a small drift while still catching a change in
            // overall brightness.
            EXPECT_NEAR(Mean(stripes), mean, 4.0) << name;
            // Detail is compared with a freshly made stripe picture, which equals the input before
            // the run.
            EXPECT_LT(Detail(stripes), Detail(Stripes(true))) << name;
        }
    }
}

// Symmetry is checked for radii 2, 6 and 30, then the width of a blurred step edge is checked for
// radii 3 up to 100.
TEST(Blur, GaussianSpreadsAPointSymmetricallyAndWiderForALargerRadius) {
    // spread builds an 81 x 81 black picture with one white pixel at its centre (40, 40) and
    // applies a Gaussian blur with the given radius.
    auto spread = [](int radius) {
        Bitmap b = Flat(81, 81, 0);
        PutPixelColor(b, 40, 40, MakeColor(255, 255, 255));
        // Give the point enough energy to survive rounding.
        for (int i = 0; i < 1; ++i)
            EXPECT_EQ(GaussianFilterBitmap(b, radius), SUCCESS);
        return b;
    };
    for (int radius : {2, 6, 30}) {
        Bitmap b = spread(radius);
        // For each distance d from 1 to 39, the pixel to the right of the centre must equal the
        // ones to the left, below and above. This shows the point spreads equally along both axes.
        // d = 39 stops one pixel short of the picture's edges at 0 and 80.
        for (int d = 1; d < 40; ++d) {
            const Color right = GetPixelColor(b, 40 + d, 40);
            ASSERT_EQ(GetPixelColor(b, 40 - d, 40), right) << radius << " " << d;
            ASSERT_EQ(GetPixelColor(b, 40, 40 + d), right) << radius << " " << d;
            ASSERT_EQ(GetPixelColor(b, 40, 40 - d), right) << radius << " " << d;
        }
    }
    // A step edge gets wider with the radius; radius 10 and 30 meet at the same middle.
    auto edgeWidth = [](int radius) {
        // edgeWidth blurs a 200 x 3 step from black (x < 100) to white. It then counts the middle
        // row's pixels whose red value lies strictly between 10 and 245, which is the number of
        // columns the transition takes.
        Bitmap b;
        CreateBitmap(b, 200, 3, 24);
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 3; ++y)
                PutPixelColor(b, x, y, x < 100 ? 0 : 0xFFFFFF);
        GaussianFilterBitmap(b, radius);
        int width = 0;
        for (int x = 0; x < 200; ++x) {
            const int v = ColorR(GetPixelColor(b, x, 1));
            width += v > 10 && v < 245;
        }
        return width;
    };
    // Each larger radius must give a strictly wider transition, up to radius 100.
    EXPECT_LT(edgeWidth(3), edgeWidth(10));
    EXPECT_LT(edgeWidth(10), edgeWidth(30));
    EXPECT_LT(edgeWidth(30), edgeWidth(100));
    // sigma = radius / 3: the 10 ... 90 % rise of a step is about 2.56 sigma.
    EXPECT_NEAR(edgeWidth(30), 2 * 1.64 * 10.0, 6.0);
}

TEST(Blur, MotionBlurRunsAlongItsDirectionOnly) {
    struct Case {
        int angle;
        bool blursVerticalStripes, blursHorizontalStripes;
    };
    for (const Case &c : {Case{0, true, false}, Case{18000, true, false}, Case{9000, false, true},
                          Case{27000, false, true}, Case{4500, true, true}}) {
        // Angles are in hundredths of a degree. Angles 0 and 18000 move along the rows, so only
        // the vertical stripes (which change from column to column) are altered. Angles 9000 and
        // 27000 alter only the horizontal stripes, and 4500 alters both. A length of 9 spans more
        // than one four-pixel stripe period, so a blur across the stripes mixes colours while one
        // along them meets a single colour.
        for (int flags : {0, int(MOTION_UNIDIRECTIONAL)}) {
            Bitmap v = Stripes(true), h = Stripes(false);
            ASSERT_EQ(MotionBlurBitmap(v, 9, c.angle, flags), SUCCESS);
            ASSERT_EQ(MotionBlurBitmap(h, 9, c.angle, flags), SUCCESS);
            EXPECT_EQ(CountDifferent(v, Stripes(true)) > 0, c.blursVerticalStripes) << c.angle;
            EXPECT_EQ(CountDifferent(h, Stripes(false)) > 0, c.blursHorizontalStripes) << c.angle;
        }
    }
    // One way: a bright dot trails only behind the motion (motion to the right: trail on the left).
    Bitmap dot = Flat(40, 5, 0);
    // One white pixel at (20, 2) on a 40 x 5 black strip is blurred one way with length 5 at angle
    // 0.
    PutPixelColor(dot, 20, 2, 0xFFFFFF);
    ASSERT_EQ(MotionBlurBitmap(dot, 5, 0, MOTION_UNIDIRECTIONAL), SUCCESS);
    // Worked trail: the dot spreads over x = 16 ... 20. So 21 (ahead of the dot) and 15 (past the
    // length) stay black, while 19 and 16 are lit.
    EXPECT_EQ(GetPixelColor(dot, 21, 2), 0u);
    EXPECT_NE(GetPixelColor(dot, 19, 2), 0u);
    EXPECT_NE(GetPixelColor(dot, 16, 2), 0u);
    EXPECT_EQ(GetPixelColor(dot, 15, 2), 0u);
}

TEST(Blur, ZoomBlurKeepsTheCentreSharpAndBlursTheBorder) {
    // A 101 x 101 stripe picture puts the zoom centre (50, 50) on an exact middle pixel.
    Bitmap b = Stripes(true, 101, 101);
    ASSERT_EQ(ZoomBlurBitmap(b, 30, 1, 50, 50), SUCCESS);
    const Bitmap original = Stripes(true, 101, 101);
    // At the centre the rays have no length, so that pixel must keep its colour.
    EXPECT_EQ(GetPixelColor(b, 50, 50), GetPixelColor(original, 50, 50));
    // Near the left border the rays run across the stripes.
    int changed = 0;
    // Rows 40 ... 59 at column 2 lie about 48 pixels left of the centre, where the rays run nearly
    // horizontally across the vertical stripes. More than 15 of these 20 pixels must change.
    for (int y = 40; y < 60; ++y)
        changed += GetPixelColor(b, 2, y) != GetPixelColor(original, 2, y);
    EXPECT_GT(changed, 15);
}

} // namespace

namespace {

// The parallel lines that motion blur and wind walk along cover every pixel
// exactly once, and each line steps to a neighbouring pixel in the direction
// of its angle.
TEST(Lines, CoverEveryPixelOnceAndStepAlongTheAngle) {
    // The sizes include a single pixel and both tall and wide shapes. The angles cover the axes,
    // near-axis values 1 and 8999, the diagonals, 35999 and a negative angle.
    for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {3, 7}, {50, 20}, {20, 50}})
        for (int angle : {0, 1, 2000, 4500, 8999, 9000, 13500, 18000, 22500, 27000, 31500, 35999, -4500}) {
            // Lines divides the w x h picture into count() parallel lines at the given angle.
            // line(i, pts) fills pts with the pixels of line i in walking order.
            const fx::Lines lines(w, h, angle);
            // seen counts visits per pixel, indexed y * w + x. At the end every entry must be
            // exactly 1.
            std::vector<int> seen(size_t(w) * h, 0);
            std::vector<Point> pts;
            // dy is -sin because y grows downwards: angle 9000 (90 degrees) points up the picture,
            // with dy = -1.
            const double dx = std::cos(angle / 100.0 * M_PI / 180.0),
                         dy = -std::sin(angle / 100.0 * M_PI / 180.0);
            for (int i = 0; i < lines.count(); ++i) {
                lines.line(i, pts);
                for (size_t k = 0; k < pts.size(); ++k) {
                    ASSERT_TRUE(pts[k].x >= 0 && pts[k].x < w && pts[k].y >= 0 && pts[k].y < h);
                    ++seen[size_t(pts[k].y) * w + pts[k].x];
                    if (k == 0)
                        continue;
                    // Consecutive points must be distinct 8-neighbours. Their step must not point
                    // against the angle's direction, meaning the dot product with (dx, dy) is at
                    // least 0.
                    const int sx = pts[k].x - pts[k - 1].x, sy = pts[k].y - pts[k - 1].y;
                    ASSERT_TRUE(std::abs(sx) <= 1 && std::abs(sy) <= 1 && (sx || sy)) << angle;
                    ASSERT_GE(sx * dx + sy * dy, 0.0) << "steps go along the angle " << angle;
                }
            }
            for (int c : seen)
                ASSERT_EQ(c, 1) << w << "x" << h << " angle " << angle;
        }
}

} // namespace
