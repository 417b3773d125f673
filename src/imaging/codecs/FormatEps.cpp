// Encapsulated PostScript: the raster preview. DOS binary EPS files carry a
// TIFF (or WMF) preview; EPSI files carry a hex bitmap in their comments. A
// file without a preview is drawn by ghostscript when it is installed (in its
// safe mode, without a shell, within a time limit), else reported as
// unsupported.
#include "imaging/codecs/CodecInternal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// Loads the raster picture of an EPS file, or only its size and depth for the info call.
// FindPreview looks for a TIFF or WMF preview named in a DOS binary header, or for a hex preview
// between %%BeginPreview and %%EndPreview. Binary previews go to the TIFF or WMF decoder, and hex
// ones are decoded here into a grey palette. Without a preview, Render takes the PostScript part
// and, outside Windows, runs ghostscript on it and decodes the PNG it writes, passing on the
// process environment declared here.
extern char **environ;
#endif

namespace imaging::codec {

namespace {

// The first four bytes of a DOS binary EPS, read little-endian.
constexpr uint32_t kBinaryMagic = 0xC6D3D0C5;

bool SniffEps(const uint8_t *p, size_t n) {
    // A binary file needs 30 bytes to hold the offsets read from its header; a text file must
    // start with the Adobe marker and contain EPSF within its first 64 bytes.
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
        // WMF offset and length sit at 12 and 16, TIFF at 20 and 24. A TIFF is preferred, and a
        // section must lie wholly in the file, with the sum taken in 64 bits so it cannot wrap.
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
    // The fourth number, the line count, is optional and unused.
    if (std::sscanf(header.c_str(), " %ld %ld %ld %ld", &w, &h, &depth, &lines) < 3)
        return false;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8)
        return false;
    if (CheckDimensions(w, h) != SUCCESS)
        return false;
    const size_t end = text.find("%%EndPreview", lineEnd);
    pv.width = int(w), pv.height = int(h), pv.depth = int(depth);
    pv.hexStart = lineEnd;
    // Without %%EndPreview the digits run to the end of the file; LoadEps stops at the next %%
    // comment anyway.
    pv.hexEnd = end == std::string_view::npos ? n : end;
    return true;
}

// The PostScript part: all of a plain file, the PostScript section of a
// binary one.
std::string_view PostScript(const uint8_t *p, size_t n) {
    if (PeekU32LE(p, n, 0) == kBinaryMagic) {
        // The PostScript section's offset and length sit at 4 and 8; a section past the end gives
        // an empty view, which callers report as corrupt.
        const uint32_t at = PeekU32LE(p, n, 4), length = PeekU32LE(p, n, 8);
        if (uint64_t(at) + length > n)
            return {};
        return std::string_view(reinterpret_cast<const char *>(p) + at, length);
    }
    return std::string_view(reinterpret_cast<const char *>(p), n);
}

constexpr int kRenderDpi = 96;
constexpr int kRenderSeconds = 30;

// The size the bounding box gives at the rendering resolution.
bool RenderSize(std::string_view ps, int &width, int &height) {
    const size_t at = ps.find("%%BoundingBox:");
    if (at == std::string_view::npos)
        return false;
    const std::string line(ps.substr(at + 14, std::min<size_t>(80, ps.size() - at - 14)));
    double x0, y0, x1, y1;
    if (std::sscanf(line.c_str(), " %lf %lf %lf %lf", &x0, &y0, &x1, &y1) != 4)
        return false;
    // The bounding box is in points, 72 to the inch: 0 0 612 792 gives 816 by 1056 pixels at 96
    // dpi, rounded up.
    const double w = (x1 - x0) * kRenderDpi / 72.0, h = (y1 - y0) * kRenderDpi / 72.0;
    if (!(w >= 1 && h >= 1 && w < kMaxSide && h < kMaxSide))
        return false;
    width = int(std::ceil(w));
    height = int(std::ceil(h));
    return CheckDimensions(width, height) == SUCCESS;
}

#ifndef _WIN32
// Runs ghostscript on the PostScript, in a private temporary folder.
int RenderWithGhostscript(std::string_view ps, Bitmap &bitmap) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "ovo-eps-XXXXXX").string();
    // mkdtemp replaces the Xs with a unique name and creates the folder; Cleanup removes it and
    // its files on every return below.
    if (!mkdtemp(pattern.data()))
        return ERR_FILE_WRITE;
    const fs::path dir = pattern;
    const std::string in = (dir / "in.eps").string(), out = (dir / "out.png").string();
    struct Cleanup {
        fs::path dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{dir};
    std::ofstream(in, std::ios::binary).write(ps.data(), std::streamsize(ps.size()));
    const std::string output = "-sOutputFile=" + out;
    // -r96 must match kRenderDpi, which sizes the picture and sets its resolution. -dLastPage=1
    // renders only the first page, and -dEPSCrop crops to the bounding box.
    const char *argv[] = {"gs",
                          "-q",
                          "-dSAFER",
                          "-dBATCH",
                          "-dNOPAUSE",
                          "-dEPSCrop",
                          "-dLastPage=1",
                          "-sDEVICE=png16m",
                          "-r96",
                          "-dTextAlphaBits=4",
                          "-dGraphicsAlphaBits=4",
                          output.c_str(),
                          "-f",
                          in.c_str(),
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Ghostscript's standard input, output and error all go to /dev/null.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    // posix_spawnp searches PATH; any failure to start is treated as ghostscript being absent.
    const int spawned = posix_spawnp(&pid, "gs", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return ERR_FORMAT_UNSUPPORTED; // no ghostscript here
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRenderSeconds);
    // Polls every 10 ms without blocking. After 30 seconds the process is killed and then waited
    // for, so it is reaped.
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0)
            return ERR_FILE_CORRUPT;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return ERR_FILE_CORRUPT; // PostScript that does not finish
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A crash, a nonzero exit or an empty output file is reported as corrupt input.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ERR_FILE_CORRUPT;
    std::ifstream file(out, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (png.empty())
        return ERR_FILE_CORRUPT;
    Bitmap rendered;
    const int rc = DecodeWithFormat(FILE_PNG, png.data(), png.size(), rendered, LoadOptions{});
    if (rc != SUCCESS)
        return rc;
    rendered.xResolution = rendered.yResolution = kRenderDpi;
    bitmap = std::move(rendered);
    return SUCCESS;
}
#endif

int Render(const uint8_t *p, size_t n, Bitmap &bitmap) {
    const std::string_view ps = PostScript(p, n);
    int w, h;
    // The bounding box is checked before ghostscript starts, so a file without a usable one fails
    // early.
    if (ps.empty() || !RenderSize(ps, w, h))
        return ERR_FILE_CORRUPT;
#ifndef _WIN32
    return RenderWithGhostscript(ps, bitmap);
#else
    return ERR_FORMAT_UNSUPPORTED;
#endif
}

int InfoEps(const uint8_t *p, size_t n, FileInfo &fi) {
    Preview pv;
    if (!FindPreview(p, n, pv)) {
        // Without a preview: the size the bounding box gives.
        int w, h;
        const std::string_view ps = PostScript(p, n);
        if (ps.empty() || !RenderSize(ps, w, h))
            return ERR_FILE_CORRUPT;
        fi.width = w, fi.height = h, fi.bitsPerPixel = 24;
        return SUCCESS;
    }
    // A binary preview is decoded in full just to learn its size and depth.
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
    // Depth 1 stays 1, depths 2 and 4 become 4, and 8 stays 8, as LoadEps stores them.
    fi.bitsPerPixel = pv.depth == 1 ? 1 : pv.depth <= 4 ? 4 : 8;
    return SUCCESS;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    // Setting bit 0x20 lowers an uppercase letter, so A-F and a-f both map to 10-15.
    c = char(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

int LoadEps(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &options) {
    Preview pv;
    if (!FindPreview(p, n, pv))
        return SniffEps(p, n) ? Render(p, n, bitmap) : ERR_FILE_CORRUPT;
    if (pv.format != FILE_UNKNOWN)
        return DecodeWithFormat(pv.format, pv.data, pv.size, bitmap, options);
    const int outBits = pv.depth == 1 ? 1 : pv.depth <= 4 ? 4 : 8;
    // Preview values count ink: 0 is white.
    std::vector<RgbQuad> palette(size_t(1) << outBits);
    const int levels = 1 << pv.depth;
    for (int i = 0; i < levels; ++i) {
        // Grey levels run from white down: depth 2 gives 255, 170, 85, 0.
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
            // Characters that are not hex digits, such as line breaks and the single % opening
            // each preview line, are skipped; a %% means the next comment was reached before the
            // row was filled.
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
            // Each byte takes two digits; running out of digits before the picture is full fails.
            if (lo < 0)
                return ERR_FILE_CORRUPT;
            row[i] = uint8_t(hi << 4 | lo);
        }
        uint8_t *d = out.row(y);
        // Two-bit rows are widened to 4 bits per pixel, most significant pair first; other depths
        // already match the bitmap's layout and are copied.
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
