// Encapsulated PostScript: the raster preview. DOS binary EPS files carry a
// TIFF (or WMF) preview; EPSI files carry a hex bitmap in their comments.
// PostScript itself is not interpreted: a file without a preview is
// reported as unsupported.
#include "imaging/codecs/CodecInternal.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace imaging::codec {

namespace {

constexpr uint32_t kBinaryMagic = 0xC6D3D0C5;

bool SniffEps(const uint8_t *p, size_t n) {
    return (n >= 30 && PeekU32LE(p, n, 0) == kBinaryMagic) ||
           (StartsWith(p, n, "%!PS-Adobe-") &&
            std::string_view(reinterpret_cast<const char *>(p), std::min<size_t>(n, 64)).find("EPSF") !=
                std::string_view::npos);
}

struct Preview {
    int format = FILE_UNKNOWN; // FILE_TIFF / FILE_WMF for binary previews
    const uint8_t *data = nullptr;
    size_t size = 0;
    // EPSI
    int width = 0, height = 0, depth = 0;
    size_t hexStart = 0, hexEnd = 0;
};

bool FindPreview(const uint8_t *p, size_t n, Preview &pv) {
    if (PeekU32LE(p, n, 0) == kBinaryMagic) {
        const uint32_t wmfAt = PeekU32LE(p, n, 12), wmfLen = PeekU32LE(p, n, 16);
        const uint32_t tiffAt = PeekU32LE(p, n, 20), tiffLen = PeekU32LE(p, n, 24);
        if (tiffAt && tiffLen && uint64_t(tiffAt) + tiffLen <= n) {
            pv = Preview{FILE_TIFF, p + tiffAt, tiffLen};
            return true;
        }
        if (wmfAt && wmfLen && uint64_t(wmfAt) + wmfLen <= n) {
            pv = Preview{FILE_WMF, p + wmfAt, wmfLen};
            return true;
        }
        return false;
    }
    const std::string_view text(reinterpret_cast<const char *>(p), n);
    const size_t begin = text.find("%%BeginPreview:");
    if (begin == std::string_view::npos)
        return false;
    const size_t lineEnd = text.find_first_of("\r\n", begin);
    if (lineEnd == std::string_view::npos)
        return false;
    const std::string header(text.substr(begin + 15, std::min<size_t>(lineEnd - begin - 15, 100)));
    long w = 0, h = 0, depth = 0, lines = 0;
    if (std::sscanf(header.c_str(), " %ld %ld %ld %ld", &w, &h, &depth, &lines) < 3)
        return false;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8)
        return false;
    if (CheckDimensions(w, h) != SUCCESS)
        return false;
    const size_t end = text.find("%%EndPreview", lineEnd);
    pv.width = int(w), pv.height = int(h), pv.depth = int(depth);
    pv.hexStart = lineEnd;
    pv.hexEnd = end == std::string_view::npos ? n : end;
    return true;
}

int InfoEps(const uint8_t *p, size_t n, FileInfo &fi) {
    Preview pv;
    if (!FindPreview(p, n, pv))
        return SniffEps(p, n) ? ERR_FORMAT_UNSUPPORTED : ERR_FILE_CORRUPT;
    if (pv.format != FILE_UNKNOWN) {
        Bitmap b;
        const int rc = DecodeWithFormat(pv.format, pv.data, pv.size, b, LoadOptions{});
        if (rc != SUCCESS)
            return rc;
        fi.width = b.width, fi.height = b.height, fi.bitsPerPixel = b.bitsPerPixel;
        return SUCCESS;
    }
    fi.width = pv.width;
    fi.height = pv.height;
    fi.bitsPerPixel = pv.depth == 1 ? 1 : pv.depth <= 4 ? 4 : 8;
    return SUCCESS;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

int LoadEps(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &options) {
    Preview pv;
    if (!FindPreview(p, n, pv))
        return SniffEps(p, n) ? ERR_FORMAT_UNSUPPORTED : ERR_FILE_CORRUPT;
    if (pv.format != FILE_UNKNOWN)
        return DecodeWithFormat(pv.format, pv.data, pv.size, bitmap, options);
    const int outBits = pv.depth == 1 ? 1 : pv.depth <= 4 ? 4 : 8;
    // Preview values count ink: 0 is white.
    std::vector<RgbQuad> palette(size_t(1) << outBits);
    const int levels = 1 << pv.depth;
    for (int i = 0; i < levels; ++i) {
        const auto v = uint8_t(255 - i * 255 / (levels - 1));
        palette[size_t(i)] = MakeQuad(v, v, v);
    }
    Bitmap out;
    int rc = NewBitmap(out, pv.width, pv.height, outBits, &palette);
    if (rc != SUCCESS)
        return rc;
    const size_t rowBytes = (size_t(pv.width) * size_t(pv.depth) + 7) / 8;
    std::vector<uint8_t> row(rowBytes);
    size_t at = pv.hexStart;
    for (int y = 0; y < pv.height; ++y) {
        for (size_t i = 0; i < rowBytes; ++i) {
            int hi = -1, lo = -1;
            while (at < pv.hexEnd && lo < 0) {
                const char c = char(p[at]);
                if (c == '%' && at + 1 < pv.hexEnd && p[at + 1] == '%')
                    return ERR_FILE_CORRUPT;
                const int v = HexValue(c);
                ++at;
                if (v < 0)
                    continue;
                if (hi < 0)
                    hi = v;
                else
                    lo = v;
            }
            if (lo < 0)
                return ERR_FILE_CORRUPT;
            row[i] = uint8_t(hi << 4 | lo);
        }
        uint8_t *d = out.row(y);
        if (pv.depth == 2) {
            for (int x = 0; x < pv.width; ++x)
                PutIndex(d, x, 4, (row[size_t(x >> 2)] >> (6 - 2 * (x & 3))) & 3);
        } else {
            std::memcpy(d, row.data(), rowBytes);
        }
    }
    bitmap = std::move(out);
    return SUCCESS;
}

} // namespace

extern const Codec kEpsCodec = {
    .format = FILE_EPS,
    .name = "EPS",
    .sniff = SniffEps,
    .strong = true,
    .info = InfoEps,
    .load = LoadEps,
};

} // namespace imaging::codec
