// Helpers of the codec tests: test pictures, a scratch folder, running the
// independent tools and reading their PNM/PAM output.
#pragma once

#include "imaging/bitmap/Bitmap.h"
#include "imaging/codecs/Codecs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace codectest {

using namespace imaging;

// Each test process gets its own folder, named by its process id, under OVO_HOME when that is set
// and non-empty, and under the system temporary directory otherwise.
inline std::string ScratchDir() {
    const char *home = std::getenv("OVO_HOME");
    std::filesystem::path dir =
        std::filesystem::path(home && *home ? home : std::filesystem::temp_directory_path().string()) /
        ("codec-tests-" + std::to_string(getpid())); // tests run side by side in separate processes
    std::filesystem::create_directories(dir);
    // Removed when the test program ends.
    static const struct Cleanup {
        std::filesystem::path path;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } cleanup{dir};
    return dir.string();
}

// Calling this also creates the per-process folder if it does not exist yet.
inline std::string Scratch(const std::string &name) {
    return (std::filesystem::path(ScratchDir()) / name).string();
}

inline std::string FixturesDir() {
    const char *env = std::getenv("OVO_FIXTURES_DIR");
    // A non-empty OVO_FIXTURES_DIR in the environment overrides the value compiled in under the
    // same name; the codec fixtures sit in its codecs subfolder.
    return std::string(env && *env ? env : OVO_FIXTURES_DIR) + "/codecs";
}

inline std::string Quote(const std::string &s) {
    // Wraps s in single quotes for the shell and turns each embedded quote into '\'' (close,
    // escaped quote, reopen), so it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command line (test code only, paths quoted); true on exit 0.
inline bool RunShell(const std::string &command) {
    // The braces group the whole command, so the redirection silences every part of it, including
    // pipes and lists; std::system returns 0 only when the shell exits with 0.
    return std::system(("{ " + command + " ; } >/dev/null 2>&1").c_str()) == 0;
}

inline bool HasTool(const std::string &tool) {
    // Uses the shell's command -v, which succeeds only when the name resolves.
    return RunShell("command -v " + Quote(tool));
}

inline bool HasPillow() {
    // Checks that the python3 at that fixed path can import PIL.
    return RunShell("/usr/bin/python3 -c 'import PIL'");
}

inline std::vector<uint8_t> ReadBytes(const std::string &path) {
    // Returns an empty vector when the file is missing.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// An RGBA picture read from a PNM (P4/P5/P6) or PAM (P7) file.
struct Rgba {
    // Pixels are stored row-major without padding, four bytes each; alpha is 255 for formats that
    // carry none.
    int width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> px; // r, g, b, a per pixel
    // Returns the colour without alpha; alpha() gives the fourth byte.
    Color at(int x, int y) const {
        const uint8_t *p = &px[(size_t(y) * width + x) * 4];
        return MakeColor(p[0], p[1], p[2]);
    }
    uint8_t alpha(int x, int y) const { return px[(size_t(y) * width + x) * 4 + 3]; }
};

inline bool ReadPnm(const std::string &path, Rgba &out) {
    const std::vector<uint8_t> d = ReadBytes(path);
    size_t pos = 0;
    // Returns the next header token, skipping white space and # comments up to the end of the
    // line; it returns an empty string at the end of the data.
    auto token = [&]() {
        std::string t;
        while (pos < d.size()) {
            if (d[pos] == '#') {
                while (pos < d.size() && d[pos] != '\n')
                    ++pos;
            } else if (std::isspace(d[pos])) {
                if (!t.empty())
                    break;
                ++pos;
            } else {
                t += char(d[pos++]);
            }
        }
        return t;
    };
    const std::string magic = token();
    int channels = 0, maxval = 255;
    if (magic == "P7") {
        std::string key;
        // P7 headers are key/value pairs up to ENDHDR; keys other than the four read here, such as
        // TUPLTYPE, are skipped together with their value.
        while ((key = token()) != "ENDHDR" && !key.empty()) {
            const std::string value = token();
            if (key == "WIDTH")
                out.width = std::stoi(value);
            else if (key == "HEIGHT")
                out.height = std::stoi(value);
            else if (key == "DEPTH")
                channels = std::stoi(value);
            else if (key == "MAXVAL")
                maxval = std::stoi(value);
        }
    } else if (magic == "P4" || magic == "P5" || magic == "P6") {
        // P4 has no maximum value in its header; P5 and P6 do.
        out.width = std::stoi(token());
        out.height = std::stoi(token());
        if (magic != "P4")
            maxval = std::stoi(token());
        channels = magic == "P6" ? 3 : 1;
    } else {
        return false;
    }
    ++pos; // the single white space before the raster
    if (maxval != 255 && magic != "P4")
        return false;
    // Two channels are grey plus alpha; four are RGBA.
    out.hasAlpha = channels == 2 || channels == 4;
    // Every byte starts at 255, so pixels without alpha read as opaque.
    out.px.assign(size_t(out.width) * out.height * 4, 255);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            uint8_t *p = &out.px[(size_t(y) * out.width + x) * 4];
            if (magic == "P4") {
                // P4 rows are padded to whole bytes, with the first pixel in the top bit, and a
                // set bit means black. For width 10 a row takes 2 bytes, and x = 9 is bit 6 of the
                // second byte.
                const size_t rowBytes = (size_t(out.width) + 7) / 8;
                const size_t at = pos + size_t(y) * rowBytes + size_t(x) / 8;
                if (at >= d.size())
                    return false;
                const uint8_t v = (d[at] >> (7 - x % 8)) & 1 ? 0 : 255;
                p[0] = p[1] = p[2] = v;
                continue;
            }
            const size_t at = pos + (size_t(y) * out.width + x) * size_t(channels);
            // Short data fails the read and leaves the pixels read so far in out.
            if (at + size_t(channels) > d.size())
                return false;
            if (channels <= 2) {
                p[0] = p[1] = p[2] = d[at];
                if (channels == 2)
                    p[3] = d[at + 1];
            } else {
                p[0] = d[at], p[1] = d[at + 1], p[2] = d[at + 2];
                if (channels == 4)
                    p[3] = d[at + 3];
            }
        }
    }
    return true;
}

// Converts any picture to PAM with ImageMagick and reads it.
inline bool ReadWithImageMagick(const std::string &path, Rgba &out, const std::string &frame = "[0]") {
    // The converted file is written next to the source with an added suffix.
    const std::string pam = path + ".im.pam";
    // frame selects which frame to read, the first by default; the output is forced to sRGB with
    // 8-bit samples so that ReadPnm accepts it.
    if (!RunShell("convert-im6.q16 " + Quote(path + frame) + " -colorspace sRGB -depth 8 " +
                  Quote("pam:" + pam)))
        return false;
    return ReadPnm(pam, out);
}

inline bool ReadWithPillow(const std::string &path, Rgba &out) {
    const std::string pam = path + ".pil.pam";
    // The script converts to RGBA and writes a P7 header with depth 4, followed by the raw bytes.
    const std::string script = "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                               "im = im.convert('RGBA'); w, h = im.size; "
                               "open(sys.argv[2], 'wb').write(b'P7\\nWIDTH %d\\nHEIGHT %d\\nDEPTH 4\\nMAXVAL "
                               "255\\nTUPLTYPE RGB_ALPHA\\nENDHDR\\n' % (w, h) + im.tobytes())";
    if (!RunShell("/usr/bin/python3 -c " + Quote(script) + " " + Quote(path) + " " + Quote(pam)))
        return false;
    return ReadPnm(pam, out);
}

// Test pictures: a pattern with many colours (24/32 bits) or every palette
// index in turn (1, 4, 8 bits with a colour palette), odd sizes for padding.
inline Bitmap TestPicture(int bits, int width = 37, int height = 23) {
    Bitmap b;
    std::vector<RgbQuad> palette;
    // Palette entries spread over each channel; for 1 bit they are MakeQuad(0, 0, 255) and
    // MakeQuad(255, 67, 124).
    if (bits <= 8) {
        const int n = 1 << bits;
        for (int i = 0; i < n; ++i)
            palette.push_back(MakeQuad(uint8_t(i * 255 / (n - 1)), uint8_t((i * 67) & 0xFF),
                                       uint8_t(255 - (i * 131) % 256)));
    }
    EXPECT_EQ(CreateBitmap(b, width, height, bits, TOP_LEFT, palette.empty() ? nullptr : &palette), SUCCESS);
    for (int y = 0; y < height; ++y) {
        uint8_t *p = b.row(y);
        for (int x = 0; x < width; ++x) {
            // The sub-byte cases OR bits into place and rely on a new bitmap starting at zero. At
            // 1 bit, every pixel where (x + y) % 3 == 0 is set, top bit first; at 4 bits, even x
            // goes in the high nibble.
            switch (bits) {
            case 1: p[x / 8] |= uint8_t(((x + y) % 3 == 0) << (7 - x % 8)); break;
            case 4: p[x / 2] |= uint8_t(((x + 2 * y) % 16) << (x % 2 ? 0 : 4)); break;
            case 8: p[x] = uint8_t((x * 7 + y * 13) % 256); break;
            case 16: {
                // Three 5-bit fields are packed into the low 15 bits and stored low byte first.
                const unsigned v = ((x * 3) % 32) << 10 | ((y * 5) % 32) << 5 | ((x + y) % 32);
                p[2 * x] = uint8_t(v), p[2 * x + 1] = uint8_t(v >> 8);
                break;
            }
            default: {
                const int step = bits / 8;
                p[step * x] = uint8_t(x * 7 + y);
                p[step * x + 1] = uint8_t(y * 11 + 3);
                p[step * x + 2] = uint8_t((x * y) ^ 0x5A);
                // The fourth byte of 32-bit pixels ranges from 56 to 255.
                if (bits == 32)
                    p[step * x + 3] = uint8_t(255 - (x * 5) % 200);
            }
            }
        }
    }
    return b;
}

// Number of pixels whose colours differ by more than `tolerance` per channel.
inline int CountDifferences(const Bitmap &a, const Bitmap &b, int tolerance = 0) {
    // Returns -1 for different sizes, so a mismatch cannot pass as a count of zero.
    if (a.width != b.width || a.height != b.height)
        return -1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Color ca = GetPixelColor(a, x, y), cb = GetPixelColor(b, x, y);
            if (std::abs(ColorR(ca) - ColorR(cb)) > tolerance ||
                std::abs(ColorG(ca) - ColorG(cb)) > tolerance ||
                std::abs(ColorB(ca) - ColorB(cb)) > tolerance)
                ++n;
        }
    return n;
}

inline int CountDifferences(const Bitmap &a, const Rgba &b, int tolerance = 0) {
    if (a.width != b.width || a.height != b.height)
        return -1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            // Compares colour only; the reference's alpha is ignored here.
            const Color ca = GetPixelColor(a, x, y), cb = b.at(x, y);
            if (std::abs(ColorR(ca) - ColorR(cb)) > tolerance ||
                std::abs(ColorG(ca) - ColorG(cb)) > tolerance ||
                std::abs(ColorB(ca) - ColorB(cb)) > tolerance)
                ++n;
        }
    return n;
}

// Alpha of a 32-bit bitmap against a reference's alpha.
inline int CountAlphaDifferences(const Bitmap &a, const Rgba &b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            n += a.row(y)[4 * x + 3] != b.alpha(x, y);
    return n;
}

} // namespace codectest
