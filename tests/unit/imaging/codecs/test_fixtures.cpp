// Files made by independent writers (netpbm, ImageMagick, Pillow ...) are read
// with the right size, depth and pixels. The fixtures are made at test time
// from small PNM sources written here; a test skips when its tool is missing.
#include "CodecTestUtil.h"

using namespace imaging;
using namespace codectest;

namespace {

// Writes the PNM sources the fixtures are made from: src.ppm (many colours),
// few.ppm (12 colours), grey.pgm, rgba.pam (with alpha).
void WriteSources() {
    // Every source is 37 by 23, which is the default width and height in Fixture that each output
    // made from them is checked against.
    const int w = 37, h = 23;
    // Binary PPM (P6) and PGM (P5) with a maxval of 255, and a four-channel PAM; few starts as a
    // copy of the PPM header because both pictures have the same size.
    std::string ppm = "P6\n37 23\n255\n", few = ppm, grey = "P5\n37 23\n255\n",
                pam = "P7\nWIDTH 37\nHEIGHT 23\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    // Pixels are appended top row first, left to right, which is the order PNM stores them in, so
    // the strings need no reordering.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each channel keeps only the low eight bits of its formula. For example, x = 36 and y
            // = 22 give r = 274, stored as 18, and g = 245.
            const char r = char(x * 7 + y), g = char(y * 11 + 3), b = char((x * y) ^ 0x5A);
            ppm += {r, g, b};
            // k picks one of 12 colours in blocks 4 pixels wide and 3 tall, so few.ppm fits a
            // 4-bit palette. For example, x = 8 and y = 6 give k = 4, which is the colour (80,
            // 175, 132).
            const int k = (x / 4 + y / 3) % 12;
            few += {char(k * 20), char(255 - k * 20), char((k * 97) % 256)};
            // Grey uses the same formula as bw.pbm's pattern further down, so thresholding
            // grey.pgm at the middle gives pixels that line up with bw.pbm.
            grey += char((x * 7 + y * 3) % 256);
            // Alpha ramps from left to right: x = 0 gives 0, x = 18 gives 127 and x = 36 gives
            // 255.
            pam += {r, g, b, char(x * 255 / (w - 1))};
        }
    // The sources go into the scratch folder, where the fixture commands reach them through {dir}.
    WriteBytes(Scratch("src.ppm"), std::vector<uint8_t>(ppm.begin(), ppm.end()));
    WriteBytes(Scratch("few.ppm"), std::vector<uint8_t>(few.begin(), few.end()));
    WriteBytes(Scratch("grey.pgm"), std::vector<uint8_t>(grey.begin(), grey.end()));
    WriteBytes(Scratch("rgba.pam"), std::vector<uint8_t>(pam.begin(), pam.end()));
    // Black and white: bw.pbm (a pattern), frame.pbm (black border, so that
    // cropping writers keep the size), wide.pbm (a fax page width).
    auto pbm = [](int pw, int ph, auto black) {
        // A raw PBM header has no maxval; the pixel bits follow right after the newline.
        std::string out = "P4\n" + std::to_string(pw) + " " + std::to_string(ph) + "\n";
        // Each row is packed eight pixels per byte, the most significant bit first, with 1 meaning
        // black. A row always ends on a whole byte: pw = 37 gives 5 bytes a row, the last byte
        // holding 5 pixels and three zero bits.
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; x += 8) {
                int byte = 0;
                for (int k = 0; k < 8; ++k)
                    byte |= (x + k < pw && black(x + k, y)) << (7 - k);
                // The cast keeps the low eight bits of the packed value, which can reach 255.
                out += char(byte);
            }
        return std::vector<uint8_t>(out.begin(), out.end());
    };
    // A pixel is black exactly where grey.pgm holds a value below 128.
    WriteBytes(Scratch("bw.pbm"), pbm(w, h, [](int x, int y) { return (x * 7 + y * 3) % 256 < 128; }));
    // The lambda captures w and h by reference so that the border test uses the same size as the
    // other sources.
    WriteBytes(Scratch("frame.pbm"), pbm(w, h, [&](int x, int y) {
                   return x == 0 || y == 0 || x == w - 1 || y == h - 1 || (x / 3 + y / 2) % 3 == 0;
               }));
    // 1728 is a multiple of 8, so every row is 216 whole bytes with no padding bits.
    WriteBytes(Scratch("wide.pbm"), pbm(1728, 23, [](int x, int y) { return (x / 40 + y / 5) % 3 == 0; }));
}

// One writer's command and how its output is judged: the format and size expected, the depth
// loaded, and where the reference pixels come from. The reference comes from the reference command
// if one is set, otherwise from the PNM source, otherwise from ImageMagick's reading.
struct Fixture {
    const char *name;    // output file name
    const char *tool;    // must be present
    const char *command; // {dir} is the scratch folder
    int format;
    int bits;           // depth we load
    const char *source; // the PNM it was made from ("" = compare with ImageMagick instead)
    bool alpha;         // compare alpha too
    // A command writing the reference {out} from {in} with another reader
    // (instead of `source` or ImageMagick).
    const char *reference = "";
    // When this is above zero, the pixels are compared by mean difference; exact comparison and
    // the alpha check are skipped.
    double mean = 0; // lossy: the mean difference allowed per channel
    // Only the MacPaint and raw fax entries override the 37 by 23 of WriteSources.
    int width = 37, height = 23;
};

// Entries become the test parameters in this order. Fields after alpha may be left out and take
// their defaults. Only the named tool is checked with HasTool, even where a command pipes through
// other programs or writes intermediate files into the scratch folder.
const Fixture kFixtures[] = {
    // BMP
    {"p24.bmp", "ppmtobmp", "ppmtobmp -bpp 24 {dir}/src.ppm > {dir}/p24.bmp", FILE_BMP, 24, "src.ppm", false},
    {"p8.bmp", "ppmtobmp", "ppmtobmp -bpp 8 {dir}/few.ppm > {dir}/p8.bmp", FILE_BMP, 8, "few.ppm", false},
    {"p4.bmp", "ppmtobmp", "ppmtobmp -bpp 4 {dir}/few.ppm > {dir}/p4.bmp", FILE_BMP, 4, "few.ppm", false},
    {"p1.bmp", "ppmtobmp", "pgmtopbm -threshold {dir}/grey.pgm | ppmtobmp -bpp 1 > {dir}/p1.bmp", FILE_BMP, 1,
     "", false},
    {"os2.bmp", "ppmtobmp", "ppmtobmp -os2 -bpp 8 {dir}/few.ppm > {dir}/os2.bmp", FILE_BMP, 8, "few.ppm",
     false},
    {"rle8.bmp", "convert-im6.q16",
     "convert-im6.q16 {dir}/few.ppm -type Palette -compress RLE bmp3:{dir}/rle8.bmp", FILE_BMP, 8, "few.ppm",
     false},
    {"rgb565.bmp", "convert-im6.q16",
     "convert-im6.q16 {dir}/src.ppm -define bmp:subtype=RGB565 bmp:{dir}/rgb565.bmp", FILE_BMP, 24, "",
     false},
    {"argb.bmp", "convert-im6.q16", "convert-im6.q16 {dir}/rgba.pam bmp:{dir}/argb.bmp", FILE_BMP, 32,
     "rgba.pam", true},
    {"pil.bmp", "/usr/bin/python3",
     "/usr/bin/python3 -c \"from PIL import Image; Image.open('{dir}/src.ppm').save('{dir}/pil.bmp')\"",
     FILE_BMP, 24, "src.ppm", false},
    // PNG
    {"p24.png", "pnmtopng", "pnmtopng {dir}/src.ppm > {dir}/p24.png", FILE_PNG, 24, "src.ppm", false},
    {"g8.png", "pnmtopng", "pnmtopng {dir}/grey.pgm > {dir}/g8.png", FILE_PNG, 8, "grey.pgm", false},
    {"few.png", "pnmtopng", "pnmtopng {dir}/few.ppm > {dir}/few.png", FILE_PNG, 4, "few.ppm", false},
    {"rgba.png", "convert-im6.q16", "convert-im6.q16 {dir}/rgba.pam png32:{dir}/rgba.png", FILE_PNG, 32,
     "rgba.pam", true},
    {"rgb48.png", "convert-im6.q16", "convert-im6.q16 {dir}/src.ppm -depth 16 png48:{dir}/rgb48.png",
     FILE_PNG, 24, "src.ppm", false},
    {"rgba64.png", "convert-im6.q16", "convert-im6.q16 {dir}/rgba.pam -depth 16 png64:{dir}/rgba64.png",
     FILE_PNG, 32, "rgba.pam", true},
    {"g2.png", "convert-im6.q16", "convert-im6.q16 {dir}/grey.pgm -depth 2 -type Grayscale png:{dir}/g2.png",
     FILE_PNG, 4, "", false},
    {"g1.png", "convert-im6.q16",
     "convert-im6.q16 {dir}/grey.pgm -threshold 50% -type Bilevel png:{dir}/g1.png", FILE_PNG, 1, "", false},
    {"g16.png", "convert-im6.q16", "convert-im6.q16 {dir}/grey.pgm -depth 16 png:{dir}/g16.png", FILE_PNG, 8,
     "grey.pgm", false},
    {"interlaced.png", "convert-im6.q16",
     "convert-im6.q16 {dir}/src.ppm -interlace PNG png24:{dir}/interlaced.png", FILE_PNG, 24, "src.ppm",
     false},
    {"pal-trns.png", "/usr/bin/python3",
     "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('{dir}/few.ppm').convert('P'); "
     "im.info['transparency'] = 0; im.save('{dir}/pal-trns.png', transparency=0)\"",
     FILE_PNG, 8, "", false},
    {"pal-alpha.png", "/usr/bin/python3",
     "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('{dir}/few.ppm').convert('P'); "
     "im.save('{dir}/pal-alpha.png', transparency=bytes(range(0, 240, 20)))\"",
     FILE_PNG, 32, "", false},
    // TIFF: compressions, layouts and depths of libtiff's own tools and ImageMagick
    {"base.tif", "pnmtotiff", "pnmtotiff {dir}/src.ppm > {dir}/base.tif", FILE_TIFF, 24, "src.ppm", false},
    {"lzw.tif", "tiffcp",
     "pnmtotiff {dir}/src.ppm > {dir}/lzw-in.tif && tiffcp -c lzw:2 {dir}/lzw-in.tif {dir}/lzw.tif",
     FILE_TIFF, 24, "src.ppm", false},
    {"zip.tif", "tiffcp",
     "pnmtotiff {dir}/src.ppm > {dir}/zip-in.tif && tiffcp -c zip {dir}/zip-in.tif {dir}/zip.tif", FILE_TIFF,
     24, "src.ppm", false},
    {"packbits.tif", "tiffcp",
     "pnmtotiff {dir}/src.ppm > {dir}/packbits-in.tif && tiffcp -c packbits {dir}/packbits-in.tif "
     "{dir}/packbits.tif",
     FILE_TIFF, 24, "src.ppm", false},
    {"tiled.tif", "tiffcp",
     "pnmtotiff {dir}/src.ppm > {dir}/tiled-in.tif && tiffcp -t -w 16 -l 16 {dir}/tiled-in.tif "
     "{dir}/tiled.tif",
     FILE_TIFF, 24, "src.ppm", false},
    {"planar.tif", "tiffcp",
     "pnmtotiff {dir}/src.ppm > {dir}/planar-in.tif && tiffcp -p separate {dir}/planar-in.tif "
     "{dir}/planar.tif",
     FILE_TIFF, 24, "src.ppm", false},
    {"jpeg.tif", "tiffcp",
     "pnmtotiff {dir}/src.ppm > {dir}/jpeg-in.tif && tiffcp -c jpeg:r:95 {dir}/jpeg-in.tif {dir}/jpeg.tif",
     FILE_TIFF, 24, "", false},
    {"grey.tif", "pnmtotiff", "pnmtotiff {dir}/grey.pgm > {dir}/grey.tif", FILE_TIFF, 8, "grey.pgm", false},
    {"g4.tif", "tiffcp",
     "pgmtopbm -threshold {dir}/grey.pgm | pnmtotiff > {dir}/bw.tif && tiffcp -c g4 {dir}/bw.tif "
     "{dir}/g4.tif",
     FILE_TIFF, 1, "", false},
    {"g3.tif", "tiffcp",
     "pgmtopbm -threshold {dir}/grey.pgm | pnmtotiff > {dir}/bw3.tif && tiffcp -c g3:2d {dir}/bw3.tif "
     "{dir}/g3.tif",
     FILE_TIFF, 1, "", false},
    {"palette.tif", "convert-im6.q16", "convert-im6.q16 {dir}/few.ppm -type Palette tiff:{dir}/palette.tif",
     FILE_TIFF, 4, "few.ppm", false},
    {"rgb16.tif", "convert-im6.q16", "convert-im6.q16 {dir}/src.ppm -depth 16 tiff:{dir}/rgb16.tif",
     FILE_TIFF, 24, "src.ppm", false},
    {"rgba.tif", "convert-im6.q16", "convert-im6.q16 {dir}/rgba.pam -alpha on tiff:{dir}/rgba.tif", FILE_TIFF,
     32, "rgba.pam", true},
    {"cmyk.tif", "convert-im6.q16", "convert-im6.q16 {dir}/src.ppm -colorspace CMYK tiff:{dir}/cmyk.tif",
     FILE_TIFF, 24, "", false},
    {"pil.tif", "/usr/bin/python3",
     "/usr/bin/python3 -c \"from PIL import Image; Image.open('{dir}/src.ppm').save('{dir}/pil.tif', "
     "compression='tiff_adobe_deflate')\"",
     FILE_TIFF, 24, "src.ppm", false},
    // GIF
    {"im.gif", "convert-im6.q16", "convert-im6.q16 {dir}/few.ppm gif:{dir}/im.gif", FILE_GIF, 4, "few.ppm",
     false},
    {"interlaced.gif", "convert-im6.q16",
     "convert-im6.q16 {dir}/few.ppm -interlace GIF gif:{dir}/interlaced.gif", FILE_GIF, 4, "few.ppm", false},
    {"many.gif", "convert-im6.q16", "convert-im6.q16 {dir}/src.ppm gif:{dir}/many.gif", FILE_GIF, 8, "",
     false},
    {"pbm.gif", "ppmtogif", "ppmtogif {dir}/few.ppm > {dir}/pbm.gif", FILE_GIF, 4, "few.ppm", false},
    {"pil.gif", "/usr/bin/python3",
     "/usr/bin/python3 -c \"from PIL import Image; Image.open('{dir}/few.ppm').save('{dir}/pil.gif')\"",
     FILE_GIF, 4, "few.ppm", false},
    // PCX and DCX
    {"pbm.pcx", "ppmtopcx", "ppmtopcx {dir}/src.ppm > {dir}/pbm.pcx", FILE_PCX, 24, "src.ppm", false},
    {"pbm8.pcx", "ppmtopcx", "ppmtopcx -8bit {dir}/few.ppm > {dir}/pbm8.pcx", FILE_PCX, 8, "few.ppm", false},
    {"pbm4.pcx", "ppmtopcx", "ppmtopcx {dir}/few.ppm > {dir}/pbm4.pcx", FILE_PCX, 4, "few.ppm", false},
    {"pbm1.pcx", "ppmtopcx", "ppmtopcx {dir}/bw.pbm > {dir}/pbm1.pcx", FILE_PCX, 1, "bw.pbm", false},
    {"im.pcx", "convert-im6.q16", "convert-im6.q16 {dir}/few.ppm pcx:{dir}/im.pcx", FILE_PCX, 24, "few.ppm",
     false},
    {"pil.pcx", "/usr/bin/python3",
     "/usr/bin/python3 -c \"from PIL import Image; Image.open('{dir}/src.ppm').save('{dir}/pil.pcx')\"",
     FILE_PCX, 24, "src.ppm", false},
    {"im.dcx", "convert-im6.q16", "convert-im6.q16 {dir}/src.ppm {dir}/few.ppm dcx:{dir}/im.dcx", FILE_DCX,
     24, "src.ppm", false},
    // TGA
    {"plain.tga", "ppmtotga", "ppmtotga -rgb -norle {dir}/src.ppm > {dir}/plain.tga", FILE_TGA, 24, "src.ppm",
     false},
    {"rle.tga", "ppmtotga", "ppmtotga -rgb {dir}/src.ppm > {dir}/rle.tga", FILE_TGA, 24, "src.ppm", false},
    {"cmap.tga", "ppmtotga", "ppmtotga -cmap {dir}/few.ppm > {dir}/cmap.tga", FILE_TGA, 8, "few.ppm", false},
    {"grey.tga", "ppmtotga", "ppmtotga -mono {dir}/grey.pgm > {dir}/grey.tga", FILE_TGA, 8, "grey.pgm",
     false},
    {"pil.tga", "/usr/bin/python3",
     "convert-im6.q16 {dir}/rgba.pam {dir}/rgba.png && /usr/bin/python3 -c \"from PIL import Image; "
     "Image.open('{dir}/rgba.png').save('{dir}/pil.tga', compression='tga_rle')\"",
     FILE_TGA, 32, "rgba.pam", true},
    // Sun raster
    {"std.ras", "pnmtorast", "pnmtorast -standard {dir}/src.ppm > {dir}/std.ras", FILE_SUNRASTER, 24,
     "src.ppm", false},
    {"rle.ras", "pnmtorast", "pnmtorast -rle {dir}/few.ppm > {dir}/rle.ras", FILE_SUNRASTER, 8, "few.ppm",
     false},
    // (this pnmtorast loses pixels at the right of run-coded one-bit rows: compared with rasttopnm)
    {"bw.ras", "pnmtorast", "pnmtorast {dir}/bw.pbm > {dir}/bw.ras", FILE_SUNRASTER, 1, "", false,
     "rasttopnm {in} > {out}"},
    {"im.ras", "convert-im6.q16", "convert-im6.q16 {dir}/src.ppm sun:{dir}/im.ras", FILE_SUNRASTER, 24,
     "src.ppm", false},
    // PSD (this ImageMagick writes RLE-coded RGB and grey documents)
    {"rgb.psd", "convert-im6.q16", "convert-im6.q16 {dir}/src.ppm psd:{dir}/rgb.psd", FILE_PSD, 24, "src.ppm",
     false},
    {"grey.psd", "convert-im6.q16", "convert-im6.q16 {dir}/grey.pgm psd:{dir}/grey.psd", FILE_PSD, 8,
     "grey.pgm", false},
    {"raw.psd", "convert-im6.q16", "convert-im6.q16 {dir}/src.ppm -compress none psd:{dir}/raw.psd", FILE_PSD,
     24, "src.ppm", false},
    {"rgba.psd", "convert-im6.q16", "convert-im6.q16 {dir}/rgba.pam psd:{dir}/rgba.psd", FILE_PSD, 32,
     "rgba.pam", true},
    // XPM
    {"pbm.xpm", "ppmtoxpm", "ppmtoxpm {dir}/few.ppm > {dir}/pbm.xpm", FILE_XPM, 8, "few.ppm", false},
    {"im.xpm", "convert-im6.q16", "convert-im6.q16 {dir}/few.ppm xpm:{dir}/im.xpm", FILE_XPM, 8, "few.ppm",
     false},
    // IFF ILBM
    {"planes.iff", "ppmtoilbm", "ppmtoilbm {dir}/few.ppm > {dir}/planes.iff", FILE_IFF, 4, "few.ppm", false},
    {"deep.iff", "ppmtoilbm", "ppmtoilbm -24if {dir}/src.ppm > {dir}/deep.iff", FILE_IFF, 24, "src.ppm",
     false},
    {"packed.iff", "ppmtoilbm", "ppmtoilbm -compress {dir}/few.ppm > {dir}/packed.iff", FILE_IFF, 4,
     "few.ppm", false},
    // PICT
    {"pbm.pict", "ppmtopict", "ppmtopict {dir}/few.ppm > {dir}/pbm.pict", FILE_PICT, 8, "few.ppm", false},
    {"im.pict", "convert-im6.q16", "convert-im6.q16 {dir}/src.ppm pict:{dir}/im.pict", FILE_PICT, 24,
     "src.ppm", false},
    // CALS, GEM IMG, MacPaint, MSP, EPSI, raw group 3 fax
    {"im.cal", "convert-im6.q16", "convert-im6.q16 {dir}/bw.pbm cals:{dir}/im.cal", FILE_CALS, 1, "bw.pbm",
     false},
    {"pbm.img", "pbmtogem", "pbmtogem {dir}/bw.pbm > {dir}/pbm.img", FILE_GEM, 1, "bw.pbm", false},
    {"pbm.mac", "pbmtomacp", "pbmtomacp {dir}/bw.pbm > {dir}/pbm.mac", FILE_MACPAINT, 1, "", false,
     "macptopbm {in} > {out}", 0, 576, 720},
    {"pil.msp", "/usr/bin/python3",
     "/usr/bin/python3 -c \"from PIL import Image; Image.open('{dir}/bw.pbm').save('{dir}/pil.msp')\"",
     FILE_MSP, 1, "bw.pbm", false},
    {"pbm.eps", "pbmtoepsi", "pbmtoepsi {dir}/frame.pbm > {dir}/pbm.eps", FILE_EPS, 1, "frame.pbm", false},
    {"pbm.g3", "pbmtog3", "pbmtog3 {dir}/wide.pbm > {dir}/pbm.g3", FILE_WINFAX, 1, "wide.pbm", false, "", 0,
     1728},
    // Phone photo formats (lossy ones against ImageMagick's reading)
    {"im.heic", "convert-im6.q16", "convert-im6.q16 {dir}/src.ppm -quality 95 {dir}/im.heic", FILE_HEIF, 24,
     "", false, "", 1.0},
    {"im.avif", "convert-im6.q16", "convert-im6.q16 {dir}/src.ppm -quality 95 {dir}/im.avif", FILE_AVIF, 24,
     "", false, "", 1.0},
    {"ff.avif", "ffmpeg",
     "ffmpeg -v error -y -i {dir}/src.ppm -c:v libaom-av1 -still-picture 1 {dir}/ff.avif", FILE_AVIF, 24,
     "src.ppm", false, "", 6.0},
    {"pil.webp", "/usr/bin/python3",
     "/usr/bin/python3 -c \"from PIL import Image; Image.open('{dir}/src.ppm').save('{dir}/pil.webp', "
     "lossless=True)\"",
     FILE_WEBP, 24, "src.ppm", false},
    {"lossy.webp", "/usr/bin/python3",
     "convert-im6.q16 {dir}/rgba.pam {dir}/rgba.png && /usr/bin/python3 -c \"from PIL import Image; "
     "Image.open('{dir}/rgba.png').save('{dir}/lossy.webp', quality=90)\"",
     FILE_WEBP, 32, "", false, "", 1.0},
};

// Replaces every {dir} with the scratch folder. The path is inserted as it is, without quoting.
std::string Expand(std::string s) {
    const std::string dir = ScratchDir();
    // Each search starts again at the beginning of the string, and 5 is the length of "{dir}".
    for (size_t at; (at = s.find("{dir}")) != std::string::npos;)
        s.replace(at, 5, dir);
    return s;
}

// Parameterised over kFixtures. The sources are written once for the whole suite, before the first
// parameter runs.
class Fixtures : public ::testing::TestWithParam<Fixture> {
protected:
    static void SetUpTestSuite() { WriteSources(); }
};

// Makes the fixture with its writer, loads it, checks format, size and depth from both LoadBitmap
// and GetFileInfo, then compares the pixels with the chosen reference.
TEST_P(Fixtures, ReadWithRightSizeDepthAndPixels) {
    const Fixture f = GetParam();
    if (!HasTool(f.tool)) {
        GTEST_SKIP() << f.tool << " missing";
    }
    const std::string path = Scratch(f.name);
    // Removing the output first means a file left by an earlier run cannot stand in for one the
    // command failed to write.
    std::filesystem::remove(path);
    ASSERT_TRUE(RunShell(Expand(f.command))) << Expand(f.command);
    Bitmap b;
    FileInfo info;
    // The FileInfo filled in by the load is what the expected format is checked against.
    ASSERT_EQ(LoadBitmap(path, b, 0, ORDER_BGR, &info), SUCCESS);
    EXPECT_EQ(info.format, f.format);
    EXPECT_EQ(b.width, f.width);
    EXPECT_EQ(b.height, f.height);
    EXPECT_EQ(b.bitsPerPixel, f.bits);
    // GetFileInfo is asked separately, and its size must agree with what the full decode produced.
    FileInfo quick;
    ASSERT_EQ(GetFileInfo(path, quick), SUCCESS);
    EXPECT_EQ(quick.width, f.width);
    EXPECT_EQ(quick.height, f.height);
    Rgba reference;
    // The reference command reads the fixture with another program, for writers whose output
    // differs from the PNM source they were given.
    if (*f.reference) {
        std::string command = f.reference;
        // Both paths are quoted before they go into the shell command.
        command.replace(command.find("{in}"), 4, Quote(path));
        command.replace(command.find("{out}"), 5, Quote(path + ".ref.pnm"));
        ASSERT_TRUE(RunShell(command)) << command;
        ASSERT_TRUE(ReadPnm(path + ".ref.pnm", reference));
    } else if (*f.source) {
        ASSERT_TRUE(ReadPnm(Scratch(f.source), reference));
    } else {
        if (!HasTool("convert-im6.q16")) {
            GTEST_SKIP() << "ImageMagick missing";
        }
        ASSERT_TRUE(ReadWithImageMagick(path, reference));
    }
    // For lossy formats, this is the mean absolute difference per channel. A 37 by 23 picture has
    // 851 pixels, or 2553 channel values, so a summed difference of 2553 gives exactly 1.0, which
    // fails a limit of 1.0 because the comparison is strict.
    if (f.mean > 0) {
        ASSERT_EQ(reference.width, b.width);
        double sum = 0;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                const Color c = GetPixelColor(b, x, y), o = reference.at(x, y);
                sum += std::abs(ColorR(c) - ColorR(o)) + std::abs(ColorG(c) - ColorG(o)) +
                       std::abs(ColorB(c) - ColorB(o));
            }
        EXPECT_LT(sum / (3.0 * b.width * b.height), f.mean);
        // Lossy fixtures stop here; neither the exact pixel check nor the alpha check runs for
        // them.
        return;
    }
    EXPECT_EQ(CountDifferences(b, reference), 0);
    // Alpha is compared only when flagged, since only rgba.pam among the sources carries alpha.
    if (f.alpha) {
        EXPECT_EQ(CountAlphaDifferences(b, reference), 0);
    }
}

// Parameter names in gtest may hold only letters, digits and underscores, so every other character
// becomes '_'; for example, "p24.bmp" becomes "p24_bmp".
std::string FixtureName(const ::testing::TestParamInfo<Fixture> &info) {
    std::string n = info.param.name;
    for (char &c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

// Creates one test per kFixtures entry under the prefix Writers.
INSTANTIATE_TEST_SUITE_P(Writers, Fixtures, ::testing::ValuesIn(kFixtures), FixtureName);

// RLE4 and RLE8 with every escape (end of line, delta, absolute runs with
// padding, end of picture), assembled from the format description.
TEST(BmpRle, EscapesDecode) {
    // Builds a BMP file around the given pixel bytes: a 14-byte file header, a 40-byte info
    // header, a 16-entry palette, then the data. The data offset is 14 + 40 + 64 = 118, so the 20
    // RLE8 bytes make a file of 138 bytes.
    auto file = [](int bits, const std::vector<uint8_t> &pixels) {
        std::vector<uint8_t> f = {'B', 'M'};
        const uint32_t palette = 16 * 4, offset = 14 + 40 + palette, size = offset + uint32_t(pixels.size());
        // Writes a value as four bytes, lowest first, as BMP stores its integers.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                f.push_back(uint8_t(v >> (8 * i)));
        };
        auto u16 = [&](unsigned v) { f.push_back(uint8_t(v)), f.push_back(uint8_t(v >> 8)); };
        // The file header: total size, two reserved 16-bit fields written as one zero, then the
        // offset of the pixel data.
        u32(size), u32(0), u32(offset);
        // The info header: its size, width 8, height 3 (positive, so rows are stored bottom
        // first), one plane, the depth, compression 1 for RLE8 or 2 for RLE4, and the size of the
        // coded data.
        u32(40), u32(8), u32(3), u16(1), u16(unsigned(bits)), u32(bits == 8 ? 1 : 2),
            u32(uint32_t(pixels.size()));
        // Resolution in pixels per metre both ways, 16 palette colours used, and 0 important
        // colours.
        u32(2835), u32(2835), u32(16), u32(0);
        // Palette entries are stored as blue, green, red and a reserved byte. Entry i therefore
        // has blue i * 16, green i and red 255 - i, so every index maps to a distinct colour.
        for (int i = 0; i < 16; ++i)
            f.push_back(uint8_t(i * 16)), f.push_back(uint8_t(i)), f.push_back(uint8_t(255 - i)),
                f.push_back(0);
        f.insert(f.end(), pixels.begin(), pixels.end());
        return f;
    };
    // Bottom row: run of 3 x 5, absolute 1 2 3 (padded), end of line.
    // Middle row: delta (2, 0) then run of 2 x 7, end of line. Top row: end of picture at once.
    const std::vector<uint8_t> rle8 = {3, 5, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 0, 2, 7, 0, 0, 0, 1};
    Bitmap b;
    const std::vector<uint8_t> f8 = file(8, rle8);
    ASSERT_EQ(LoadBitmapMemory(f8.data(), f8.size(), b), SUCCESS);
    ASSERT_EQ(b.bitsPerPixel, 8);
    // Pixels skipped by the delta, the rest of a line ended early and the never-written top row
    // all read as index 0.
    const std::vector<int> bottom = {5, 5, 5, 1, 2, 3, 0, 0}, middle = {0, 0, 7, 7, 0, 0, 0, 0};
    for (int x = 0; x < 8; ++x) {
        // The first row in the file is the bottom row and lands in b.row(2), so Bitmap rows run
        // from top to bottom.
        EXPECT_EQ(b.row(2)[x], bottom[size_t(x)]) << x;
        EXPECT_EQ(b.row(1)[x], middle[size_t(x)]) << x;
        EXPECT_EQ(b.row(0)[x], 0) << x;
    }
    // RLE4: run of 5 alternating 1/2, absolute 3 4 5 (2 bytes + pad), end of picture.
    const std::vector<uint8_t> rle4 = {5, 0x12, 0, 3, 0x34, 0x50, 0, 1};
    const std::vector<uint8_t> f4 = file(4, rle4);
    ASSERT_EQ(LoadBitmapMemory(f4.data(), f4.size(), b), SUCCESS);
    ASSERT_EQ(b.bitsPerPixel, 4);
    // A run of 5 with the byte 0x12 alternates between its high nibble 1 and its low nibble 2,
    // giving 1 2 1 2 1; the absolute run then gives 3 4 5.
    const std::vector<unsigned> row4 = {1, 2, 1, 2, 1, 3, 4, 5};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ((b.row(2)[x / 2] >> (x % 2 ? 0 : 4)) & 15, row4[size_t(x)]) << x;
    // Pixel (5, 2) has index 3, and palette entry 3 holds red 252, green 3 and blue 48.
    EXPECT_EQ(GetPixelColor(b, 5, 2), MakeColor(255 - 3, 3, 3 * 16));
}

} // namespace
