// Small pictures shared by the transform tests.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace fixtures {

using namespace imaging;

// 16 distinct colours that survive every depth's storage (5-bit values
// widened as 16-bit pictures widen them).
inline Color Distinct(int i) {
    static const uint8_t levels[4] = {0, 132, 198, 255}; // 5-bit 0, 16, 24, 31 widened
    return MakeColor(levels[i & 3], levels[(i >> 2) & 3], levels[(i * 3 + 1) & 3]);
}

// A palette of the distinct colours (its first 2^bits entries are used).
inline std::vector<RgbQuad> DistinctPalette() {
    std::vector<RgbQuad> pal;
    for (int i = 0; i < 16; ++i)
        pal.push_back(MakeQuad(ColorR(Distinct(i)), ColorG(Distinct(i)), ColorB(Distinct(i))));
    return pal;
}

// Pixel (x, y) has colour Distinct(x + 3 * y) (modulo the palette's size for
// 1-bit pictures), so every position of a small picture can be told apart.
inline Bitmap Asymmetric(int bits, int w, int h, int perspective = TOP_LEFT) {
    Bitmap b;
    const std::vector<RgbQuad> pal = DistinctPalette();
    EXPECT_EQ(CreateBitmap(b, w, h, bits, perspective, bits <= 8 ? &pal : nullptr), SUCCESS);
    const int colours = bits == 1 ? 2 : 16;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            PutPixelColor(b, x, y, Distinct((x + 3 * y + y / 2) % colours));
    return b;
}

// Deterministic noise (24 or 32 bits, or 8-bit grey).
inline Bitmap Noise(int bits, int w, int h, uint32_t seed = 1, int perspective = TOP_LEFT) {
    Bitmap b;
    EXPECT_EQ(CreateBitmap(b, w, h, bits, perspective), SUCCESS);
    uint32_t s = seed;
    for (uint8_t &v : b.data) {
        s = s * 1664525u + 1013904223u;
        v = uint8_t(s >> 24);
    }
    return b;
}

inline Bitmap Flat(int bits, int w, int h, Color c) {
    Bitmap b;
    EXPECT_EQ(CreateBitmap(b, w, h, bits), SUCCESS);
    EXPECT_EQ(FillBitmap(b, c), SUCCESS);
    return b;
}

// The pictures are the same pixel for pixel (whatever their storage order).
inline ::testing::AssertionResult SamePicture(const Bitmap &a, const Bitmap &b) {
    if (a.width != b.width || a.height != b.height || a.bitsPerPixel != b.bitsPerPixel)
        return ::testing::AssertionFailure() << a.width << "x" << a.height << "x" << a.bitsPerPixel << " vs "
                                             << b.width << "x" << b.height << "x" << b.bitsPerPixel;
    const int bytes = (a.width * a.bitsPerPixel + 7) / 8;
    for (int y = 0; y < a.height; ++y)
        for (int i = 0; i < bytes; ++i)
            if (a.row(y)[i] != b.row(y)[i])
                return ::testing::AssertionFailure() << "byte " << i << " of row " << y << " differs";
    return ::testing::AssertionSuccess();
}

// Same storage: size, depth, order, palette and bytes.
inline ::testing::AssertionResult Identical(const Bitmap &a, const Bitmap &b) {
    if (a.width != b.width || a.height != b.height || a.bitsPerPixel != b.bitsPerPixel ||
        a.viewPerspective != b.viewPerspective || a.palette != b.palette)
        return ::testing::AssertionFailure() << "the records differ";
    if (a.data != b.data)
        return ::testing::AssertionFailure() << "the pixels differ";
    return ::testing::AssertionSuccess();
}

} // namespace fixtures
