// Comments: set once, written into every later JPEG, TIFF and PNG save, read
// back by us and by Pillow; the TExifObj holder carries a photo's tags over.
#include "CodecTestUtil.h"

#include "app/ExifObj.cpp" // the holder is plain C++ on top of this library

#include <cstring>

using namespace imaging;
using namespace codectest;

namespace {

// Copies the string with its terminating NUL, so Text("x") is two bytes; the sizes passed to
// SetComment and the lengths read back all count that NUL.
std::vector<uint8_t> Text(const char *s) {
    return std::vector<uint8_t>(s, s + std::strlen(s) + 1);
}

// Packs the numerator, then the denominator, each as four little-endian bytes. Rational(1, 250)
// gives 01 00 00 00 FA 00 00 00, eight bytes in all.
std::vector<uint8_t> Rational(uint32_t n, uint32_t d) {
    std::vector<uint8_t> v;
    for (uint32_t x : {n, d})
        for (int i = 0; i < 4; ++i)
            v.push_back(uint8_t(x >> (8 * i)));
    return v;
}

// Reads one comment from a saved file in two calls. A null buffer of size 0 yields the length,
// then that many bytes are fetched, and the second call must report the same count. An absent
// comment or an error code (any result below 1) gives an empty vector, and the size checks below
// rely on that.
std::vector<uint8_t> FileComment(const std::string &path, int index) {
    const int n = ReadFileComment(path, index, nullptr, 0);
    std::vector<uint8_t> out(size_t(std::max(n, 0)));
    if (n > 0) {
        EXPECT_EQ(ReadFileComment(path, index, out.data(), n), n);
    }
    return out;
}

// Comments stay set from one save to the next rather than belonging to one file, so each test
// starts and ends with none set; otherwise one test's tags would land in the next test's files.
class Comments : public ::testing::Test {
protected:
    void SetUp() override { ClearComments(); }
    void TearDown() override { ClearComments(); }
};

TEST_F(Comments, SetChecksIndexAndType) {
    const auto text = Text("x");
    // Indices -1 and COMMENT_COUNT lie just outside the valid range, one on each side.
    EXPECT_EQ(SetComment(-1, text.data(), 2), ERR_INV_PARAMETER);
    EXPECT_EQ(SetComment(COMMENT_COUNT, text.data(), 2), ERR_INV_PARAMETER);
    EXPECT_EQ(SetComment(CMT_EXPOSURETIME, text.data(), 2), ERR_INV_PARAMETER); // not 8 bytes a value
    // A null buffer with a nonzero size is refused, while null with size 0, below, is how a
    // comment is removed.
    EXPECT_EQ(SetComment(CMT_SOFTWARE, nullptr, 5), ERR_INV_PARAMETER);
    EXPECT_EQ(SetComment(CMT_SOFTWARE, text.data(), 2), SUCCESS);
    EXPECT_EQ(GetComment(CMT_SOFTWARE, nullptr, 0), 2);
    EXPECT_EQ(SetComment(CMT_SOFTWARE, nullptr, 0), SUCCESS); // removes it
    EXPECT_EQ(GetComment(CMT_SOFTWARE, nullptr, 0), 0);
    EXPECT_EQ(ReadFileComment(Scratch("missing.jpg"), 0, nullptr, 0), ERR_FILE_NOT_FOUND);
    // The same missing file with index 244 gives ERR_INV_PARAMETER rather than ERR_FILE_NOT_FOUND,
    // so the index is checked before the file is looked for.
    EXPECT_EQ(ReadFileComment(Scratch("missing.jpg"), 244, nullptr, 0), ERR_INV_PARAMETER);
}

TEST_F(Comments, GoIntoEveryLaterJpegAndPngSave) {
    const auto software = Text("Ovo Image Editor"), model = Text("Camera 9"), note = Text("holiday");
    const auto exposure = Rational(1, 250);
    const uint8_t iso[] = {200, 0}, version[] = {'0', '2', '3', '0'};
    // All six comments are set once, before the loop; every save inside the loop must carry them
    // without their being set again.
    ASSERT_EQ(SetComment(CMT_SOFTWARE, software.data(), int(software.size())), SUCCESS);
    ASSERT_EQ(SetComment(CMT_MODEL, model.data(), int(model.size())), SUCCESS);
    ASSERT_EQ(SetComment(CMT_COMMENT, note.data(), int(note.size())), SUCCESS);
    ASSERT_EQ(SetComment(CMT_EXPOSURETIME, exposure.data(), int(exposure.size())), SUCCESS);
    ASSERT_EQ(SetComment(CMT_ISOSPEED, iso, 2), SUCCESS);
    ASSERT_EQ(SetComment(CMT_EXIFVERSION, version, 4), SUCCESS);
    for (const auto &[format, ext] :
         {std::pair{FILE_JPEG, "jpg"}, std::pair{FILE_PNG, "png"}, std::pair{FILE_TIFF, "tif"}}) {
        const std::string path = Scratch(std::string("comments.") + ext);
        ASSERT_EQ(SaveBitmap(path, TestPicture(24), format, 24, 2), SUCCESS);
        EXPECT_EQ(FileComment(path, CMT_SOFTWARE), software) << ext;
        EXPECT_EQ(FileComment(path, CMT_MODEL), model) << ext;
        EXPECT_EQ(FileComment(path, CMT_EXPOSURETIME), exposure) << ext;
        EXPECT_EQ(FileComment(path, CMT_ISOSPEED), std::vector<uint8_t>(iso, iso + 2)) << ext;
        EXPECT_EQ(FileComment(path, CMT_EXIFVERSION), std::vector<uint8_t>(version, version + 4)) << ext;
        // Artist was never set, so it must come back empty from each format.
        EXPECT_EQ(FileComment(path, CMT_ARTIST).size(), 0u) << ext;
        // The free-text comment is checked in the JPEG file only.
        if (format == FILE_JPEG) {
            EXPECT_EQ(FileComment(path, CMT_COMMENT), note);
        }
        // ReadExifSummary decodes the same file by a second path. Width 37 is the test picture's
        // own width, and 1.0 / 250 is the rational written above.
        ExifSummary summary;
        ASSERT_EQ(ReadExifSummary(path, summary), SUCCESS);
        EXPECT_EQ(summary.model, "Camera 9");
        EXPECT_EQ(summary.software, "Ovo Image Editor");
        EXPECT_DOUBLE_EQ(summary.exposureTime, 1.0 / 250);
        EXPECT_EQ(summary.isoSpeed, 200);
        EXPECT_EQ(summary.exifVersion, "0230");
        EXPECT_EQ(summary.width, 37);
        // The script exits 0 only when both strings and the exposure time in the Exif
        // sub-directory match what was set, 0.004 being 1/250.
        if (HasPillow()) {
            const std::string check = "import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                                      "e = im.getexif(); x = e.get_ifd(0x8769); "
                                      "sys.exit(0 if e.get(0x0131) == 'Ovo Image Editor' and "
                                      "e.get(0x0110) == 'Camera 9' and float(x.get(0x829a)) == 0.004 else 1)";
            EXPECT_TRUE(RunShell("/usr/bin/python3 -c " + Quote(check) + " " + Quote(path))) << ext;
        }
    }
    // Cleared: the next save carries none.
    ClearComments();
    const std::string bare = Scratch("bare.jpg");
    ASSERT_EQ(SaveBitmap(bare, TestPicture(24), FILE_JPEG, 24, 2), SUCCESS);
    EXPECT_EQ(FileComment(bare, CMT_SOFTWARE).size(), 0u);
    EXPECT_EQ(FileComment(bare, CMT_COMMENT).size(), 0u);
}

TEST_F(Comments, ExifObjCarriesAPhotosTagsAndTheMakerText) {
    const auto artist = Text("Kim"), model = Text("Old Camera");
    // These two tags are set only for the first save and cleared straight after it, so anything
    // found in the later files must come through the holder.
    SetComment(CMT_ARTIST, artist.data(), int(artist.size()));
    SetComment(CMT_MODEL, model.data(), int(model.size()));
    const std::string first = Scratch("exifobj-first.jpg");
    ASSERT_EQ(SaveBitmap(first, TestPicture(24), FILE_JPEG, 24, 2), SUCCESS);
    ClearComments();

    TExifObj holder;
    // Reading fills one item per comment slot, empty ones included, which is why Count equals
    // COMMENT_COUNT while the unset description has size 0.
    holder.ReadComments(first);
    ASSERT_EQ(holder.Count(), COMMENT_COUNT);
    EXPECT_EQ(holder.Item(CMT_ARTIST).Data, artist);
    EXPECT_EQ(holder.Item(CMT_DESCRIPTION).Size(), 0);
    // WriteComments makes the holder's items the current comments. The software slot comes back as
    // TExifObj::MakerText even though no software tag was read from the first file.
    holder.WriteComments();
    const std::string second = Scratch("exifobj-second.jpg");
    ASSERT_EQ(SaveBitmap(second, TestPicture(24), FILE_JPEG, 24, 2), SUCCESS);
    EXPECT_EQ(FileComment(second, CMT_ARTIST), artist);
    EXPECT_EQ(FileComment(second, CMT_MODEL), model);
    EXPECT_EQ(FileComment(second, CMT_SOFTWARE), Text(TExifObj::MakerText));
    // Still set for the saves after it (PNG too) until the next WriteComments.
    const std::string third = Scratch("exifobj-third.png");
    ASSERT_EQ(SaveBitmap(third, TestPicture(24), FILE_PNG, 24, 2), SUCCESS);
    EXPECT_EQ(FileComment(third, CMT_ARTIST), artist);

    // A photo without tags: the earlier photo's tags do not follow it.
    const std::string plain = Scratch("exifobj-plain.bmp");
    // A BMP save carries no tags, so reading this file leaves the holder with only empty items.
    ASSERT_EQ(SaveBitmap(plain, TestPicture(24), FILE_BMP, 24, 2), SUCCESS);
    holder.ReadComments(plain);
    // Writing those empty items clears the artist left over from the earlier photo, yet the maker
    // text is still put into the software slot.
    holder.WriteComments();
    const std::string fourth = Scratch("exifobj-fourth.jpg");
    ASSERT_EQ(SaveBitmap(fourth, TestPicture(24), FILE_JPEG, 24, 2), SUCCESS);
    EXPECT_EQ(FileComment(fourth, CMT_ARTIST).size(), 0u);
    EXPECT_EQ(FileComment(fourth, CMT_SOFTWARE), Text(TExifObj::MakerText));
    // ClearItems drops the items themselves, not just their contents, leaving a count of 0.
    holder.ClearItems();
    EXPECT_EQ(holder.Count(), 0);
}

} // namespace
