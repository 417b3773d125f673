// Shared pieces of the codecs: bounded byte readers and writers, the limits
// every decoder checks before allocating, and the table entry each format file
// provides to the registry.
//
// Every decoder works on a complete file image in memory. Readers never read
// outside it: a read past the end returns zeros and clears `ok`, so a decoder
// checks `ok` once after a block of reads instead of before every byte.
#pragma once

#include "imaging/bitmap/Bitmap.h"
#include "imaging/bitmap/Status.h"
#include "imaging/codecs/Codecs.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace imaging::codec {

// Pictures with more pixels than this are refused before anything is
// allocated (2^28 = 16384 x 16384).
constexpr int64_t kMaxPixels = int64_t(1) << 28;
// The largest side we accept from any header.
constexpr int kMaxSide = 1 << 20;

// Checks a size read from a file: positive, within the limits. Returns SUCCESS,
// ERR_FILE_CORRUPT (nonsense) or ERR_NO_MEMORY (too large to hold).
int CheckDimensions(int64_t width, int64_t height);

// CheckDimensions, then CreateBitmap (top-left order).
int NewBitmap(Bitmap &bitmap, int64_t width, int64_t height, int bitsPerPixel,
              const std::vector<RgbQuad> *palette = nullptr);

class Reader {
public:
    Reader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    size_t size() const { return size_; }
    size_t pos() const { return pos_; }
    size_t left() const { return pos_ < size_ ? size_ - pos_ : 0; }
    bool ok() const { return ok_; }
    bool eof() const { return pos_ >= size_; }
    const uint8_t *data() const { return data_; }
    const uint8_t *here() const { return data_ + (pos_ < size_ ? pos_ : size_); }
    void fail() { ok_ = false; }

    // Moves to an absolute offset; beyond the end fails.
    bool seek(size_t offset) {
        if (offset > size_) {
            ok_ = false;
            pos_ = size_;
            return false;
        }
        pos_ = offset;
        return true;
    }
    bool skip(size_t n) {
        if (n > left()) {
            ok_ = false;
            pos_ = size_;
            return false;
        }
        pos_ += n;
        return true;
    }
    // Copies n bytes out; short data fails and zero-fills.
    bool read(void *out, size_t n) {
        if (n > left()) {
            std::memset(out, 0, n);
            ok_ = false;
            pos_ = size_;
            return false;
        }
        std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }
    // A pointer to the next n bytes (advancing), or nullptr when short.
    const uint8_t *take(size_t n) {
        if (n > left()) {
            ok_ = false;
            pos_ = size_;
            return nullptr;
        }
        const uint8_t *p = data_ + pos_;
        pos_ += n;
        return p;
    }

    uint8_t u8() {
        if (pos_ >= size_) {
            ok_ = false;
            return 0;
        }
        return data_[pos_++];
    }
    uint16_t u16le() {
        const uint16_t a = u8();
        return uint16_t(a | (u8() << 8));
    }
    uint16_t u16be() {
        const uint16_t a = u8();
        return uint16_t((a << 8) | u8());
    }
    uint32_t u32le() {
        const uint32_t a = u16le();
        return a | (uint32_t(u16le()) << 16);
    }
    uint32_t u32be() {
        const uint32_t a = u16be();
        return (a << 16) | u16be();
    }
    int16_t s16le() { return int16_t(u16le()); }
    int16_t s16be() { return int16_t(u16be()); }
    int32_t s32le() { return int32_t(u32le()); }
    int32_t s32be() { return int32_t(u32be()); }

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Little helpers reading at a fixed offset (0 when out of range).
inline uint16_t PeekU16LE(const uint8_t *p, size_t size, size_t at) {
    return at + 2 <= size ? uint16_t(p[at] | (p[at + 1] << 8)) : 0;
}
inline uint16_t PeekU16BE(const uint8_t *p, size_t size, size_t at) {
    return at + 2 <= size ? uint16_t((p[at] << 8) | p[at + 1]) : 0;
}
inline uint32_t PeekU32LE(const uint8_t *p, size_t size, size_t at) {
    return at + 4 <= size ? uint32_t(p[at]) | (uint32_t(p[at + 1]) << 8) | (uint32_t(p[at + 2]) << 16) |
                                (uint32_t(p[at + 3]) << 24)
                          : 0;
}
inline uint32_t PeekU32BE(const uint8_t *p, size_t size, size_t at) {
    return at + 4 <= size ? (uint32_t(p[at]) << 24) | (uint32_t(p[at + 1]) << 16) |
                                (uint32_t(p[at + 2]) << 8) | uint32_t(p[at + 3])
                          : 0;
}
inline bool StartsWith(const uint8_t *p, size_t size, const char *magic, size_t at = 0) {
    const size_t n = std::strlen(magic);
    return at + n <= size && std::memcmp(p + at, magic, n) == 0;
}

class Writer {
public:
    explicit Writer(std::vector<uint8_t> &out) : out_(out) {}
    size_t pos() const { return out_.size(); }
    void u8(unsigned v) { out_.push_back(uint8_t(v)); }
    void u16le(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u16be(unsigned v) {
        u8((v >> 8) & 0xFF);
        u8(v & 0xFF);
    }
    void u32le(uint32_t v) {
        u16le(v & 0xFFFF);
        u16le(v >> 16);
    }
    void u32be(uint32_t v) {
        u16be(v >> 16);
        u16be(v & 0xFFFF);
    }
    void bytes(const void *p, size_t n) {
        const auto *b = static_cast<const uint8_t *>(p);
        out_.insert(out_.end(), b, b + n);
    }
    void text(const char *s) { bytes(s, std::strlen(s)); }
    void text(const std::string &s) { bytes(s.data(), s.size()); }
    void zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    // Patches an earlier value in place.
    void put32le(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out_[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    void put32be(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out_[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    }
    void put16le(size_t at, unsigned v) {
        out_[at] = uint8_t(v);
        out_[at + 1] = uint8_t(v >> 8);
    }
    void put16be(size_t at, unsigned v) {
        out_[at] = uint8_t(v >> 8);
        out_[at + 1] = uint8_t(v);
    }
    std::vector<uint8_t> &buffer() { return out_; }

private:
    std::vector<uint8_t> &out_;
};

// What one format file offers the registry. Any of the functions may be null.
struct Codec {
    int format = FILE_UNKNOWN;  // FILE_* number
    const char *name = nullptr; // "JPEG", "BMP" ...
    // True when the data starts like a file of this format. `strong` codecs
    // are tried before the ones whose signature is weak (TGA, MacPaint ...).
    bool (*sniff)(const uint8_t *data, size_t size) = nullptr;
    bool strong = true;
    // A looser test used only when the file's name suggests the format (a
    // fax page behind a header of unknown length).
    bool (*sniffNamed)(const uint8_t *data, size_t size) = nullptr;
    // Fills width, height, bits, resolution, page count and compression
    // without decoding the pixels.
    int (*info)(const uint8_t *data, size_t size, FileInfo &info) = nullptr;
    // Decodes the first page at the file's own depth, top-left order.
    int (*load)(const uint8_t *data, size_t size, Bitmap &bitmap, const LoadOptions &options) = nullptr;
    // Encodes `bitmap`, which the registry has already brought to a depth in
    // `saveDepths`, appending to `out`.
    int (*save)(std::vector<uint8_t> &out, const Bitmap &bitmap, int qualityFactor, int flags) = nullptr;
    // Depths the encoder writes, as a bit set: bit n set = n bits per pixel.
    uint64_t saveDepths = 0;
    // Every page or frame (multi-page formats); null: the first one only.
    int (*loadList)(const uint8_t *data, size_t size, BitmapList &list) = nullptr;
    // Writes every item, each already at a depth in `saveDepths`, top-left.
    int (*saveList)(std::vector<uint8_t> &out, const BitmapList &list, int qualityFactor, int flags,
                    const ListSaveOptions &options) = nullptr;
};

constexpr uint64_t Depths(std::initializer_list<int> bits) {
    uint64_t set = 0;
    for (int b : bits)
        set |= uint64_t(1) << b;
    return set;
}

// The codec table (one entry per format file, in sniffing order).
const std::vector<const Codec *> &AllCodecs();
const Codec *FindCodec(int format);

// Pixel helpers shared by the encoders and decoders.
// The picture's row y expanded to 24-bit BGR (any source depth).
void RowToBgr(const Bitmap &bitmap, int y, uint8_t *out);
// A converted copy at a depth reachable without losing anything: palette
// depths widened (1 -> 4 -> 8, palette kept), anything -> 24 or 32 bits.
// Reductions (colour to palette, 24 -> 16) go through ColorResBitmap.
int ConvertDepth(const Bitmap &source, Bitmap &target, int bitsPerPixel);
// True when every palette entry is grey (r = g = b) and the entries run from
// black to white in order (so indices are grey levels).
bool IsGreyRamp(const std::vector<RgbQuad> &palette, int bitsPerPixel);
// Packs one palette index into a row of 1/4/8-bit pixels.
inline void PutIndex(uint8_t *row, int x, int bits, unsigned index) {
    switch (bits) {
    case 1: {
        const uint8_t m = uint8_t(0x80 >> (x & 7));
        row[x >> 3] = uint8_t(index & 1 ? row[x >> 3] | m : row[x >> 3] & ~m);
        break;
    }
    case 4:
        if (x & 1)
            row[x >> 1] = uint8_t((row[x >> 1] & 0xF0) | (index & 0x0F));
        else
            row[x >> 1] = uint8_t((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
        break;
    default: row[x] = uint8_t(index); break;
    }
}
inline unsigned GetIndex(const uint8_t *row, int x, int bits) {
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return x & 1 ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default: return row[x];
    }
}

// Calls ReportStatus every so often while rows go by; false = stop.
class RowProgress {
public:
    explicit RowProgress(int rows) : rows_(rows > 0 ? rows : 1) {}
    bool step(int rowsDone) {
        const int percent = int(int64_t(rowsDone) * 100 / rows_);
        if (percent < next_)
            return true;
        next_ = percent + 10;
        return ReportStatus(percent);
    }

private:
    int rows_;
    int next_ = 10;
};

// Decoders built on one another (EPS previews hold TIFF or WMF, PICT may hold
// JPEG, CALS/IOCA/WinFax hold fax data that libtiff decodes).
int DecodeWithFormat(int format, const uint8_t *data, size_t size, Bitmap &bitmap,
                     const LoadOptions &options);
// Decodes CCITT fax data (compression: 2 = modified Huffman, 3 = group 3,
// 4 = group 4; t4Options as TIFF tag 292) of a width x height bilevel picture
// into a 1-bit bitmap with palette 0 = white, 1 = black unless `blackIsZero`.
int DecodeFax(const uint8_t *data, size_t size, int width, int height, int compression, uint32_t t4Options,
              bool blackIsZero, Bitmap &bitmap);

} // namespace imaging::codec
