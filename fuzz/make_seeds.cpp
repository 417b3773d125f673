// Writes a seed corpus for the fuzz targets: a small picture in every format
// we write, at each depth the format takes, plus hand-made files of the
// formats we only read (IOCA, WPG, MSP 2, GEM, MacPaint, EPSI).
//   fuzz_seeds <folder>   (makes <folder>/<target>/...)
#include "imaging/codecs/CodecInternal.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace imaging;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path &dir, const std::string &name, const std::vector<uint8_t> &bytes) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

Bitmap Picture(int bits) {
    Bitmap b;
    CreateBitmap(b, 13, 7, bits);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            PutPixelColor(b, x, y, MakeColor(uint8_t(x * 19), uint8_t(y * 37), uint8_t((x ^ y) * 11)));
    return b;
}

void Be16(std::vector<uint8_t> &b, unsigned v) {
    b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v));
}
void Le16(std::vector<uint8_t> &b, unsigned v) {
    b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    struct Target {
        const char *name;
        int format;
    } targets[] = {{"bmp", FILE_BMP}, {"pcx", FILE_PCX}, {"tga", FILE_TGA},  {"sun", FILE_SUNRASTER},
                   {"psd", FILE_PSD}, {"xpm", FILE_XPM}, {"iff", FILE_IFF},  {"pict", FILE_PICT},
                   {"wmf", FILE_WMF}, {"emf", FILE_EMF}, {"any", FILE_JPEG}, {"any", FILE_PNG},
                   {"any", FILE_GIF}, {"any", FILE_TIFF}};
    for (const Target &t : targets)
        for (int bits : {1, 4, 8, 16, 24, 32}) {
            std::vector<uint8_t> bytes;
            if (SaveBitmapMemory(bytes, Picture(bits), t.format, bits, 50) == SUCCESS)
                Write(root / t.name, std::to_string(t.format) + "-" + std::to_string(bits), bytes);
        }
    // A PCX page in a DCX container.
    std::vector<uint8_t> pcx;
    SaveBitmapMemory(pcx, Picture(8), FILE_PCX, 8, 2);
    std::vector<uint8_t> dcx = {0xB1, 0x68, 0xDE, 0x3A, 12, 0, 0, 0, 0, 0, 0, 0};
    dcx.insert(dcx.end(), pcx.begin(), pcx.end());
    Write(root / "dcx", "page", dcx);
    // IOCA: an uncompressed 16 x 2 segment.
    std::vector<uint8_t> ioca = {0x70, 0x00, 0x91, 0x01, 0xFF, 0x94, 0x09, 0x00};
    Be16(ioca, 2000), Be16(ioca, 2000), Be16(ioca, 16), Be16(ioca, 2);
    ioca.insert(ioca.end(), {0x95, 0x02, 0x03, 0x01, 0x96, 0x01, 0x01, 0xFE, 0x92, 0x00, 0x04, 0xF0, 0x0F,
                             0xAA, 0x55, 0x93, 0x00, 0x71, 0x00});
    Write(root / "ioca", "plain", ioca);
    // WPG: a colour map and a 4-bit bitmap with each kind of run.
    std::vector<uint8_t> wpg = {0xFF, 'W',  'P', 'C', 16, 0, 0, 0,   1, 0x16, 1, 0, 0,   0,    0,
                                0,    0x0E, 10,  0,   0,  2, 0, 255, 0, 0,    0, 0, 255, 0x0B, 18};
    Le16(wpg, 6), Le16(wpg, 3), Le16(wpg, 4), Le16(wpg, 75), Le16(wpg, 75);
    wpg.insert(wpg.end(), {0x83, 0x10, 0x03, 0x01, 0x10, 0x01, 0x00, 0x01, 0x10, 0x00});
    Write(root / "wpg", "bitmap", wpg);
    // MSP 2: 16 x 2, one run row and one literal row.
    std::vector<uint8_t> msp = {'L', 'i', 'n', 'S', 16, 0, 2, 0};
    msp.resize(32, 0);
    Le16(msp, 3), Le16(msp, 3);
    msp.insert(msp.end(), {0x00, 0x02, 0xF0, 0x02, 0x12, 0x34});
    Write(root / "msp", "v2", msp);
    // GEM IMG: 16 x 2, one plane: a solid run, a pattern run, a literal.
    std::vector<uint8_t> gem;
    for (unsigned v : {1u, 8u, 1u, 2u, 85u, 85u, 16u, 2u})
        Be16(gem, v);
    gem.insert(gem.end(), {0x81, 0x00, 0x01, 0x55, 0x55, 0x80, 0x02, 0x12, 0x34});
    Write(root / "gem", "small", gem);
    // MacPaint: header and 720 rows of 72 white bytes.
    std::vector<uint8_t> mac(512, 0);
    for (int y = 0; y < 720; ++y)
        mac.insert(mac.end(), {0xB9, 0x00});
    Write(root / "macpaint", "white", mac);
    // EPSI preview.
    const std::string eps =
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 8 2\n%%BeginPreview: 8 2 1 2\n% F0\n% 0F\n"
        "%%EndPreview\nshowpage\n";
    Write(root / "eps", "epsi", std::vector<uint8_t>(eps.begin(), eps.end()));
    std::printf("seeds written to %s\n", root.c_str());
    return 0;
}
