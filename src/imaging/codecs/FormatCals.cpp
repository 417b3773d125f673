// CALS raster type 1: a header of 128-byte text records, then the picture as
// CCITT group 4 data from byte 2048.
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/Metadata.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace imaging::codec {

namespace {

// Reads CALS type 1 raster files, for info and loading only. ReadHeader pulls the size, resolution
// and orientation out of the text records through Field. LoadCals then decodes the data starting
// at kHeaderBytes and rotates the result when asked, while InfoCals reports the size with that
// rotation applied.
constexpr size_t kHeaderBytes = 2048;

bool SniffCals(const uint8_t *p, size_t n) {
    // Only the first 256 bytes are searched: "srcdocid:" may appear anywhere in them, while the
    // other keys must open the file.
    const std::string head(reinterpret_cast<const char *>(p), std::min<size_t>(n, 256));
    return head.find("srcdocid:") != std::string::npos || head.compare(0, 6, "rtype:") == 0 ||
           head.compare(0, 8, "version:") == 0;
}

// The value after "key:" in the header, empty when absent.
std::string Field(const uint8_t *p, size_t n, const char *key) {
    const std::string head(reinterpret_cast<const char *>(p), std::min(n, kHeaderBytes));
    const size_t at = head.find(key);
    if (at == std::string::npos)
        return {};
    const size_t start = at + std::strlen(key);
    size_t end = start;
    // The value ends at the first control character, after 120 bytes, or 128 bytes past the start
    // of the key, whichever comes first.
    while (end < head.size() && end - start < 120 && head[end] >= ' ' && (end - at) % 128 != 0)
        ++end;
    return head.substr(start, end - start);
}

struct CalsHeader {
    int width = 0, height = 0, dpi = 200, orientation = 1;
};

int ReadHeader(const uint8_t *p, size_t n, CalsHeader &h) {
    // More than 2048 bytes are required, so some picture data follows the header.
    if (!SniffCals(p, n) || n <= kHeaderBytes)
        return ERR_FILE_CORRUPT;
    const std::string type = Field(p, n, "rtype:");
    // A missing rtype is taken as type 1.
    if (!type.empty() && std::atoi(type.c_str()) != 1)
        return ERR_FORMAT_UNSUPPORTED; // tiled types 2 and 3
    const std::string count = Field(p, n, "rpelcnt:");
    long w = 0, ht = 0;
    if (std::sscanf(count.c_str(), " %ld , %ld", &w, &ht) != 2)
        return ERR_FILE_CORRUPT;
    const int rc = CheckDimensions(w, ht);
    if (rc != SUCCESS)
        return rc;
    h.width = int(w), h.height = int(ht);
    const int dpi = std::atoi(Field(p, n, "rdensty:").c_str());
    // Densities outside 1 to 9999 keep the default of 200.
    if (dpi > 0 && dpi < 10000)
        h.dpi = dpi;
    // Pel path and line progression: 0,270 is upright.
    int path = 0, progression = 270;
    std::sscanf(Field(p, n, "rorient:").c_str(), " %d , %d", &path, &progression);
    // Only a line progression of 270 is mapped: a pel path of 90 gives 8, 180 gives 3 and 270
    // gives 6; anything else keeps 1.
    if (progression == 270)
        h.orientation = path == 90 ? 8 : path == 180 ? 3 : path == 270 ? 6 : 1;
    return SUCCESS;
}

int InfoCals(const uint8_t *p, size_t n, FileInfo &fi) {
    CalsHeader h;
    const int rc = ReadHeader(p, n, h);
    if (rc != SUCCESS)
        return rc;
    // Orientations 5 and up report width and height swapped.
    const bool swap = h.orientation >= 5;
    fi.width = swap ? h.height : h.width;
    fi.height = swap ? h.width : h.height;
    fi.bitsPerPixel = 1;
    fi.xResolution = fi.yResolution = h.dpi;
    fi.compression = "CCITT G4";
    return SUCCESS;
}

int LoadCals(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &options) {
    CalsHeader h;
    int rc = ReadHeader(p, n, h);
    if (rc != SUCCESS)
        return rc;
    Bitmap out;
    rc = DecodeFax(p + kHeaderBytes, n - kHeaderBytes, h.width, h.height, 4, 0, false, out);
    if (rc != SUCCESS)
        return rc;
    out.xResolution = out.yResolution = h.dpi;
    if (options.applyOrientation && h.orientation != 1) {
        rc = ApplyOrientation(out, h.orientation);
        if (rc != SUCCESS)
            return rc;
    }
    bitmap = std::move(out);
    return SUCCESS;
}

} // namespace

extern const Codec kCalsCodec = {
    .format = FILE_CALS,
    .name = "CALS",
    .sniff = SniffCals,
    .strong = true,
    .info = InfoCals,
    .load = LoadCals,
};

} // namespace imaging::codec
