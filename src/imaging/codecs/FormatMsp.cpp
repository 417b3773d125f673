// Microsoft Paint pictures, version 1 (plain rows) and version 2 (run-length
// rows with a row map). One bit per pixel, 1 is white.
#include "imaging/codecs/CodecInternal.h"

#include <cstring>

namespace imaging::codec {

namespace {

bool IsV1(const uint8_t *p, size_t n) {
    return StartsWith(p, n, "DanM");
}
bool IsV2(const uint8_t *p, size_t n) {
    return StartsWith(p, n, "LinS");
}

// Both versions need at least the 32-byte header, since width and height are read from offsets 4
// and 6 and the pixel data starts at 32.
bool SniffMsp(const uint8_t *p, size_t n) {
    return n >= 32 && (IsV1(p, n) || IsV2(p, n));
}

int InfoMsp(const uint8_t *p, size_t n, FileInfo &fi) {
    if (!SniffMsp(p, n))
        return ERR_FILE_CORRUPT;
    fi.width = PeekU16LE(p, n, 4);
    fi.height = PeekU16LE(p, n, 6);
    fi.bitsPerPixel = 1;
    // Only version 2 rows are run-length coded; version 1 rows are stored as plain bytes.
    fi.compression = IsV2(p, n) ? "RLE" : "none";
    return CheckDimensions(fi.width, fi.height);
}

int LoadMsp(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    if (!SniffMsp(p, n))
        return ERR_FILE_CORRUPT;
    const int w = PeekU16LE(p, n, 4), h = PeekU16LE(p, n, 6);
    int rc = CheckDimensions(w, h);
    if (rc != SUCCESS)
        return rc;
    // Index 0 is black and index 1 is white, so the file's bits become palette indices as they
    // are, with no inversion.
    const std::vector<RgbQuad> palette = {MakeQuad(0, 0, 0), MakeQuad(255, 255, 255)};
    Bitmap out;
    rc = NewBitmap(out, w, h, 1, &palette);
    if (rc != SUCCESS)
        return rc;
    // Each row packs 8 pixels per byte, rounded up: a width of 13 gives 2 bytes.
    const size_t rowBytes = (size_t(w) + 7) / 8;
    if (IsV1(p, n)) {
        // Version 1 rows follow the header back to back with no padding, so the whole picture must
        // fit: 13 x 10 pixels need 32 + 2 * 10 = 52 bytes.
        if (n < 32 + rowBytes * size_t(h))
            return ERR_FILE_CORRUPT;
        for (int y = 0; y < h; ++y)
            std::memcpy(out.row(y), p + 32 + rowBytes * size_t(y), rowBytes);
        bitmap = std::move(out);
        return SUCCESS;
    }
    // Version 2: a word per row with its coded length, then the rows.
    Reader map(p, n);
    map.seek(32);
    Reader r(p, n);
    // map walks the per-row length words from offset 32, while r walks the coded rows that follow
    // that table of h words: with 100 rows the first coded row is at 32 + 200 = 232.
    if (!r.seek(32 + 2 * size_t(h)))
        return ERR_FILE_CORRUPT;
    for (int y = 0; y < h; ++y) {
        // The length word bounds this row's coded bytes, so each row is decoded from its own slice
        // and cannot spill into the next row.
        const size_t length = map.u16le();
        uint8_t *d = out.row(y);
        if (length == 0) { // an empty entry is a white row
            std::memset(d, 0xFF, rowBytes);
            continue;
        }
        const uint8_t *coded = r.take(length);
        if (!coded)
            return ERR_FILE_CORRUPT;
        Reader row(coded, length);
        size_t x = 0;
        // Decoding stops when the row is full or its coded bytes run out. Codes left over after
        // the row is full are ignored.
        while (x < rowBytes && !row.eof()) {
            const uint8_t type = row.u8();
            if (type == 0) { // run: count, value
                const uint8_t count = row.u8(), value = row.u8();
                // Counts that run past the row end are clipped: a run of 10 with 4 bytes left
                // writes 4.
                const size_t k = std::min<size_t>(count, rowBytes - x);
                std::memset(d + x, value, k);
                x += k;
            } else { // literal bytes
                const uint8_t *bytes = row.take(type);
                if (!bytes)
                    return ERR_FILE_CORRUPT;
                const size_t k = std::min<size_t>(type, rowBytes - x);
                std::memcpy(d + x, bytes, k);
                x += k;
            }
            if (!row.ok())
                return ERR_FILE_CORRUPT;
        }
        // A row whose codes fall short is padded with white; 0xFF sets all eight pixels of a byte
        // to 1.
        if (x < rowBytes)
            std::memset(d + x, 0xFF, rowBytes - x);
    }
    bitmap = std::move(out);
    return SUCCESS;
}

} // namespace

extern const Codec kMspCodec = {
    .format = FILE_MSP,
    .name = "MSP",
    .sniff = SniffMsp,
    .strong = true,
    .info = InfoMsp,
    .load = LoadMsp,
};

} // namespace imaging::codec
