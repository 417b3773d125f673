// Kodak PhotoCD image packs: the base picture (768 x 512, PhotoYCC 4:2:0),
// turned as the pack's rotation says.
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/Metadata.h"

#include <algorithm>
#include <cmath>

namespace imaging::codec {

namespace {

// The base picture is read from this fixed offset in the pack.
constexpr size_t kBaseOffset = 0x30000;
constexpr int kWidth = 768, kHeight = 512;
// 4:2:0 holds one luma byte per pixel plus two quarter-size chroma planes: 768 x 512 x 1.5 =
// 589824 bytes.
constexpr size_t kBaseBytes = size_t(kWidth) * kHeight * 3 / 2;

bool SniffPhotoCd(const uint8_t *p, size_t n) {
    return StartsWith(p, n, "PCD_IPI", 0x800);
}

int Rotation(const uint8_t *p, size_t n) {
    // The low two bits of the byte at 0x0E02 count quarter turns; files too short to hold that
    // byte count as unturned.
    return n > 0x0E02 ? p[0x0E02] & 3 : 0; // quarter turns anticlockwise
}

int InfoPhotoCd(const uint8_t *p, size_t n, FileInfo &fi) {
    if (!SniffPhotoCd(p, n))
        return ERR_FILE_CORRUPT;
    // An odd number of quarter turns swaps width and height.
    const bool swap = Rotation(p, n) & 1;
    fi.width = swap ? kHeight : kWidth;
    fi.height = swap ? kWidth : kHeight;
    fi.bitsPerPixel = 24;
    fi.compression = "YCC";
    return SUCCESS;
}

uint8_t Clamp(double v) {
    // Rounds to the nearest integer and pins the result to 0 ... 255: -3.6 gives 0, and 255.5
    // rounds to 256, which gives 255.
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

int LoadPhotoCd(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &options) {
    if (!SniffPhotoCd(p, n))
        return ERR_FILE_CORRUPT;
    if (n < kBaseOffset + kBaseBytes)
        return ERR_FILE_CORRUPT;
    Bitmap out;
    int rc = NewBitmap(out, kWidth, kHeight, 24);
    if (rc != SUCCESS)
        return rc;
    // Each pair of rows: two luma rows, then the half-size chroma rows.
    const uint8_t *data = p + kBaseOffset;
    for (int pair = 0; pair < kHeight / 2; ++pair) {
        // Each block is 2304 bytes: two 768-byte luma rows, then 384 bytes of one chroma plane and
        // 384 of the other.
        const uint8_t *block = data + size_t(pair) * (kWidth * 3);
        const uint8_t *c1 = block + 2 * kWidth, *c2 = c1 + kWidth / 2;
        for (int k = 0; k < 2; ++k) {
            const uint8_t *luma = block + size_t(k) * kWidth;
            uint8_t *d = out.row(2 * pair + k);
            for (int x = 0; x < kWidth; ++x) {
                // PhotoYCC to RGB (Kodak's coefficients).
                const double y = 1.3584 * luma[x];
                // Each chroma sample covers a 2 x 2 block: pixel x uses sample x / 2 in both rows
                // of the pair.
                const double u = 2.2179 * (c1[x / 2] - 156.0), v = 1.8215 * (c2[x / 2] - 137.0);
                // The results are scaled from 0 ... 346 down to 0 ... 255, clamped, and stored as
                // blue, green, red.
                d[3 * x + 2] = Clamp((y + v) * 255.0 / 346.0);
                d[3 * x + 1] = Clamp((y - 0.194 * u - 0.509 * v) * 255.0 / 346.0);
                d[3 * x] = Clamp((y + u) * 255.0 / 346.0);
            }
        }
    }
    const int turns = Rotation(p, n);
    if (options.applyOrientation && turns) {
        // One, two and three quarter turns map to orientation codes 8, 3 and 6.
        rc = ApplyOrientation(out, turns == 1 ? 8 : turns == 2 ? 3 : 6);
        if (rc != SUCCESS)
            return rc;
    }
    bitmap = std::move(out);
    return SUCCESS;
}

} // namespace

extern const Codec kPhotoCdCodec = {
    .format = FILE_PHOTOCD,
    .name = "PhotoCD",
    .sniff = SniffPhotoCd,
    .strong = true,
    .info = InfoPhotoCd,
    .load = LoadPhotoCd,
};

} // namespace imaging::codec
