// Malformed input: truncated, zero-sized, corrupted, huge declared sizes and
// bad offsets give failure codes, never a crash, a hang or a huge allocation.
#include "CodecTestUtil.h"

#include <random>

using namespace imaging;
using namespace codectest;

namespace {

// One damaged-input case: name becomes the test's name suffix, and format and bits serve as both
// the save format and the save depth.
struct Sample {
    const char *name;
    int format;
    int bits;
};

// Each entry becomes one instance of the Damaged suite, so adding a row here adds a format and
// depth to every damage test.
const Sample kSamples[] = {
    {"bmp1", FILE_BMP, 1},       {"bmp4", FILE_BMP, 4},       {"bmp8", FILE_BMP, 8},
    {"bmp16", FILE_BMP, 16},     {"bmp24", FILE_BMP, 24},     {"png8", FILE_PNG, 8},
    {"png24", FILE_PNG, 24},     {"png32", FILE_PNG, 32},     {"jpeg", FILE_JPEG, 24},
    {"tiff1", FILE_TIFF, 1},     {"tiff8", FILE_TIFF, 8},     {"tiff24", FILE_TIFF, 24},
    {"gif4", FILE_GIF, 4},       {"gif8", FILE_GIF, 8},       {"pcx1", FILE_PCX, 1},
    {"pcx4", FILE_PCX, 4},       {"pcx8", FILE_PCX, 8},       {"pcx24", FILE_PCX, 24},
    {"tga8", FILE_TGA, 8},       {"tga16", FILE_TGA, 16},     {"tga32", FILE_TGA, 32},
    {"sun1", FILE_SUNRASTER, 1}, {"sun8", FILE_SUNRASTER, 8}, {"sun32", FILE_SUNRASTER, 32},
    {"psd8", FILE_PSD, 8},       {"psd24", FILE_PSD, 24},     {"xpm8", FILE_XPM, 8},
    {"xpm24", FILE_XPM, 24},     {"iff4", FILE_IFF, 4},       {"iff24", FILE_IFF, 24},
    {"pict8", FILE_PICT, 8},     {"pict24", FILE_PICT, 24},   {"wmf8", FILE_WMF, 8},
    {"emf24", FILE_EMF, 24},
};

class Damaged : public ::testing::TestWithParam<Sample> {};

// Every outcome is either a success with a sane picture or a negative code.
void ExpectSafe(const std::vector<uint8_t> &bytes, const std::string &what) {
    // A fresh bitmap for each call, so allocated() reflects only this load.
    Bitmap b;
    FileInfo info;
    const int rc = LoadBitmapMemory(bytes.data(), bytes.size(), b, 0, ORDER_BGR, &info);
    if (rc == SUCCESS) {
        EXPECT_TRUE(b.allocated()) << what;
        // A success must not leave a picture whose buffer is shorter or longer than its rows
        // claim.
        EXPECT_EQ(b.data.size(), size_t(b.bytesPerLine) * size_t(b.height)) << what;
    } else {
        EXPECT_LT(rc, 0) << what;
        // A failed load must not leave a half-built picture behind.
        EXPECT_FALSE(b.allocated()) << what;
    }
    FileInfo quick;
    const int irc = GetFileInfoMemory(bytes.data(), bytes.size(), quick);
    // The header-only query is held to the same rule: success or a negative code.
    EXPECT_TRUE(irc == SUCCESS || irc < 0) << what;
}

TEST_P(Damaged, TruncationsAndCorruptionsFailCleanly) {
    const Sample s = GetParam();
    std::vector<uint8_t> good;
    // A width of 19 makes rows that need padding; at 24 bits a BMP row is 57 bytes of pixels
    // padded to 60.
    ASSERT_EQ(SaveBitmapMemory(good, TestPicture(s.bits, 19, 11), s.format, s.bits, 2), SUCCESS);
    // Every truncation of the header, then coarser steps through the body up
    // to the trailer (a missing PNG end chunk or final row padding loses no pixel).
    for (size_t n = 0; n + 16 < good.size(); n += n < 200 ? 1 : 37) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        Bitmap b;
        const int rc = LoadBitmapMemory(cut.data(), cut.size(), b);
        // Every cut must fail; ExpectSafe's allowance for success does not apply here.
        EXPECT_LT(rc, 0) << s.name << " truncated to " << n;
    }
    // Random byte changes (fixed seed: the same cases every run).
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bad = good;
        // Each round makes between 1 and 4 changes, cycling with the round number.
        const int changes = 1 + round % 4;
        for (int i = 0; i < changes; ++i)
            bad[rng() % std::min<size_t>(bad.size(), round % 2 ? bad.size() : 128)] = uint8_t(rng());
        ExpectSafe(bad, std::string(s.name) + " round " + std::to_string(round));
    }
}

// The lambda names each instance after the sample, for example
// Formats/Damaged.TruncationsAndCorruptionsFailCleanly/bmp8.
INSTANTIATE_TEST_SUITE_P(Formats, Damaged, ::testing::ValuesIn(kSamples),
                         [](const auto &info) { return std::string(info.param.name); });

// Writes a little-endian BMP file header and a 40-byte info header, 54 bytes in all, which is why
// the cases use offset 54. After these come 64 filler bytes, far too few for real pixel data.
std::vector<uint8_t> BmpHeader(int32_t width, int32_t height, int bits, uint32_t compression,
                               uint32_t offset) {
    std::vector<uint8_t> f = {'B', 'M'};
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](unsigned v) { f.push_back(uint8_t(v)), f.push_back(uint8_t(v >> 8)); };
    u32(0), u32(0), u32(offset);
    // Width and height are cast to uint32_t, so a negative height is stored as its
    // two's-complement bits.
    u32(40), u32(uint32_t(width)), u32(uint32_t(height)), u16(1), u16(unsigned(bits)), u32(compression);
    // The remaining info-header fields are zero.
    u32(0), u32(0), u32(0), u32(0), u32(0);
    f.resize(f.size() + 64, 0x11);
    return f;
}

// Writes a 128-byte PCX header followed by 16 zero bytes of body. The header has one plane at 8
// bits, xmax and ymax as w-1 and h-1 at bytes 8 to 11, and w bytes per line at bytes 66 and 67.
std::vector<uint8_t> Pcx(unsigned w, unsigned h) {
    std::vector<uint8_t> f(128 + 16, 0);
    f[0] = 0x0A, f[1] = 5, f[2] = 1, f[3] = 8, f[65] = 1;
    f[8] = uint8_t((w - 1) & 0xFF), f[9] = uint8_t((w - 1) >> 8), f[10] = uint8_t((h - 1) & 0xFF),
    f[11] = uint8_t((h - 1) >> 8);
    f[66] = uint8_t(w & 0xFF), f[67] = uint8_t(w >> 8);
    return f;
}

// Copies the text without a terminating NUL.
std::vector<uint8_t> Text(const std::string &s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(Malformed, DeclaredSizesAndOffsets) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        int expected;
    };
    // Each case expects one exact code. Size cases must end in ERR_NO_MEMORY, not a bad
    // allocation. Header-only cases, such as the 118-byte BMP declaring 100 x 100 pixels, must end
    // in a corruption code.
    const Case cases[] = {
        {"empty", {}, ERR_FILE_FORMAT},
        {"bmp huge", BmpHeader(1 << 30, 1 << 30, 24, 0, 54), ERR_NO_MEMORY},
        {"bmp huge negative height", BmpHeader(100000, -2000000000, 24, 0, 54), ERR_NO_MEMORY},
        {"bmp zero width", BmpHeader(0, 10, 24, 0, 54), ERR_FILE_CORRUPT},
        {"bmp bad depth", BmpHeader(10, 10, 7, 0, 54), ERR_FILE_CORRUPT},
        {"bmp rle8 at 4 bits", BmpHeader(10, 10, 4, 1, 54), ERR_FILE_CORRUPT},
        {"bmp pixels missing", BmpHeader(100, 100, 24, 0, 54), ERR_FILE_CORRUPT},
        {"bmp offset past end", BmpHeader(4, 4, 24, 0, 0x7FFFFFFF), ERR_FILE_CORRUPT},
        {"bmp unknown compression", BmpHeader(4, 4, 24, 99, 54), ERR_FORMAT_UNSUPPORTED},
        {"pcx huge", Pcx(65535, 65535), ERR_NO_MEMORY},
        {"sun huge",
         {0x59, 0xA6, 0x6A, 0x95, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 24,
          0,    0,    0,    0,    0,    0,    0,    1,    0,    0,    0,    0,    0, 0, 0, 0},
         ERR_NO_MEMORY},
        {"sun map past end",
         {0x59, 0xA6, 0x6A, 0x95, 0, 0, 0, 4, 0, 0, 0, 4, 0,    0, 0, 8,
          0,    0,    0,    16,   0, 0, 0, 1, 0, 0, 0, 1, 0x7F, 0, 0, 0},
         ERR_FILE_CORRUPT},
        {"psd huge",
         {'8', 'B',  'P',  'S',  0,    1,    0,    0,    0,    0, 0, 0, 0,
          3,   0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0, 8, 0, 3},
         ERR_NO_MEMORY},
        {"xpm huge",
         Text("/* XPM */\nstatic char *x[] = {\n\"99999999 99999999 1 1\",\n\"a c #000000\",\n};\n"),
         ERR_NO_MEMORY},
        {"xpm colours beyond file", Text("/* XPM */\n{\"2 2 9999999 1\",\"a c #000000\",\"aa\",\"aa\"};"),
         ERR_FILE_CORRUPT},
        {"xpm unknown pixel", Text("/* XPM */\n{\"2 1 1 1\",\"a c #000000\",\"ab\"};"), ERR_FILE_CORRUPT},
        {"gif huge screen",
         {'G',  'I', 'F', '8', '9', 'a',  0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,
          0x2C, 0,   0,   0,   0,   0xFF, 0xFF, 0xFF, 0xFF, 0,    2, 0, 0x3B},
         ERR_NO_MEMORY},
        {"iff without body",
         {'F', 'O', 'R', 'M', 0, 0, 0, 0x20, 'I', 'L',  'B', 'M',
          'B', 'M', 'H', 'D', 0, 0, 0, 0x14, 0,   0x10, 0,   0x10},
         ERR_FILE_CORRUPT},
        {"dcx page past end", {0xB1, 0x68, 0xDE, 0x3A, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, ERR_FILE_CORRUPT},
        {"wmf without records",
         {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0, 96, 0, 0, 0, 0, 0,
          0,    0,    1,    0,    9, 0, 0, 3, 9, 0, 0,  0, 0,  0, 0,  0, 0, 0, 0, 0},
         ERR_FORMAT_UNSUPPORTED},
    };
    for (const Case &c : cases) {
        // A fresh bitmap per case, so no earlier picture affects the next load.
        Bitmap b;
        EXPECT_EQ(LoadBitmapMemory(c.bytes.data(), c.bytes.size(), b), c.expected) << c.what;
    }
}

TEST(Malformed, PngDeclaringAHugePicture) {
    // IHDR of 100000 x 100000 with a correct CRC, then nothing.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                                'R',  0,   1,   0x86, 0xA0, 0,    1,    0x86, 0xA0, 8, 2, 0,  0,   0};
    // This is the standard CRC-32 that PNG uses, computed over the chunk type and data, which
    // start at byte 12 after the 8-byte signature and 4-byte length.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < png.size(); ++i) {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    // The CRC is appended most significant byte first, as PNG requires.
    for (int i = 3; i >= 0; --i)
        png.push_back(uint8_t(crc >> (8 * i)));
    Bitmap b;
    // No image data follows, yet the expected code is ERR_NO_MEMORY. The size must therefore be
    // refused from IHDR alone, before the missing data is noticed.
    EXPECT_EQ(LoadBitmapMemory(png.data(), png.size(), b), ERR_NO_MEMORY);
}

} // namespace
