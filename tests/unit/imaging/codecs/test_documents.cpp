// Files no tool here writes, built from the format descriptions: IOCA segments
// (bare and inside MO:DCA), WordPerfect bitmaps, MSP version 2, IFF
// containers with HAM and half-brite pictures, binary EPS with a TIFF preview,
// metafiles with drawing records, a camera DNG. Where an independent reader
// exists (ImageMagick for WPG and PhotoCD, libwmf for WMF) it reads the same
// file.
#include "CodecTestUtil.h"

#include <cstring>
#include <functional>

using namespace imaging;
using namespace codectest;

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first: Put16le(b, 0x1234) appends 34 12.
void Put16le(Bytes &b, unsigned v) {
    b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8));
}
// The low 16 bits go first, so the whole 32-bit value comes out little-endian.
void Put32le(Bytes &b, uint32_t v) {
    Put16le(b, v & 0xFFFF), Put16le(b, v >> 16);
}
// High byte first; the IOCA, MO:DCA and IFF builders below use this order.
void Put16be(Bytes &b, unsigned v) {
    b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v));
}
void Put32be(Bytes &b, uint32_t v) {
    Put16be(b, v >> 16), Put16be(b, v & 0xFFFF);
}
void Append(Bytes &b, const Bytes &more) {
    b.insert(b.end(), more.begin(), more.end());
}
// Appends the characters without a terminating NUL, so chunk ids and EPS text take exactly their
// own bytes.
void Text(Bytes &b, const char *s) {
    b.insert(b.end(), s, s + std::strlen(s));
}

// A 37 x 23 black and white pattern as a PBM, and its pixels.
bool Black(int x, int y) {
    // A pixel is black when the diagonal ramp is in its lower half or it sits on every eleventh
    // anti-diagonal. (0, 0) is black. (20, 0) gives 140 and 20 % 11 = 9, so it is white. (22, 0)
    // gives 154 but 22 % 11 = 0, so it is black.
    return (x * 7 + y * 3) % 256 < 128 || (x + y) % 11 == 0;
}

// Binary PBM packs pixels eight to a byte, most significant bit first, with 1 meaning black. 37
// pixels need five bytes a row; the last byte holds three pixels and five zero padding bits.
std::string WriteBwPbm() {
    std::string pbm = "P4\n37 23\n";
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; x += 8) {
            int byte = 0;
            for (int k = 0; k < 8; ++k)
                byte |= (x + k < 37 && Black(x + k, y)) << (7 - k);
            pbm += char(byte);
        }
    const std::string path = Scratch("doc-bw.pbm");
    WriteBytes(path, Bytes(pbm.begin(), pbm.end()));
    return path;
}

// Takes colour 0 as black and any other value as white, then counts the pixels of the 37 x 23
// pattern that disagree; 0 means an exact decode.
int CountBwDifferences(const Bitmap &b) {
    int n = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            n += (GetPixelColor(b, x, y) == 0) != Black(x, y);
    return n;
}

// ---------------------------------------------------------------- IOCA

Bytes IocaSegment(uint8_t compression, const Bytes &data, bool withSize = true) {
    // The segment opens with these fixed bytes and closes with the four at the end. Between them
    // come the optional size parameter, the parameters carrying the compression code, and the
    // data.
    Bytes s = {0x70, 0x00, 0x91, 0x01, 0xFF};
    if (withSize) {
        // Without this parameter the segment has no size of its own; the MO:DCA case below
        // supplies the size from a separate descriptor field.
        s.insert(s.end(), {0x94, 0x09, 0x00});
        Put16be(s, 2000); // 200 dots per inch, counted per ten inches
        Put16be(s, 2000);
        Put16be(s, 37);
        Put16be(s, 23);
    }
    s.insert(s.end(), {0x95, 0x02, compression, 0x01, 0x96, 0x01, 0x01});
    for (size_t at = 0; at < data.size(); at += 1000) { // image data in pieces
        // Each piece carries a 16-bit big-endian length, so 2500 bytes of data go out as pieces of
        // 1000, 1000 and 500, which the reader must join.
        const size_t n = std::min<size_t>(1000, data.size() - at);
        s.insert(s.end(), {0xFE, 0x92});
        Put16be(s, unsigned(n));
        s.insert(s.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    s.insert(s.end(), {0x93, 0x00, 0x71, 0x00});
    return s;
}

Bytes StructuredField(uint8_t a, uint8_t b, uint8_t c, const Bytes &data) {
    // The length counts everything after the 0x5A introducer: its own two bytes, three identifier
    // bytes, three zero bytes and the data, hence data.size() + 8. An empty field has length 8 and
    // takes nine bytes.
    Bytes f = {0x5A};
    Put16be(f, unsigned(data.size() + 8));
    f.insert(f.end(), {a, b, c, 0x00, 0x00, 0x00});
    Append(f, data);
    return f;
}

TEST(Documents, IocaSegments) {
    // Uncompressed: 1 is black, rows padded to bytes.
    Bytes raw;
    // Packed exactly as in WriteBwPbm, five bytes a row with 1 for black, so compression code 0x03
    // carries the same pixels as the PBM.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; x += 8) {
            int byte = 0;
            for (int k = 0; k < 8; ++k)
                byte |= (x + k < 37 && Black(x + k, y)) << (7 - k);
            raw.push_back(uint8_t(byte));
        }
    const Bytes plain = IocaSegment(0x03, raw);
    Bitmap b;
    FileInfo info;
    ASSERT_EQ(LoadBitmapMemory(plain.data(), plain.size(), b, 0, ORDER_BGR, &info), SUCCESS);
    EXPECT_EQ(info.format, FILE_IOCA);
    // 2000, counted per ten inches, reads back as 200 dots per inch.
    EXPECT_EQ(b.xResolution, 200);
    EXPECT_EQ(CountBwDifferences(b), 0);

    // Group 4, from ImageMagick's raw group 4 writer, bare and inside MO:DCA
    // image picture data fields (size from the image data descriptor).
    if (!HasTool("convert-im6.q16")) {
        GTEST_SKIP() << "ImageMagick missing";
    }
    const std::string g4 = Scratch("doc.g4");
    // ImageMagick writes the PBM as raw Group 4 data, so the width and height must come from the
    // segment around it.
    ASSERT_TRUE(RunShell("convert-im6.q16 " + Quote(WriteBwPbm()) + " group4:" + Quote(g4)));
    const Bytes coded = ReadBytes(g4);
    const Bytes segment = IocaSegment(0x82, coded);
    ASSERT_EQ(LoadBitmapMemory(segment.data(), segment.size(), b), SUCCESS);
    EXPECT_EQ(b.bitsPerPixel, 1);
    EXPECT_EQ(CountBwDifferences(b), 0);

    // The image data descriptor: one zero byte, then the same resolution and size values the bare
    // segment carries in its size parameter.
    Bytes idd = {0x00};
    Put16be(idd, 2000), Put16be(idd, 2000), Put16be(idd, 37), Put16be(idd, 23);
    // Built without its size parameter, so 37 x 23 can come only from the descriptor field.
    const Bytes inner = IocaSegment(0x82, coded, false);
    Bytes modca = StructuredField(0xD3, 0xA8, 0xFB, {}); // begin image object
    Append(modca, StructuredField(0xD3, 0xA6, 0xFB, idd));
    // Splitting the segment across two picture data fields at an arbitrary byte checks that the
    // reader joins the field contents before parsing them.
    const size_t half = inner.size() / 2;
    Append(modca, StructuredField(0xD3, 0xEE, 0xFB, Bytes(inner.begin(), inner.begin() + long(half))));
    Append(modca, StructuredField(0xD3, 0xEE, 0xFB, Bytes(inner.begin() + long(half), inner.end())));
    Append(modca, StructuredField(0xD3, 0xA9, 0xFB, {})); // end image object
    const std::string path = Scratch("doc.ica");
    WriteBytes(path, modca);
    ASSERT_EQ(LoadBitmap(path, b, 0, ORDER_BGR, &info), SUCCESS);
    EXPECT_EQ(info.format, FILE_IOCA);
    EXPECT_EQ(CountBwDifferences(b), 0);
}

// ---------------------------------------------------------------- WPG

TEST(Documents, WordPerfectBitmapReadsLikeImageMagick) {
    // 10 x 4 pixels, 4 bits: a colour map of four entries, then rows coded
    // with each kind of run.
    const int w = 10;
    // At 4 bits a pixel, a 10-pixel row is five bytes. Row 0's run of 0x12 alternates colour 1 and
    // colour 2 across the row, which is why (0, 0) reads red and (1, 0) green.
    Bytes rows;
    rows.insert(rows.end(), {0x85, 0x12});                         // row 0: 5 x 0x12
    rows.insert(rows.end(), {0x05, 0x30, 0x21, 0x03, 0x12, 0x31}); // row 1: five raw bytes
    rows.insert(rows.end(), {0x00, 0x01});                         // row 2: row 1 again
    rows.insert(rows.end(), {0x80, 0x05});                         // row 3: five bytes 0xFF
    Bytes bitmap;
    // Width, then 4 and 4 for the height and bits per pixel, then the resolution 75 written twice.
    Put16le(bitmap, w), Put16le(bitmap, 4), Put16le(bitmap, 4), Put16le(bitmap, 75), Put16le(bitmap, 75);
    Append(bitmap, rows);
    Bytes cmap;
    // Two 16-bit fields, 0 then 16, ahead of sixteen three-byte colours.
    Put16le(cmap, 0), Put16le(cmap, 16);
    const uint8_t colours[16][3] = {{0, 0, 0},    {255, 0, 0},  {0, 200, 0},  {0, 0, 255},
                                    {9, 9, 9},    {10, 10, 10}, {11, 11, 11}, {12, 12, 12},
                                    {13, 13, 13}, {14, 14, 14}, {15, 15, 15}, {16, 16, 16},
                                    {17, 17, 17}, {18, 18, 18}, {19, 19, 19}, {250, 250, 250}};
    for (const auto &c : colours)
        cmap.insert(cmap.end(), c, c + 3);
    // The 32-bit 16 after the magic points past the 16-byte header (4 + 4 + 4 + 2 + 2 bytes) to
    // the first record.
    Bytes file = {0xFF, 'W', 'P', 'C'};
    Put32le(file, 16);
    file.insert(file.end(), {1, 0x16, 1, 0});
    Put16le(file, 0), Put16le(file, 0);
    file.insert(file.end(), {0x0F, 0x06, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}); // start
    file.push_back(0x0E);
    // Each record size is written in a single byte. That holds here: the colour map is 4 + 48 = 52
    // bytes and the bitmap record 10 + 14 = 24.
    file.push_back(uint8_t(cmap.size()));
    Append(file, cmap);
    file.push_back(0x0B);
    file.push_back(uint8_t(bitmap.size()));
    Append(file, bitmap);
    file.insert(file.end(), {0x10, 0x00}); // end
    const std::string path = Scratch("doc.wpg");
    WriteBytes(path, file);

    Bitmap b;
    FileInfo info;
    ASSERT_EQ(LoadBitmap(path, b, 0, ORDER_BGR, &info), SUCCESS);
    EXPECT_EQ(info.format, FILE_WPG);
    ASSERT_EQ(b.width, w);
    ASSERT_EQ(b.height, 4);
    EXPECT_EQ(b.bitsPerPixel, 4);
    EXPECT_EQ(GetPixelColor(b, 0, 0), MakeColor(255, 0, 0));
    EXPECT_EQ(GetPixelColor(b, 1, 0), MakeColor(0, 200, 0));
    // Row 1 starts with 0x30, so pixel (0, 1) is colour 3, blue.
    EXPECT_EQ(GetPixelColor(b, 0, 1), MakeColor(0, 0, 255));
    // Row 2 repeats row 1, whose last byte 0x31 puts colour 1 at x = 9, so (9, 2) is red.
    EXPECT_EQ(GetPixelColor(b, 9, 2), MakeColor(255, 0, 0));
    // Row 3 is all 0xFF bytes, colour 15 in every pixel: the 250 grey entry.
    EXPECT_EQ(GetPixelColor(b, 3, 3), MakeColor(250, 250, 250));
    if (!HasTool("convert-im6.q16")) {
        GTEST_SKIP() << "ImageMagick missing";
    }
    Rgba other;
    // ImageMagick decodes the same file on its own, and every pixel must agree.
    ASSERT_TRUE(ReadWithImageMagick(path, other));
    EXPECT_EQ(CountDifferences(b, other), 0);
}

// ---------------------------------------------------------------- MSP 2

TEST(Documents, MicrosoftPaintVersion2) {
    const int w = 20, h = 3;
    const Bytes rows[h] = {
        {0x00, 0x03, 0xF0},                   // a run of three 0xF0 bytes
        {0x03, 0x12, 0x34, 0x56},             // three literal bytes
        {0x00, 0x01, 0x00, 0x02, 0xAA, 0xBB}, // run of one 0x00, two literals
    };
    Bytes file;
    // The signature comes first, then width and height and twelve zero words. Next comes one
    // 16-bit byte count per row, and only after all of those the coded rows.
    Text(file, "LinS");
    Put16le(file, w), Put16le(file, h);
    for (int i = 0; i < 12; ++i)
        Put16le(file, 0);
    for (const Bytes &r : rows)
        Put16le(file, unsigned(r.size()));
    for (const Bytes &r : rows)
        Append(file, r);
    Bitmap b;
    FileInfo info;
    ASSERT_EQ(LoadBitmapMemory(file.data(), file.size(), b, 0, ORDER_BGR, &info), SUCCESS);
    EXPECT_EQ(info.format, FILE_MSP);
    ASSERT_EQ(b.bitsPerPixel, 1);
    // Twenty pixels need three bytes a row; the last four bits are padding and are never compared.
    const uint8_t expected[h][3] = {{0xF0, 0xF0, 0xF0}, {0x12, 0x34, 0x56}, {0x00, 0xAA, 0xBB}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Uses bit 7 - x % 8 of byte x / 8. In row 0 the byte 0xF0 makes x = 0 to 3 white and
            // 4 to 7 black.
            const bool white = (expected[y][x / 8] >> (7 - x % 8)) & 1; // 1 is white
            EXPECT_EQ(GetPixelColor(b, x, y), white ? MakeColor(255, 255, 255) : 0) << x << "," << y;
        }
}

// ---------------------------------------------------------------- IFF

Bytes Chunk(const char *id, const Bytes &data) {
    // The size field counts only the data. An odd size gets one pad byte after the data, so three
    // data bytes make a 12-byte chunk whose size still reads 3.
    Bytes c;
    Text(c, id);
    Put32be(c, uint32_t(data.size()));
    Append(c, data);
    if (data.size() & 1)
        c.push_back(0);
    return c;
}

// An uncompressed ILBM with the given planes, colour map and CAMG mode;
// `index(x, y)` gives the value whose bits go into the planes.
Bytes Ilbm(int w, int h, int planes, const Bytes &cmap, uint32_t camg,
           const std::function<uint32_t(int, int)> &index) {
    // Width, height, two zero origin words, the plane count, three zero bytes, a zero word, a 1:1
    // aspect, and a page size equal to the picture.
    Bytes bmhd;
    Put16be(bmhd, unsigned(w)), Put16be(bmhd, unsigned(h)), Put16be(bmhd, 0), Put16be(bmhd, 0);
    bmhd.insert(bmhd.end(), {uint8_t(planes), 0, 0, 0});
    Put16be(bmhd, 0);
    bmhd.insert(bmhd.end(), {1, 1});
    Put16be(bmhd, unsigned(w)), Put16be(bmhd, unsigned(h));
    // Each plane row is rounded up to whole 16-bit words, so 8 or 4 pixels still take two bytes.
    const size_t rowBytes = size_t((w + 15) / 16) * 2;
    Bytes body;
    // Rows are interleaved: each picture row is followed by one row per plane, plane 0 holding the
    // lowest bit of each index.
    for (int y = 0; y < h; ++y)
        for (int p = 0; p < planes; ++p) {
            Bytes row(rowBytes, 0);
            for (int x = 0; x < w; ++x)
                if ((index(x, y) >> p) & 1)
                    row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            Append(body, row);
        }
    Bytes form;
    Text(form, "ILBM");
    Append(form, Chunk("BMHD", bmhd));
    // An empty map writes no CMAP chunk at all, leaving the colours to whatever encloses the form,
    // as in the LIST case below.
    if (!cmap.empty())
        Append(form, Chunk("CMAP", cmap));
    // A zero mode leaves out the CAMG chunk.
    if (camg) {
        Bytes mode;
        Put32be(mode, camg);
        Append(form, Chunk("CAMG", mode));
    }
    Append(form, Chunk("BODY", body));
    return Chunk("FORM", form);
}

TEST(Documents, IffContainersHamAndHalfBrite) {
    // Half-brite: 6 planes, 32 colours, indices 32 ... 63 at half brightness.
    Bytes cmap;
    // Only 32 colours are stored; indices above them take the stored colour at half value.
    for (int i = 0; i < 32; ++i)
        cmap.insert(cmap.end(), {uint8_t(i * 8), uint8_t(200), uint8_t(100)});
    // The index is x * 4 + y * 32. Pixel (3, 0) is 12, stored as (96, 200, 100). Pixel (3, 1) is
    // 44 = 32 + 12, the same colour halved to (48, 100, 50).
    const Bytes ehb = Ilbm(8, 2, 6, cmap, 0x80, [](int x, int y) { return uint32_t(x * 4 + y * 32); });
    Bitmap b;
    ASSERT_EQ(LoadBitmapMemory(ehb.data(), ehb.size(), b), SUCCESS);
    EXPECT_EQ(b.bitsPerPixel, 8);
    EXPECT_EQ(GetPixelColor(b, 3, 0), MakeColor(96, 200, 100));
    EXPECT_EQ(GetPixelColor(b, 3, 1), MakeColor(48, 100, 50));

    // HAM6: set from the palette, then change blue, red and green in turn.
    Bytes grey;
    for (int i = 0; i < 16; ++i)
        grey.insert(grey.end(), {uint8_t(i * 17), uint8_t(i * 17), uint8_t(i * 17)});
    // The top two of the six bits pick what happens and the low four give a value scaled by 17,
    // like the grey map. 0x02 takes colour 2, grey 34. 0x1F sets blue to 15 x 17 = 255, then 0x25
    // sets red to 85 and 0x3A sets green to 170, each keeping the other channels of the pixel to
    // its left.
    const uint32_t codes[] = {0x02, 0x10 | 0xF, 0x20 | 0x5, 0x30 | 0xA}; // colour 2, blue F, red 5, green A
    const Bytes ham = Ilbm(4, 1, 6, grey, 0x800, [&](int x, int) { return codes[x]; });
    ASSERT_EQ(LoadBitmapMemory(ham.data(), ham.size(), b), SUCCESS);
    EXPECT_EQ(b.bitsPerPixel, 24);
    EXPECT_EQ(GetPixelColor(b, 0, 0), MakeColor(34, 34, 34));
    EXPECT_EQ(GetPixelColor(b, 1, 0), MakeColor(34, 34, 255));
    EXPECT_EQ(GetPixelColor(b, 2, 0), MakeColor(85, 34, 255));
    EXPECT_EQ(GetPixelColor(b, 3, 0), MakeColor(85, 170, 255));

    // A picture inside a LIST whose PROP holds the colour map, inside a CAT.
    Bytes colours = {255, 0, 0, 0, 0, 255};
    // The form carries no colours, so pixel (0, 0) with index 0 must take red from the PROP, and
    // (1, 0) with index 1 blue.
    Bytes form = Ilbm(4, 2, 1, {}, 0, [](int x, int y) { return uint32_t((x + y) & 1); });
    Bytes prop;
    Text(prop, "ILBM");
    Append(prop, Chunk("CMAP", colours));
    Bytes list;
    Text(list, "ILBM");
    Append(list, Chunk("PROP", prop));
    Append(list, form);
    Bytes cat;
    Text(cat, "ILBM");
    Append(cat, Chunk("LIST", list));
    // Each container here, CAT, LIST and PROP, names ILBM as its content type right after its
    // size.
    const Bytes file = Chunk("CAT ", cat);
    ASSERT_EQ(LoadBitmapMemory(file.data(), file.size(), b), SUCCESS);
    EXPECT_EQ(b.bitsPerPixel, 1);
    EXPECT_EQ(GetPixelColor(b, 0, 0), MakeColor(255, 0, 0));
    EXPECT_EQ(GetPixelColor(b, 1, 0), MakeColor(0, 0, 255));
}

// ---------------------------------------------------------------- EPS

TEST(Documents, BinaryEpsShowsItsTiffPreview) {
    if (!HasTool("pnmtotiff")) {
        GTEST_SKIP() << "netpbm missing";
    }
    const Bitmap picture = TestPicture(24);
    // The test picture is written as a binary PPM so that netpbm can turn it into the TIFF used as
    // the preview.
    const std::string ppm = Scratch("doc-eps.ppm");
    std::string text = "P6\n37 23\n255\n";
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
            const Color c = GetPixelColor(picture, x, y);
            text += {char(ColorR(c)), char(ColorG(c)), char(ColorB(c))};
        }
    WriteBytes(ppm, Bytes(text.begin(), text.end()));
    ASSERT_TRUE(RunShell("pnmtotiff " + Quote(ppm) + " > " + Quote(ppm + ".tif")));
    const Bytes tiff = ReadBytes(ppm + ".tif");
    const std::string ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 37 23\nshowpage\n";
    Bytes file;
    // The header is seven 32-bit fields and one 16-bit field, 30 bytes, so the PostScript starts
    // at offset 30 and the TIFF right after it. The two zero fields leave out a metafile preview,
    // and 0xFFFF fills the last 16-bit field.
    Put32le(file, 0xC6D3D0C5);
    Put32le(file, 30), Put32le(file, uint32_t(ps.size()));
    Put32le(file, 0), Put32le(file, 0);
    Put32le(file, uint32_t(30 + ps.size())), Put32le(file, uint32_t(tiff.size()));
    Put16le(file, 0xFFFF);
    Text(file, ps.c_str());
    Append(file, tiff);
    Bitmap b;
    FileInfo info;
    ASSERT_EQ(LoadBitmapMemory(file.data(), file.size(), b, 0, ORDER_BGR, &info), SUCCESS);
    EXPECT_EQ(info.format, FILE_EPS);
    // The PostScript only shows an empty page, so an exact match with the picture means the TIFF
    // preview is what was decoded.
    EXPECT_EQ(CountDifferences(picture, b), 0);
}

TEST(Documents, EpsWithoutPreviewIsDrawnByGhostscript) {
    // Red and blue squares side by side, 36 x 18 points: 48 x 24 pixels at 96 dpi.
    const std::string ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 36 18\n"
                           "1 0 0 setrgbcolor 0 0 18 18 rectfill 0 0 1 setrgbcolor 18 0 18 18 rectfill\n";
    const Bytes bare(ps.begin(), ps.end());
    FileInfo info;
    // The size comes from the bounding box alone, without drawing, so it is known even when
    // ghostscript is absent.
    ASSERT_EQ(GetFileInfoMemory(bare.data(), bare.size(), info), SUCCESS);
    EXPECT_EQ(info.width, 48);
    EXPECT_EQ(info.height, 24);
    Bitmap b;
    const int rc = LoadBitmapMemory(bare.data(), bare.size(), b);
    // Without ghostscript the load is expected to fail with ERR_FORMAT_UNSUPPORTED, and that is
    // checked before skipping.
    if (!HasTool("gs")) {
        EXPECT_EQ(rc, ERR_FORMAT_UNSUPPORTED);
        GTEST_SKIP() << "ghostscript missing";
    }
    ASSERT_EQ(rc, SUCCESS);
    EXPECT_EQ(b.width, 48);
    EXPECT_EQ(b.height, 24);
    // The red square covers x from 0 to 24 pixels and the blue one 24 to 48, so x = 10 and x = 36
    // lie well inside each.
    EXPECT_EQ(GetPixelColor(b, 10, 12), MakeColor(255, 0, 0));
    EXPECT_EQ(GetPixelColor(b, 36, 12), MakeColor(0, 0, 255));
    // A bounding box too large to draw is refused before ghostscript runs.
    const std::string huge = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 9999999 9999999\nshowpage\n";
    EXPECT_LT(LoadBitmapMemory(reinterpret_cast<const uint8_t *>(huge.data()), huge.size(), b), 0);
}

// ---------------------------------------------------------------- metafiles

// A placeable WMF of 80 x 40 units (96 per inch): a red rectangle without
// outline, a blue ellipse with a black outline, a green triangle.
Bytes DrawingWmf() {
    Bytes records;
    // Each record's size is in 16-bit words and counts the 32-bit size and the 16-bit function
    // number, hence 3 + params. The window origin record is 5 words, 10 bytes.
    auto record = [&](unsigned function, std::initializer_list<int> params) {
        Put32le(records, uint32_t(3 + params.size()));
        Put16le(records, function);
        for (int p : params)
            Put16le(records, unsigned(p) & 0xFFFF);
    };
    record(0x020B, {0, 0});                 // window origin
    // Parameters are written last first, so this extent is 80 wide and 40 high, matching the
    // placeable bounds.
    record(0x020C, {40, 80});               // window extent
    record(0x02FC, {0, 0x00FF, 0x0000, 0}); // red brush (colour 0x000000FF)
    // Each created object takes the next slot, 0 to 4 in creation order, and is selected by that
    // number.
    record(0x012D, {0});
    record(0x02FA, {5, 0, 0, 0, 0}); // null pen
    record(0x012D, {1});
    // Read in reverse, the rectangle runs from (5, 5) to (30, 20), which contains the red test
    // point (17, 12).
    record(0x041B, {20, 30, 5, 5});         // rectangle (bottom, right, top, left)
    record(0x02FC, {0, 0x0000, 0x00FF, 0}); // blue brush
    record(0x012D, {2});
    record(0x02FA, {0, 1, 0, 0, 0}); // black pen
    record(0x012D, {3});
    // Left 45, top 5, right 75, bottom 35, so the centre is (60, 20). (60, 5) lies on the top edge
    // under the outline, while (46, 8) is in the corner outside the curve.
    record(0x0418, {35, 75, 5, 45});        // ellipse
    record(0x02FC, {0, 0xFF00, 0x0000, 0}); // green brush
    record(0x012D, {4});
    // The points are (5, 38), (25, 38) and (15, 25), and (15, 34) lies inside them.
    record(0x0324, {3, 5, 38, 25, 38, 15, 25}); // triangle (count, points)
    record(0x0000, {});
    Bytes file;
    // Placeable header: magic, a zero handle, the 80 x 40 bounds, 96 units an inch, and a reserved
    // zero.
    Put32le(file, 0x9AC6CDD7);
    Put16le(file, 0);
    Put16le(file, 0), Put16le(file, 0), Put16le(file, 80), Put16le(file, 40);
    Put16le(file, 96);
    Put32le(file, 0);
    // The checksum is the XOR of the header's first ten 16-bit words, the 20 bytes written so far.
    unsigned sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= unsigned(file[i] | file[i + 1] << 8);
    Put16le(file, sum);
    // Standard header: type 1, a nine-word header, and version 0x300.
    Put16le(file, 1), Put16le(file, 9), Put16le(file, 0x300);
    // The file size is counted in 16-bit words; it includes the standard header but not the
    // placeable one.
    Put32le(file, uint32_t(9 + records.size() / 2));
    // Five objects: the three brushes and two pens created above.
    Put16le(file, 5);
    Put32le(file, 8);
    Put16le(file, 0);
    Append(file, records);
    return file;
}

void CheckDrawing(const Bitmap &b) {
    ASSERT_EQ(b.width, 80);
    ASSERT_EQ(b.height, 40);
    EXPECT_EQ(GetPixelColor(b, 2, 2), MakeColor(255, 255, 255));  // background
    EXPECT_EQ(GetPixelColor(b, 17, 12), MakeColor(255, 0, 0));    // rectangle
    EXPECT_EQ(GetPixelColor(b, 60, 20), MakeColor(0, 0, 255));    // ellipse inside
    EXPECT_EQ(GetPixelColor(b, 60, 5), MakeColor(0, 0, 0));       // its outline
    EXPECT_EQ(GetPixelColor(b, 46, 8), MakeColor(255, 255, 255)); // outside the ellipse
    EXPECT_EQ(GetPixelColor(b, 15, 34), MakeColor(0, 255, 0));    // triangle
}

TEST(Documents, MetafileDrawingsAreRendered) {
    const Bytes wmf = DrawingWmf();
    Bitmap b;
    FileInfo info;
    ASSERT_EQ(LoadBitmapMemory(wmf.data(), wmf.size(), b, 0, ORDER_BGR, &info), SUCCESS);
    EXPECT_EQ(info.format, FILE_WMF);
    EXPECT_EQ(b.bitsPerPixel, 24);
    CheckDrawing(b);

    // The same drawing as EMF records (bounds 0,0 - 79,39).
    Bytes body;
    int records = 0;
    // Each record holds its type and its byte size, 8 plus four per parameter. Each call also
    // counts itself so the header can give the total.
    auto emr = [&](uint32_t type, std::initializer_list<int32_t> params) {
        Put32le(body, type);
        Put32le(body, uint32_t(8 + 4 * params.size()));
        for (int32_t p : params)
            Put32le(body, uint32_t(p));
        ++records;
    };
    emr(39, {1, 0, 0x0000FF, 0}); // brush 1: red
    emr(37, {1});
    // Setting the top bit names a stock object, which is selected without creating anything.
    emr(37, {int32_t(0x80000008)}); // stock null pen
    emr(43, {5, 5, 30, 20});        // rectangle
    emr(39, {2, 0, 0xFF0000, 0});   // brush 2: blue
    emr(37, {2});
    emr(38, {3, 0, 1, 0, 0x000000}); // pen 3: black
    emr(37, {3});
    emr(42, {45, 5, 75, 35});     // ellipse
    emr(39, {4, 0, 0x00FF00, 0}); // brush 4: green
    emr(37, {4});
    // After four zero bounds and the count, each point packs x in the low 16 bits and y in the
    // high ones. 5 | 38 << 16 is (5, 38), the same triangle as in the WMF.
    emr(86, {0, 0, 0, 0, 3, 5 | 38 << 16, 25 | 38 << 16, 15 | 25 << 16}); // triangle, 16-bit points
    emr(14, {0, 16, 20});
    Bytes emf;
    // Header record of type 1 and size 88, then bounds 0,0 to 79,39, giving the 80 x 40 picture
    // that CheckDrawing expects.
    Put32le(emf, 1), Put32le(emf, 88);
    Put32le(emf, 0), Put32le(emf, 0), Put32le(emf, 79), Put32le(emf, 39);
    Put32le(emf, 0), Put32le(emf, 0), Put32le(emf, 2116), Put32le(emf, 1058);
    Put32le(emf, 0x464D4520), Put32le(emf, 0x10000);
    // The byte total includes the 88-byte header, and the record count adds one for the header
    // itself.
    Put32le(emf, uint32_t(88 + body.size())), Put32le(emf, uint32_t(records + 1));
    Put16le(emf, 5), Put16le(emf, 0);
    Put32le(emf, 0), Put32le(emf, 0), Put32le(emf, 0);
    // The reference device size, first in pixels, then in millimetres.
    Put32le(emf, 1024), Put32le(emf, 768), Put32le(emf, 320), Put32le(emf, 240);
    Append(emf, body);
    ASSERT_EQ(LoadBitmapMemory(emf.data(), emf.size(), b, 0, ORDER_BGR, &info), SUCCESS);
    EXPECT_EQ(info.format, FILE_EMF);
    CheckDrawing(b);

    // libwmf parses the same records into the same shapes and colours (it
    // fits the drawing's own extent to its output, so positions differ).
    if (!HasTool("wmf2svg")) {
        GTEST_SKIP() << "libwmf missing";
    }
    const std::string path = Scratch("doc-drawing.wmf");
    WriteBytes(path, wmf);
    // Only element names and fill styles are searched for; lime is the SVG name for pure green.
    ASSERT_TRUE(RunShell("wmf2svg -o " + Quote(path + ".svg") + " " + Quote(path)));
    const Bytes svg = ReadBytes(path + ".svg");
    const std::string text(svg.begin(), svg.end());
    EXPECT_NE(text.find("<rect"), std::string::npos);
    EXPECT_NE(text.find("fill:red; stroke:none"), std::string::npos);
    EXPECT_NE(text.find("<ellipse"), std::string::npos);
    EXPECT_NE(text.find("fill:blue"), std::string::npos);
    EXPECT_NE(text.find("<polygon"), std::string::npos);
    EXPECT_NE(text.find("fill:lime"), std::string::npos);
}

// ---------------------------------------------------------------- PhotoCD

TEST(Documents, PhotoCdBaseImage) {
    if (!HasTool("convert-im6.q16")) {
        GTEST_SKIP() << "ImageMagick missing";
    }
    const std::string path = Scratch("doc.pcd"), ppm = Scratch("doc-pcd-src.ppm");
    // A 768 x 512 gradient: red grows with x, green with y, and blue runs from 65 to 223 as x - y
    // changes.
    std::string text = "P6\n768 512\n255\n";
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 768; ++x)
            text += {char(x / 3), char(y / 2), char(128 + (x - y) / 8)};
    WriteBytes(ppm, Bytes(text.begin(), text.end()));
    ASSERT_TRUE(RunShell("convert-im6.q16 " + Quote(ppm) + " pcd:" + Quote(path)));
    Rgba other;
    ASSERT_TRUE(ReadWithImageMagick(path, other, "[3]")); // ImageMagick's number of the base size
    Bitmap b;
    FileInfo info;
    ASSERT_EQ(LoadBitmap(path, b, 0, ORDER_BGR, &info), SUCCESS);
    EXPECT_EQ(info.format, FILE_PHOTOCD);
    ASSERT_EQ(b.width, 768);
    ASSERT_EQ(b.height, 512);
    ASSERT_EQ(other.width, 768);
    double sum = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 768; ++x) {
            const Color c = GetPixelColor(b, x, y), o = other.at(x, y);
            sum += std::abs(ColorR(c) - ColorR(o)) + std::abs(ColorG(c) - ColorG(o)) +
                   std::abs(ColorB(c) - ColorB(o));
        }
    // The mean absolute difference per channel must stay under 4 levels; exact agreement between
    // the two decoders is not required.
    EXPECT_LT(sum / (3.0 * 768 * 512), 4.0);
}

// ---------------------------------------------------------------- camera RAW

// A DNG of flat grey sensor data (RGGB), written field by field.
Bytes MinimalDng(int w, int h, int orientation) {
    // One directory entry: tag, TIFF field type, value count, and the value's bytes.
    struct Entry {
        uint16_t tag, type;
        uint32_t count;
        Bytes value;
    };
    auto shorts = [](std::initializer_list<unsigned> v) {
        Bytes b;
        for (unsigned x : v)
            Put16le(b, x);
        return b;
    };
    auto longs = [](std::initializer_list<uint32_t> v) {
        Bytes b;
        for (uint32_t x : v)
            Put32le(b, x);
        return b;
    };
    auto ascii = [](const char *s) { return Bytes(s, s + std::strlen(s) + 1); };
    // Sixteen bits per sensor site, so 64 x 48 takes 6144 bytes.
    const uint32_t pixelBytes = uint32_t(w) * uint32_t(h) * 2;
    // Entries are listed in ascending tag order, the order TIFF directories use.
    std::vector<Entry> entries = {
        {254, 4, 1, longs({0})},
        {256, 4, 1, longs({uint32_t(w)})},
        {257, 4, 1, longs({uint32_t(h)})},
        {258, 3, 1, shorts({16})},
        {259, 3, 1, shorts({1})},
        {262, 3, 1, shorts({32803})},
        {271, 2, 4, ascii("Ovo")},
        {272, 2, 5, ascii("Test")},
        {273, 4, 1, longs({0})}, // patched below
        {274, 3, 1, shorts({unsigned(orientation)})},
        {277, 3, 1, shorts({1})},
        {278, 4, 1, longs({uint32_t(h)})},
        {279, 4, 1, longs({pixelBytes})},
        {284, 3, 1, shorts({1})},
        {33421, 3, 2, shorts({2, 2})},
        {33422, 1, 4, Bytes{0, 1, 1, 2}},
        {50706, 1, 4, Bytes{1, 4, 0, 0}},
        {50708, 2, 9, ascii("Ovo Test")},
        {50717, 4, 1, longs({65535})},
        {50721, 10, 9, longs({1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1})},
        {50728, 5, 3, longs({1, 1, 1, 1, 1, 1})},
    };
    // Header, directory, then the values that do not fit in an entry, then pixels.
    const uint32_t dirSize = 2 + uint32_t(entries.size()) * 12 + 4;
    // The directory takes two count bytes, twelve per entry and a four-byte next offset. With
    // these 21 entries that is 258 bytes, so out-of-line values start at 8 + 258 = 266.
    uint32_t extra = 8 + dirSize;
    Bytes out = {'I', 'I', 42, 0};
    Put32le(out, 8);
    Put16le(out, unsigned(entries.size()));
    Bytes tail;
    std::vector<uint32_t> offsets;
    // Values over four bytes go after the directory, each padded to an even length. The 5-byte
    // value lands at 266, the 9-byte one at 272, the 72-byte one at 282 and the 24-byte one at
    // 354.
    for (const Entry &e : entries)
        if (e.value.size() > 4) {
            offsets.push_back(extra + uint32_t(tail.size()));
            Append(tail, e.value);
            if (tail.size() & 1)
                tail.push_back(0);
        } else {
            offsets.push_back(0);
        }
    // With those 112 bytes of tail, the pixels begin at 266 + 112 = 378.
    const uint32_t pixels = extra + uint32_t(tail.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        // Copied so tag 273 can take the pixel offset without changing the list; four bytes, so it
        // goes inline.
        Entry e = entries[i];
        if (e.tag == 273)
            e.value = longs({pixels});
        Put16le(out, e.tag), Put16le(out, e.type), Put32le(out, e.count);
        if (e.value.size() > 4) {
            Put32le(out, offsets[i]);
        } else {
            // Short values sit in the entry itself, zero-padded to four bytes.
            Bytes v = e.value;
            v.resize(4, 0);
            Append(out, v);
        }
    }
    // A next-directory offset of 0 ends the chain after this one directory.
    Put32le(out, 0);
    Append(out, tail);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Put16le(out, (x + y) % 2 ? 20000 : 16000); // green sites brighter
    return out;
}

TEST(Documents, CameraRawThroughLibRaw) {
    const Bytes dng = MinimalDng(64, 48, 1);
    const std::string path = Scratch("doc.dng");
    WriteBytes(path, dng);
    Bitmap b;
    FileInfo info;
    ASSERT_EQ(LoadBitmap(path, b, 0, ORDER_BGR, &info), SUCCESS);
    EXPECT_EQ(info.format, FILE_RAW);
    EXPECT_EQ(b.bitsPerPixel, 24);
    EXPECT_EQ(b.width, 64);
    EXPECT_EQ(b.height, 48);
    FileInfo quick;
    ASSERT_EQ(GetFileInfo(path, quick), SUCCESS);
    EXPECT_EQ(quick.format, FILE_RAW);
    EXPECT_EQ(quick.width, 64);
    // Upright by the camera's orientation, half size on request.
    const Bytes turned = MinimalDng(64, 48, 6);
    // Orientation 6 makes the 64 x 48 sensor load as 48 wide and 64 high.
    ASSERT_EQ(LoadBitmapMemory(turned.data(), turned.size(), b), SUCCESS);
    EXPECT_EQ(b.width, 48);
    EXPECT_EQ(b.height, 64);
    LoadOptions half;
    // A scale denominator of 2 halves each side, taking 64 to 32.
    half.scaleDenominator = 2;
    ASSERT_EQ(LoadBitmapMemory(dng.data(), dng.size(), b, 0, ORDER_BGR, nullptr, &half), SUCCESS);
    EXPECT_EQ(b.width, 32);
}

} // namespace
