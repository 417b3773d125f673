// Raw CCITT group 3 fax pages (the data WinFax and fax modems keep, with or
// without a header in front): one- or two-dimensional coding with end-of-line
// codes, 1728 pixels wide (the group 3 page width; 2048 and 2432 are tried
// when the data does not fit). The height is the number of coded lines.
#include "imaging/codecs/CodecInternal.h"

namespace imaging::codec {

namespace {

constexpr size_t kMaxHeader = 4096;
const int kWidths[] = {1728, 2048, 2432};

struct FaxLayout {
    size_t start = 0; // byte where the first end-of-line code begins
    int lines = 0;
};

// Finds the end-of-line codes (11 or more zero bits, then a one) and counts
// the lines: an end-of-line code followed by coded data.
bool Scan(const uint8_t *p, size_t n, FaxLayout &layout, size_t limit = SIZE_MAX) {
    int zeros = 0;
    bool first = true, pending = false, anyOne = false;
    const size_t bits = std::min(n, limit) * 8;
    for (size_t bit = 0; bit < bits; ++bit) {
        const int v = (p[bit >> 3] >> (7 - (bit & 7))) & 1;
        if (!v) {
            ++zeros;
            continue;
        }
        if (zeros >= 11) { // an end-of-line code
            if (first) {
                const size_t startBit = bit - size_t(zeros);
                if (startBit / 8 > kMaxHeader)
                    return false;
                layout.start = startBit / 8;
                first = false;
            } else if (pending && anyOne) {
                ++layout.lines;
            }
            pending = true;
            anyOne = false;
        } else if (!first) {
            anyOne = true;
        }
        zeros = 0;
    }
    if (pending && anyOne)
        ++layout.lines;
    return !first;
}

// Raw fax data has no signature: it is only taken for a file whose name says
// fax (.fxs, .fax, .g3).
bool SniffFax(const uint8_t *, size_t) {
    return false;
}

// The data, possibly behind a header (WinFax files).
bool SniffFaxNamed(const uint8_t *p, size_t n) {
    FaxLayout layout;
    return n > 16 && Scan(p, n, layout, kMaxHeader + 256) && layout.lines >= 2;
}

int Decode(const uint8_t *p, size_t n, Bitmap &bitmap, int *widthOut) {
    FaxLayout layout;
    if (!Scan(p, n, layout) || layout.lines == 0)
        return ERR_FILE_CORRUPT;
    for (int width : kWidths)
        for (uint32_t options : {0u, 1u}) {
            Bitmap out;
            if (DecodeFax(p + layout.start, n - layout.start, width, layout.lines, 3, options, false, out) ==
                SUCCESS) {
                if (widthOut)
                    *widthOut = width;
                bitmap = std::move(out);
                return SUCCESS;
            }
        }
    return ERR_FILE_CORRUPT;
}

int InfoFax(const uint8_t *p, size_t n, FileInfo &fi) {
    FaxLayout layout;
    if (!Scan(p, n, layout) || layout.lines == 0)
        return ERR_FILE_CORRUPT;
    fi.width = kWidths[0];
    fi.height = layout.lines;
    fi.bitsPerPixel = 1;
    fi.xResolution = 204;
    fi.yResolution = 196;
    fi.compression = "CCITT G3";
    return SUCCESS;
}

int LoadFax(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    const int rc = Decode(p, n, bitmap, nullptr);
    if (rc == SUCCESS)
        bitmap.xResolution = 204, bitmap.yResolution = 196;
    return rc;
}

} // namespace

extern const Codec kWinFaxCodec = {
    .format = FILE_WINFAX,
    .name = "Fax",
    .sniff = SniffFax,
    .strong = false,
    .sniffNamed = SniffFaxNamed,
    .info = InfoFax,
    .load = LoadFax,
};

} // namespace imaging::codec
