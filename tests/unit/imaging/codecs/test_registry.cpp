// The registry: formats found by content, file information, depth requests,
// and saves that never destroy what was there.
#include "CodecTestUtil.h"

#include <filesystem>

using namespace imaging;
using namespace codectest;
namespace fs = std::filesystem;

namespace {

TEST(Registry, FormatComesFromContentNotName) {
    const Bitmap picture = TestPicture(24);
    // The .jpg name does not match the content, so a load that went by name would fail or pick the
    // wrong decoder.
    const std::string path = Scratch("really-a-png.jpg");
    ASSERT_EQ(SaveBitmap(path, picture, FILE_PNG, 24, 2), SUCCESS);
    Bitmap back;
    FileInfo info;
    ASSERT_EQ(LoadBitmap(path, back, 0, ORDER_BGR, &info), SUCCESS);
    EXPECT_EQ(info.format, FILE_PNG);
    EXPECT_EQ(info.formatName, "PNG");
    // The detected format is reported through info, and the pixels still match.
    EXPECT_EQ(CountDifferences(picture, back), 0);
}

TEST(Registry, FileInfoWithoutDecoding) {
    const std::string path = Scratch("info.bmp");
    ASSERT_EQ(SaveBitmap(path, TestPicture(8, 640, 480), FILE_BMP, 8, 2), SUCCESS);
    FileInfo info;
    ASSERT_EQ(GetFileInfo(path, info), SUCCESS);
    EXPECT_EQ(info.format, FILE_BMP);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_EQ(info.bitsPerPixel, 8);
    // The info must match the header values given at save time, and fileSize must equal the size
    // on disk.
    EXPECT_EQ(info.fileSize, int64_t(fs::file_size(path)));
}

TEST(Registry, ExtensionsMapToSaveFormats) {
    // Lookup accepts a leading dot and upper case. Several extensions share a format, such as cr2
    // and raf for FILE_RAW, while unknown and empty extensions give FILE_UNKNOWN.
    const std::pair<const char *, int> table[] = {
        {"jpg", FILE_JPEG}, {".JPG", FILE_JPEG}, {"jff", FILE_JPEG}, {"jtf", FILE_TIFF},
        {"bmp", FILE_BMP},  {"pcx", FILE_PCX},   {"tif", FILE_TIFF}, {"gif", FILE_GIF},
        {"wmf", FILE_WMF},  {"emf", FILE_EMF},   {"xpm", FILE_XPM},  {"cat", FILE_IFF},
        {"psd", FILE_PSD},  {"png", FILE_PNG},   {"tga", FILE_TGA},  {"ras", FILE_SUNRASTER},
        {"pct", FILE_PICT}, {"cr2", FILE_RAW},   {"raf", FILE_RAW},  {"txt", FILE_UNKNOWN},
        {"", FILE_UNKNOWN},
    };
    for (const auto &[ext, format] : table)
        EXPECT_EQ(FormatFromExtension(ext), format) << ext;
}

TEST(Registry, LoadAtRequestedDepthAndOrder) {
    const Bitmap picture = TestPicture(4);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(SaveBitmapMemory(bytes, picture, FILE_BMP, 4, 2), SUCCESS);
    Bitmap wide;
    // A 4-bit BMP loaded at 24 bits keeps the same colours, so CountDifferences compares colours,
    // not stored depths.
    ASSERT_EQ(LoadBitmapMemory(bytes.data(), bytes.size(), wide, 24), SUCCESS);
    EXPECT_EQ(wide.bitsPerPixel, 24);
    EXPECT_EQ(CountDifferences(picture, wide), 0);
    Bitmap rgb;
    ASSERT_EQ(LoadBitmapMemory(bytes.data(), bytes.size(), rgb, 24, ORDER_RGB), SUCCESS);
    // ORDER_RGB swaps bytes 0 and 2 of each pixel relative to the default BGR load.
    EXPECT_EQ(rgb.row(0)[0], wide.row(0)[2]);
    EXPECT_EQ(rgb.row(0)[2], wide.row(0)[0]);
    Bitmap bad;
    // Twelve bits is not an accepted depth. Loading reports it as ERR_INV_PARAMETER, while saving
    // reports ERR_BITS_PER_PIXEL (see below).
    EXPECT_EQ(LoadBitmapMemory(bytes.data(), bytes.size(), bad, 12), ERR_INV_PARAMETER);
}

TEST(Registry, FailuresHaveCodes) {
    Bitmap b;
    EXPECT_EQ(LoadBitmap(Scratch("does-not-exist.png"), b), ERR_FILE_NOT_FOUND);
    // A folder path is reported as not found, not as a read error.
    EXPECT_EQ(LoadBitmap(ScratchDir(), b), ERR_FILE_NOT_FOUND);
    const uint8_t text[] = "just some text, no picture";
    // sizeof includes the terminating NUL, so the whole array is passed.
    EXPECT_EQ(LoadBitmapMemory(text, sizeof text, b), ERR_FILE_FORMAT);
    EXPECT_EQ(LoadBitmapMemory(nullptr, 0, b), ERR_FILE_FORMAT);
    // b went through four failed loads and must still hold no picture.
    EXPECT_FALSE(b.allocated());
    Bitmap empty;
    EXPECT_EQ(SaveBitmap(Scratch("empty.bmp"), empty, FILE_BMP, 24, 2), ERR_NO_BITMAP);
    EXPECT_EQ(SaveBitmap(Scratch("x.bmp"), TestPicture(24), 9999, 24, 2), ERR_FORMAT_UNSUPPORTED);
    EXPECT_EQ(SaveBitmap(Scratch("x.bmp"), TestPicture(24), FILE_BMP, 12, 2), ERR_BITS_PER_PIXEL);
}

TEST(Registry, SaveKeepsOldFileWhenWriteFails) {
    const std::string path = Scratch("keep.bmp");
    ASSERT_EQ(SaveBitmap(path, TestPicture(24), FILE_BMP, 24, 2), SUCCESS);
    const std::vector<uint8_t> before = ReadBytes(path);
    // A failed encode leaves the old file.
    EXPECT_LT(SaveBitmap(path, TestPicture(24), FILE_BMP, 12, 2), 0);
    EXPECT_EQ(ReadBytes(path), before);
    // A folder we cannot write into: the target stays, no temporary remains.
    const std::string dir = Scratch("readonly");
    fs::create_directories(dir);
    const std::string inside = dir + "/photo.bmp";
    ASSERT_EQ(SaveBitmap(inside, TestPicture(8), FILE_BMP, 8, 2), SUCCESS);
    const std::vector<uint8_t> old = ReadBytes(inside);
    // Read and execute only, so the folder can't be written into, although photo.bmp inside can
    // still be read.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // Where the probe can be written, permissions are not enforced, and the checks below are
    // skipped.
    const bool enforced = !std::ofstream(dir + "/probe").good(); // root ignores permissions
    const int rc = SaveBitmap(inside, TestPicture(24), FILE_BMP, 24, 2);
    // Write access is restored straight after the save, before any check, so the scratch folder
    // can be changed again.
    fs::permissions(dir, fs::perms::owner_all);
    if (enforced) {
        EXPECT_EQ(rc, ERR_FILE_WRITE);
        EXPECT_EQ(ReadBytes(inside), old);
        int entries = 0;
        // Counts every entry other than photo.bmp, so a leftover temporary file or the probe would
        // fail the test.
        for (const auto &e : fs::directory_iterator(dir))
            entries += e.path().filename() != "photo.bmp";
        EXPECT_EQ(entries, 0);
    }
}

TEST(Registry, SaveReplacesAndKeepsPermissions) {
    const std::string path = Scratch("replace.png");
    ASSERT_EQ(SaveBitmap(path, TestPicture(8), FILE_PNG, 8, 2), SUCCESS);
    // Sets owner read-write plus group read, and the replacing save must keep exactly these bits.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(SaveBitmap(path, TestPicture(24), FILE_PNG, 24, 2), SUCCESS);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Bitmap back;
    ASSERT_EQ(LoadBitmap(path, back), SUCCESS);
    // The file really was replaced: it now loads at 24 bits, not 8.
    EXPECT_EQ(back.bitsPerPixel, 24);
    // A missing parent folder is a write failure, not a not-found error.
    EXPECT_EQ(SaveBitmap(Scratch("no-such-dir/x.png"), TestPicture(8), FILE_PNG, 8, 2), ERR_FILE_WRITE);
}

TEST(Registry, BottomUpBitmapsSaveUpright) {
    Bitmap picture = TestPicture(24);
    Bitmap flipped;
    // Makes a bottom-left copy of the picture, whose rows are stored upside down.
    ASSERT_EQ(ChangeBitmapViewPerspective(flipped, picture, BOTTOM_LEFT), SUCCESS);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(SaveBitmapMemory(bytes, flipped, FILE_PNG, 0, 2), SUCCESS);
    Bitmap back;
    ASSERT_EQ(LoadBitmapMemory(bytes.data(), bytes.size(), back), SUCCESS);
    // The file must hold the rows upright, so the load comes back top-left with the original
    // pixels.
    EXPECT_EQ(back.viewPerspective, TOP_LEFT);
    EXPECT_EQ(CountDifferences(picture, back), 0);
}

} // namespace
