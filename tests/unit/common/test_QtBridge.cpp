/*
 * Tests the bridge between imaging::Bitmap and Qt. They cover conversion to and from QImage at
 * each bit depth, drawing through a QPainter with scaling, clipping and region masks, and the
 * animated dashed outline of a bitmap region. Fixture fills a bitmap with repeatable pseudo-random
 * bytes and zeroes every row's padding, so byte-for-byte comparisons after a round trip are
 * meaningful. Painting tests draw onto a QImage filled with a known colour, then sample single
 * pixels to see which ones were touched.
 */
#include "imaging/qt/QtBridge.h"

#include "common/uFunctions.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace imaging;

namespace {

// A picture whose pixels differ from their neighbours at every depth; palette
// entries are distinct colours.
Bitmap Fixture(int bits, int width = 13, int height = 5, int perspective = TOP_LEFT) {
    Bitmap b;
    std::vector<RgbQuad> palette;
    // Only depths up to 8 bits get a palette, with 1 << bits entries: 2, 16 or 256. Deeper bitmaps
    // pass nullptr.
    for (int i = 0; i < (bits <= 8 ? 1 << bits : 0); ++i)
        palette.push_back(MakeQuad(uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13)));
    EXPECT_EQ(CreateBitmap(b, width, height, bits, perspective, bits <= 8 ? &palette : nullptr), SUCCESS);
    // A linear congruential generator with a fixed seed, so every run produces the same pixels;
    // each byte is taken from bits 16 to 23 of the state.
    uint32_t seed = 12345;
    for (auto &byte : b.data) {
        seed = seed * 1103515245u + 12345u;
        byte = uint8_t(seed >> 16);
    }
    // Row padding stays zero so that bitmaps compare equal after a round trip.
    const size_t used = size_t((int64_t(width) * bits + 7) / 8);
    // used counts the bytes that hold real pixels: at the default width of 13 and 4 bits, (52 + 7)
    // / 8 = 7 bytes.
    for (int s = 0; s < height; ++s) {
        uint8_t *row = b.storedRow(s);
        std::fill(row + used, row + b.bytesPerLine, 0);
        // When a row ends mid-byte, the unused low bits of its last byte are cleared too. At 1
        // bit, 13 % 8 = 5 bits are used, and 0xFF << 3 keeps the top five.
        if ((width * bits) % 8)
            row[used - 1] &= uint8_t(0xFF << (8 - (width * bits) % 8));
    }
    return b;
}

// Turns a bitmap colour into the opaque QRgb form that QImage::pixel returns, for comparison.
QRgb Rgb(Color c) {
    return qRgb(ColorR(c), ColorG(c), ColorB(c));
}

} // namespace

TEST(QtBridge, RoundTripAtEveryDepth) {
    struct Case {
        int bits;
        QImage::Format format;
    };
    // 4-bit bitmaps show as Indexed8 yet still come back as 4 bits, since bitsPerPixel must match
    // the depth it started with.
    for (const Case c : {Case{1, QImage::Format_Mono}, Case{4, QImage::Format_Indexed8},
                         Case{8, QImage::Format_Indexed8}, Case{16, QImage::Format_RGB555},
                         Case{24, QImage::Format_BGR888}, Case{32, QImage::Format_ARGB32}}) {
        const Bitmap b = Fixture(c.bits);
        const QImage image = ToQImage(b);
        ASSERT_EQ(image.format(), c.format) << c.bits;
        // The 32-bit case is skipped because its random fourth bytes become alpha. For the other
        // depths, OR-ing in 0xFF000000 makes the comparison ignore alpha.
        for (int y = 0; y < b.height && c.bits != 32; ++y) // ARGB32 shows straight alpha
            for (int x = 0; x < b.width; ++x)
                ASSERT_EQ(image.pixel(x, y) | 0xFF000000u, Rgb(GetPixelColor(b, x, y)))
                    << c.bits << " bits at " << x << "," << y;
        Bitmap back;
        ASSERT_EQ(FromQImage(back, image), SUCCESS) << c.bits;
        EXPECT_EQ(back.bitsPerPixel, c.bits);
        // Matching data and palette show the round trip loses nothing, row padding included.
        EXPECT_EQ(back.data, b.data) << c.bits;
        EXPECT_EQ(back.palette, b.palette) << c.bits;
    }
}

TEST(QtBridge, ThirtyTwoBitsWithoutAlphaShowOpaque) {
    Bitmap b;
    // A fresh 32-bit bitmap has zero fourth bytes and converts to RGB32, so its pixels show opaque
    // rather than transparent.
    ASSERT_EQ(CreateBitmap(b, 3, 2, 32), SUCCESS);
    PutPixelColor(b, 1, 1, MakeColor(10, 20, 30));
    const QImage image = ToQImage(b);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(1, 1), qRgba(10, 20, 30, 255));
    Bitmap back;
    ASSERT_EQ(FromQImage(back, image), SUCCESS);
    EXPECT_EQ(back.data, b.data); // fourth bytes back to 0
}

TEST(QtBridge, BottomLeftBitmapsShowTheRightWayUp) {
    const Bitmap b = Fixture(24, 4, 3, BOTTOM_LEFT);
    // Bitmap row y must show as image row y, whatever order the rows are stored in.
    const QImage image = ToQImage(b);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(image.pixel(2, y), Rgb(GetPixelColor(b, 2, y))) << y;
    Bitmap back;
    ASSERT_EQ(FromQImage(back, image), SUCCESS);
    // Conversion back always yields a top-left bitmap, so pixels are compared through
    // GetPixelColor rather than raw data.
    EXPECT_EQ(back.viewPerspective, TOP_LEFT);
    EXPECT_EQ(GetPixelColor(back, 2, 0), GetPixelColor(b, 2, 0));
}

TEST(QtBridge, OtherFormatsAndBadInput) {
    // Formats with no direct counterpart are still accepted: RGB888 becomes 24 bits, Grayscale8
    // becomes 8 bits with matching greys, and premultiplied ARGB becomes 32 bits.
    QImage rgb(2, 1, QImage::Format_RGB888);
    rgb.setPixel(0, 0, qRgb(1, 2, 3));
    rgb.setPixel(1, 0, qRgb(200, 100, 50));
    Bitmap b;
    ASSERT_EQ(FromQImage(b, rgb), SUCCESS);
    EXPECT_EQ(b.bitsPerPixel, 24);
    EXPECT_EQ(GetPixelColor(b, 1, 0), MakeColor(200, 100, 50));

    QImage grey(3, 1, QImage::Format_Grayscale8);
    grey.fill(77);
    ASSERT_EQ(FromQImage(b, grey), SUCCESS);
    EXPECT_EQ(b.bitsPerPixel, 8);
    EXPECT_EQ(GetPixelColor(b, 2, 0), MakeColor(77, 77, 77));

    QImage premultiplied(1, 1, QImage::Format_ARGB32_Premultiplied);
    premultiplied.fill(qRgba(100, 50, 0, 128));
    ASSERT_EQ(FromQImage(b, premultiplied), SUCCESS);
    EXPECT_EQ(b.bitsPerPixel, 32);
    // The first pixel's fourth byte carries the alpha of 128.
    EXPECT_EQ(b.data[3], 128);

    // Indexed8 with few colours but a large index stays 8 bits.
    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0)});
    // Index 200 needs all 8 bits, even though the colour table has only two entries.
    indexed.scanLine(0)[0] = 1;
    indexed.scanLine(0)[1] = 200;
    ASSERT_EQ(FromQImage(b, indexed), SUCCESS);
    EXPECT_EQ(b.bitsPerPixel, 8);

    // A null image fails with ERR_NO_BITMAP and must leave the target bitmap untouched.
    const std::vector<uint8_t> kept = b.data;
    EXPECT_EQ(FromQImage(b, QImage()), ERR_NO_BITMAP);
    EXPECT_EQ(b.data, kept);
    // A default Bitmap has no pixels and converts to a null QImage.
    EXPECT_TRUE(ToQImage(Bitmap{}).isNull());
}

TEST(QtBridge, PaintDCScalesSourceIntoDestination) {
    Bitmap b;
    // Pixel (x, y) gets red x*60 and green y*60, so a sampled colour shows which source pixel was
    // drawn.
    ASSERT_EQ(CreateBitmap(b, 4, 4, 24), SUCCESS);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            PutPixelColor(b, x, y, MakeColor(uint8_t(x * 60), uint8_t(y * 60), 7));
    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        // Source pixels (1,1)-(3,3) doubled into (10,10)-(14,14), clipped to x < 12.
        const Rect source{1, 1, 3, 3}, destination{10, 10, 14, 14}, clip{0, 0, 12, 20};
        ASSERT_EQ(PaintDC(painter, b, &source, nullptr, destination, &clip), SUCCESS);
    }
    // Each source pixel covers 2x2 target pixels. Target (11,13) maps to source (1 + 1/2, 1 + 3/2)
    // = (1,2), giving green 120.
    EXPECT_EQ(target.pixel(10, 10), qRgb(60, 60, 7));
    EXPECT_EQ(target.pixel(11, 11), qRgb(60, 60, 7));
    EXPECT_EQ(target.pixel(11, 13), qRgb(60, 120, 7));
    // x = 12 is outside the clip, whose right edge is 12. x = 9 lies left of the destination.
    EXPECT_EQ(target.pixel(12, 10), qRgb(255, 255, 255)); // clipped
    EXPECT_EQ(target.pixel(9, 10), qRgb(255, 255, 255));

    // Shrinking averages: a 2x2 checker of black and white becomes grey.
    Bitmap checker;
    // A new bitmap starts black, so only the diagonal is white.
    ASSERT_EQ(CreateBitmap(checker, 2, 2, 24), SUCCESS);
    PutPixelColor(checker, 0, 0, MakeColor(255, 255, 255));
    PutPixelColor(checker, 1, 1, MakeColor(255, 255, 255));
    QImage one(1, 1, QImage::Format_RGB32);
    {
        QPainter painter(&one);
        ASSERT_EQ(PaintDC(painter, checker, nullptr, nullptr, Rect{0, 0, 1, 1}, nullptr), SUCCESS);
    }
    // Two white and two black pixels average to about 127.5; a tolerance of 2 allows for rounding.
    EXPECT_NEAR(qRed(one.pixel(0, 0)), 127, 2);
}

TEST(QtBridge, PaintRgnDCPaintsOnlyInsideTheRegion) {
    // Running at three depths shows that masking works for paletted and direct colour alike.
    for (int bits : {8, 24, 32}) {
        Bitmap b;
        ASSERT_EQ(CreateBitmap(b, 6, 6, bits), SUCCESS);
        FillBitmap(b, MakeColor(0, 0, 0));
        // The mask is 6x6 bytes, with 255 in rows 2–3 and columns 1–4.
        b.region.width = 6;
        b.region.height = 6;
        b.region.mask.assign(36, 0);
        for (int y = 2; y < 4; ++y)
            for (int x = 1; x < 5; ++x)
                b.region.maskRow(y)[x] = 255;
        QImage target(6, 6, QImage::Format_RGB32);
        target.fill(Qt::white);
        {
            QPainter painter(&target);
            ASSERT_EQ(PaintRgnDC(painter, b, nullptr, nullptr, Rect{0, 0, 6, 6}, nullptr), SUCCESS);
        }
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(target.pixel(x, y), b.region.contains(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                    << bits << " bits at " << x << "," << y;
    }
}

TEST(QtBridge, PaintRgnDCShrinkingKeepsOutsideUntouched) {
    Bitmap b;
    ASSERT_EQ(CreateBitmap(b, 8, 8, 24), SUCCESS); // black
    // The region covers columns 0–3 of the 8-column bitmap.
    ASSERT_EQ(SetBitmapRgnRect(b, nullptr, Rect{0, 0, 4, 8}, RGN_SET), SUCCESS);
    QImage target(2, 2, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        // Shrinking 8x8 to 2x2 maps each target pixel to a 4x4 block. Column 0 is fully inside the
        // region; column 1 is fully outside and must stay white instead of blending.
        ASSERT_EQ(PaintRgnDC(painter, b, nullptr, nullptr, Rect{0, 0, 2, 2}, nullptr), SUCCESS);
    }
    EXPECT_EQ(target.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(QtBridge, PaintingWithoutPixelsOrPainterFails) {
    QImage target(4, 4, QImage::Format_RGB32);
    QPainter painter(&target);
    // An empty bitmap fails with ERR_NO_BITMAP. A painter with no device fails with
    // ERR_INV_PARAMETER.
    EXPECT_EQ(PaintDC(painter, Bitmap{}, nullptr, nullptr, Rect{0, 0, 4, 4}, nullptr), ERR_NO_BITMAP);
    QPainter inactive;
    const Bitmap b = Fixture(24);
    EXPECT_EQ(PaintDC(inactive, b, nullptr, nullptr, Rect{0, 0, 4, 4}, nullptr), ERR_INV_PARAMETER);
}

TEST(QtBridge, PaintBitmapRecordHonoursTheClip) {
    Bitmap b;
    ASSERT_EQ(CreateBitmap(b, 2, 2, 24), SUCCESS);
    FillBitmap(b, MakeColor(255, 0, 0));
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        // The painter's own clip is honoured: the bitmap, stretched to 4x4, shows only in columns
        // 0–1.
        painter.setClipRect(QRect(0, 0, 2, 4));
        ovo::PaintBitmapRecord(painter, b, nullptr, Rect{0, 0, 4, 4});
    }
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(2, 1), qRgb(255, 255, 255));
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        painter.setClipRect(QRect()); // empty clip: nothing
        ovo::PaintBitmapRecord(painter, b, nullptr, Rect{0, 0, 4, 4});
    }
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(QtBridge, FrameBitmapRgnDrawsMovingDashesAlongTheOutline) {
    Bitmap b;
    ASSERT_EQ(CreateBitmap(b, 20, 20, 24), SUCCESS);
    QImage target(48, 48, QImage::Format_RGB32);
    {
        QPainter painter(&target);
        // Framing reports ERR_NO_REGION until a region is set.
        EXPECT_EQ(FrameBitmapRgn(painter, b, nullptr, 0), ERR_NO_REGION);
    }
    // At twice the size, this rectangle's outline runs along x = 4 and 24 and y = 6 and 26.
    ASSERT_EQ(SetBitmapRgnRect(b, nullptr, Rect{2, 3, 12, 13}, RGN_SET), SUCCESS);
    // Shown at twice the size: painter = bitmap * 2.
    RgnXForm xform;
    xform.xScalarDen = xform.yScalarDen = 2;
    // Each call repaints the grey background, draws frame index and returns a copy, so frames can
    // be compared.
    auto frame = [&](int index) {
        target.fill(qRgb(128, 128, 128));
        QPainter painter(&target);
        EXPECT_EQ(FrameBitmapRgn(painter, b, &xform, index), SUCCESS);
        painter.end();
        return target.copy();
    };
    const QImage first = frame(0);
    int outline = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool onEdge =
                ((x == 4 || x == 24) && y >= 6 && y <= 26) || ((y == 6 || y == 26) && x >= 4 && x <= 24);
            const QRgb p = first.pixel(x, y);
            if (onEdge) {
                EXPECT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255)) << x << "," << y;
                outline += p == qRgb(0, 0, 0);
            } else {
                EXPECT_EQ(p, qRgb(128, 128, 128)) << x << "," << y;
            }
        }
    // Each side spans 21 pixels and the corners are shared: 4 * 21 - 4 = 80.
    EXPECT_GT(outline, 20); // about half of the 80 outline pixels are black
    EXPECT_LT(outline, 60);
    EXPECT_NE(frame(4), first); // the dashes move
    EXPECT_EQ(frame(8), first); // and come round after eight frames
}
