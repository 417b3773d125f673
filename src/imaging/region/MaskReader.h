// Reading 8-bit mask values out of a bitmap of any depth (library internal).
//
// Palette pictures give the grey of their palette colour, which for a grey
// ramp is the index itself; colour pictures give the grey of the pixel. The
// grey is (77 R + 151 G + 28 B) / 256, exact for grey pixels (R = G = B = v
// gives v).
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <cstdint>

namespace imaging::detail {

inline uint8_t GreyOf(unsigned r, unsigned g, unsigned b) {
    return uint8_t((77 * r + 151 * g + 28 * b) >> 8);
}

class MaskReader {
public:
    explicit MaskReader(const Bitmap &mask) : mask_(mask) {
        for (int i = 0; i < 256; ++i) {
            if (mask.palette.empty()) {
                lut_[i] = uint8_t(i);
            } else if (size_t(i) < mask.palette.size()) {
                const RgbQuad &q = mask.palette[size_t(i)];
                lut_[i] = GreyOf(q.red, q.green, q.blue);
            } else {
                lut_[i] = 0;
            }
        }
    }

    // Values of the picture's row y, columns [x, x + count), all inside the mask.
    void read(int y, int x, int count, uint8_t *out) const {
        const uint8_t *p = mask_.row(y);
        switch (mask_.bitsPerPixel) {
        case 8:
            for (int i = 0; i < count; ++i)
                out[i] = lut_[p[x + i]];
            break;
        case 24:
            p += size_t(x) * 3;
            for (int i = 0; i < count; ++i, p += 3)
                out[i] = GreyOf(p[2], p[1], p[0]);
            break;
        case 32:
            p += size_t(x) * 4;
            for (int i = 0; i < count; ++i, p += 4)
                out[i] = GreyOf(p[2], p[1], p[0]);
            break;
        case 1:
        case 4: {
            const int bpp = mask_.bitsPerPixel, perByte = 8 / bpp, bits = (1 << bpp) - 1;
            for (int i = 0; i < count; ++i) {
                const int c = x + i;
                out[i] = lut_[(p[c / perByte] >> ((perByte - 1 - c % perByte) * bpp)) & bits];
            }
            break;
        }
        default:
            for (int i = 0; i < count; ++i) {
                const Color c = GetPixelColor(mask_, x + i, y);
                out[i] = GreyOf(ColorR(c), ColorG(c), ColorB(c));
            }
        }
    }

private:
    const Bitmap &mask_;
    uint8_t lut_[256];
};

} // namespace imaging::detail
