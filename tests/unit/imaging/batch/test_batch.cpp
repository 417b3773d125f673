// Thumbnails and batch runs: sizes, orientation, the scaled decoding against a
// full one, results independent of the thread count, failures, cancelling and
// the status callback.
#include "imaging/batch/Batch.h"
#include "imaging/bitmap/Status.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/transform/Transform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

using namespace imaging;
namespace fs = std::filesystem;

namespace {

// Returns a path inside a batch-tests folder, under the directory named by OVO_HOME when that
// variable is set and non-empty, and under the system temporary directory otherwise. The folder is
// created when absent but never emptied here, so files from earlier runs stay until a test removes
// them.
std::string Scratch(const std::string &name) {
    const char *home = std::getenv("OVO_HOME");
    const fs::path dir = fs::path(home && *home ? home : fs::temp_directory_path().string()) / "batch-tests";
    fs::create_directories(dir);
    return (dir / name).string();
}

std::vector<uint8_t> ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file leaves the stream failed and yields an empty vector.
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // caller reads or decodes the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), long(bytes.size()));
}

// Smooth colours with some detail; the four quadrants have distinct tints so
// that turns can be told apart.
Bitmap Picture(int w, int h) {
    Bitmap b;
    EXPECT_EQ(CreateBitmap(b, w, h, 24), SUCCESS);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = b.row(y) + 3 * x;
            // Worked example for 320 x 160 at (10, 150), which is bottom-left: p[0] = 40 + 520 %
            // 40 = 40, p[1] = 180 + 1500 % 30 = 180, and p[2] = 200, because the third byte is 200
            // exactly where right differs from bottom (top-right and bottom-left).
            const bool right = x >= w / 2, bottom = y >= h / 2;
            p[0] = uint8_t((right ? 180 : 40) + (x * 7 + y * 3) % 40);
            p[1] = uint8_t((bottom ? 180 : 40) + (x * y) % 30);
            p[2] = uint8_t(right != bottom ? 200 : 60);
        }
    return b;
}

std::string SaveJpeg(const std::string &name, const Bitmap &b) {
    const std::string path = Scratch(name);
    // A failed save is only recorded here; the path is still returned, so the caller's own checks
    // then report the unreadable file.
    EXPECT_EQ(SaveBitmap(path, b, FILE_JPEG, 24, 2), SUCCESS);
    return path;
}

// A JPEG carrying an EXIF block whose only tag is the orientation.
std::string SaveOrientedJpeg(const std::string &name, const Bitmap &b, int orientation) {
    const std::string path = SaveJpeg(name, b);
    std::vector<uint8_t> bytes = ReadBytes(path);
    const uint8_t o = uint8_t(orientation);
    const std::vector<uint8_t> app1 = {0xFF, 0xE1, 0,  34, 'E', 'x', 'i', 'f', 0, 0, // segment, 34 bytes
                                       'I',  'I',  42, 0,  8,   0,   0,   0, // little-endian TIFF, IFD at 8
                                       1,    0,                              // one entry
                                       0x12, 0x01, 3,  0,  1,   0,   0,   0,   o, 0,
                                       0,    0,            // orientation, SHORT, 1 value
                                       0,    0,    0,  0}; // no next IFD
    // The segment is inserted after the first two bytes, the start-of-image marker, so it precedes
    // every segment the encoder wrote. The orientation is cut to one byte, which fits the EXIF
    // values 1 to 8.
    bytes.insert(bytes.begin() + 2, app1.begin(), app1.end());
    WriteBytes(path, bytes);
    return path;
}

double MeanDifference(const Bitmap &a, const Bitmap &b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    // The size checks above only record a failure; the huge result also makes any threshold a
    // caller compares against fail.
    if (a.width != b.width || a.height != b.height)
        return 1e9;
    double sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Color ca = GetPixelColor(a, x, y), cb = GetPixelColor(b, x, y);
            sum += std::abs(ColorR(ca) - ColorR(cb)) + std::abs(ColorG(ca) - ColorG(cb)) +
                   std::abs(ColorB(ca) - ColorB(cb));
        }
    // This is the mean absolute difference per channel: one channel off by 3 on every pixel gives
    // 3 / 3 = 1.0.
    return sum / (3.0 * a.width * a.height);
}

} // namespace

TEST(Thumbnail, SizeKeepsTheProportionAndNeverEnlarges) {
    struct Case {
        int w, h, max, tw, th;
    } cases[] = {
        {4000, 3000, 160, 160, 120}, {3000, 4000, 160, 120, 160}, {100, 50, 160, 100, 50},
        {160, 90, 160, 160, 90},     {1000, 1, 160, 160, 1},      {1, 1000, 160, 1, 160},
        {161, 160, 160, 160, 159},   {333, 100, 100, 100, 30},
    };
    // Worked cases: 161 x 160 into 160 gives 160 x 159, since 160 * 160 / 161 is about 159.0, and
    // 333 x 100 into 100 gives 100 x 30 from 30.03. 100 x 50 stays as it is because nothing is
    // enlarged. 1000 x 1 keeps a height of 1 even though 160 / 1000 is 0.16, so no side drops to
    // zero.
    for (const Case &c : cases) {
        int tw = 0, th = 0;
        ThumbnailSize(c.w, c.h, c.max, tw, th);
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
    }
}

TEST(Thumbnail, ScaledDecodingLooksLikeTheFullOne) {
    // 1/8 DCT scaling (1601 / 8 rounds up to 201 >= 160) then bicubic, against a
    // full decode reduced by bicubic alone.
    const std::string path = SaveJpeg("thumb-src.jpg", Picture(1601, 1201));
    Bitmap thumb;
    FileInfo info;
    // The info reports the source's size, 1601, not the thumbnail's.
    ASSERT_EQ(MakeThumbnail(path, 160, thumb, &info), SUCCESS);
    EXPECT_EQ(info.width, 1601);
    EXPECT_EQ(thumb.width, 160);
    EXPECT_EQ(thumb.height, 120);
    EXPECT_EQ(thumb.bitsPerPixel, 24);
    Bitmap full;
    ASSERT_EQ(LoadBitmap(path, full), SUCCESS);
    ASSERT_EQ(SizeBitmap(full, 160, 120, SIZE_BICUBIC), SUCCESS);
    // The two paths decode differently, so only closeness is required: a mean gap under 2.5 levels
    // of 255 per channel.
    EXPECT_LT(MeanDifference(thumb, full), 2.5);

    // Small pictures keep their size and pixels.
    const std::string small = SaveJpeg("thumb-small.jpg", Picture(90, 60));
    ASSERT_EQ(MakeThumbnail(small, 160, thumb), SUCCESS);
    ASSERT_EQ(LoadBitmap(small, full), SUCCESS);
    // 90 x 60 already fits into 160, so the thumbnail must equal the full decode exactly, not just
    // look close.
    EXPECT_EQ(thumb, full);
}

TEST(Thumbnail, TurnsUprightByExif) {
    // Orientation 6: the stored picture is shown turned a quarter clockwise.
    const Bitmap source = Picture(320, 160);
    const std::string path = SaveOrientedJpeg("thumb-exif6.jpg", source, 6);
    Bitmap thumb;
    ASSERT_EQ(MakeThumbnail(path, 80, thumb), SUCCESS);
    // The stored 320 x 160 picture is shown as 160 x 320, and fitting that into 80 gives 40 x 80.
    EXPECT_EQ(thumb.width, 40);
    EXPECT_EQ(thumb.height, 80);
    // The shown top-left comes from the stored bottom-left.
    const Color shown = GetPixelColor(thumb, 3, 3), stored = GetPixelColor(source, 10, 150);
    // The tolerance of 24 covers JPEG loss and scaling. Every other quadrant differs from the
    // bottom-left one by more than 100 in at least one channel, so a wrong turn fails.
    EXPECT_NEAR(ColorR(shown), ColorR(stored), 24);
    EXPECT_NEAR(ColorG(shown), ColorG(stored), 24);
    EXPECT_NEAR(ColorB(shown), ColorB(stored), 24);
}

TEST(Thumbnail, BadInputFailsAndLeavesTheBitmap) {
    const std::string junk = Scratch("thumb-junk.jpg");
    // This is a truncated JPEG header; any negative code is accepted, not one particular error.
    WriteBytes(junk, {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'});
    Bitmap thumb = Picture(4, 4);
    const Bitmap before = thumb;
    EXPECT_LT(MakeThumbnail(junk, 160, thumb), 0);
    EXPECT_EQ(MakeThumbnail(Scratch("no-such-file.jpg"), 160, thumb), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(MakeThumbnail(SaveJpeg("thumb-ok.jpg", Picture(8, 8)), 0, thumb), ERR_INV_PARAMETER);
    // None of the three failures may touch the bitmap passed in, including the refused size 0 on a
    // readable file.
    EXPECT_EQ(thumb, before);
}

namespace {

// A folder of pictures of assorted sizes, one grey and one with a palette.
std::vector<BatchItem> MakeFolder(const std::string &name, int count, const std::string &targetExt = ".jpg") {
    // Both folders are emptied first, so targets left by an earlier run cannot satisfy the
    // existence checks of the batch tests.
    const fs::path in = Scratch(name + "-in"), out = Scratch(name + "-out");
    fs::remove_all(in);
    fs::remove_all(out);
    fs::create_directories(in);
    fs::create_directories(out);
    std::vector<BatchItem> items;
    for (int i = 0; i < count; ++i) {
        const std::string stem = "p" + std::to_string(i);
        // Sizes grow per item (101 x 51, 138 x 74, 175 x 97 and so on), so items differ in size
        // and row padding.
        Bitmap b = Picture(101 + 37 * i, 51 + 23 * i);
        std::string source = (in / (stem + ".jpg")).string();
        if (i == 1) { // grey
            EXPECT_EQ(SaveBitmap(source, b, FILE_JPEG, 8, 2), SUCCESS);
        } else if (i == 2) { // palette
            source = (in / (stem + ".gif")).string();
            EXPECT_EQ(SaveBitmap(source, b, FILE_GIF, 8, 2), SUCCESS);
        } else {
            EXPECT_EQ(SaveBitmap(source, b, FILE_JPEG, 24, 2), SUCCESS);
        }
        // Item 2's source ends in .gif, but every target uses targetExt with the same stem.
        items.push_back({source, (out / (stem + targetExt)).string()});
    }
    return items;
}

} // namespace

TEST(Batch, ResizeGivesTheSameFilesWithAnyThreadCount) {
    const std::vector<BatchItem> items = MakeFolder("resize", 5);
    std::vector<std::vector<uint8_t>> first;
    // The one-thread run comes first and records the reference bytes; the runs with 2 and 4
    // threads must then write identical files.
    for (int threads : {1, 2, 4}) {
        BatchOptions options;
        options.threads = threads;
        options.qualityFactor = 28;
        BatchResult result;
        ASSERT_EQ(BatchResize(items, 50, SIZE_BICUBIC, options, result), SUCCESS);
        EXPECT_EQ(result.succeeded, 5);
        EXPECT_TRUE(result.failed.empty());
        for (size_t i = 0; i < items.size(); ++i) {
            const std::vector<uint8_t> bytes = ReadBytes(items[i].target);
            if (threads == 1)
                first.push_back(bytes);
            else
                EXPECT_EQ(bytes, first[i]) << items[i].target << " with " << threads << " threads";
        }
    }
    // 50 % of 101 x 51 rounds to 51 x 26; grey stays grey, the palette picture becomes colour.
    FileInfo info;
    ASSERT_EQ(GetFileInfo(items[0].target, info), SUCCESS);
    // Both halves, 50.5 and 25.5, round up.
    EXPECT_EQ(info.width, 51);
    EXPECT_EQ(info.height, 26);
    EXPECT_EQ(info.format, FILE_JPEG);
    ASSERT_EQ(GetFileInfo(items[1].target, info), SUCCESS);
    EXPECT_EQ(info.bitsPerPixel, 8);
    ASSERT_EQ(GetFileInfo(items[2].target, info), SUCCESS);
    EXPECT_EQ(info.bitsPerPixel, 24);
}

TEST(Batch, AFailingFileDoesNotStopTheOthers) {
    std::vector<BatchItem> items = MakeFolder("failing", 4);
    // Item 1 is made undecodable and item 3 points at a missing file; items 0 and 2 must still be
    // written.
    WriteBytes(items[1].source, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    items[3].source += ".missing";
    BatchOptions options;
    options.threads = 2;
    BatchResult result;
    // The run as a whole reports success even though two items failed; the failures appear only in
    // the result.
    ASSERT_EQ(ProcessFiles(items, nullptr, options, result), SUCCESS);
    EXPECT_EQ(result.succeeded, 2);
    // Even with two threads, the failed indices come out in ascending order, and codes holds one
    // error per index in the same order.
    EXPECT_EQ(result.failed, (std::vector<int>{1, 3}));
    EXPECT_EQ(result.codes, (std::vector<int>{ERR_FILE_FORMAT, ERR_FILE_NOT_FOUND}));
    EXPECT_TRUE(fs::exists(items[0].target));
    EXPECT_FALSE(fs::exists(items[1].target));
}

TEST(Batch, TargetsInTheirExtensionsFormat) {
    const std::vector<BatchItem> items = MakeFolder("formats", 2, ".png");
    BatchOptions options;
    // FILE_UNKNOWN makes the target's format follow its extension, here .png, whatever the source
    // format is.
    options.format = FILE_UNKNOWN;
    BatchResult result;
    ASSERT_EQ(ProcessFiles(items, nullptr, options, result), SUCCESS);
    EXPECT_EQ(result.succeeded, 2);
    FileInfo info;
    ASSERT_EQ(GetFileInfo(items[0].target, info), SUCCESS);
    EXPECT_EQ(info.format, FILE_PNG);
}

TEST(Batch, ProgressOnTheCallingThreadAndCancel) {
    const std::vector<BatchItem> items = MakeFolder("cancel", 8);
    for (int threads : {1, 2}) {
        // Targets from the previous pass are removed, so existence later reflects only this run.
        for (const BatchItem &item : items)
            fs::remove(item.target);
        // Runs to the end: every count once, in order, from this thread.
        std::vector<int> seen;
        const auto caller = std::this_thread::get_id();
        bool otherThread = false;
        BatchOptions options;
        options.threads = threads;
        options.progress = [&](int done, int total) {
            EXPECT_EQ(total, 8);
            // The callback is expected on the calling thread even with two workers; this flag
            // records any call that arrives from elsewhere.
            otherThread |= std::this_thread::get_id() != caller;
            seen.push_back(done);
            return true;
        };
        BatchResult result;
        ASSERT_EQ(ProcessFiles(items, nullptr, options, result), SUCCESS);
        EXPECT_FALSE(otherThread);
        ASSERT_FALSE(seen.empty());
        // Reports start at 0 before any file and end at 8 after the last one; counts may repeat
        // but never go down.
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), 8);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

        // Cancelled after the first file: the rest is left alone.
        for (const BatchItem &item : items)
            fs::remove(item.target);
        // The callback returns true for the report of 0 and false at 1, so the run stops after the
        // first finished file.
        options.progress = [](int done, int) { return done < 1; };
        ASSERT_EQ(ProcessFiles(items, nullptr, options, result), ERR_USER_ABORT);
        // With one thread, exactly one file is done when the run stops; with two, another file may
        // already be under way, so only the totals below are checked.
        if (threads == 1) {
            EXPECT_EQ(result.succeeded, 1);
            EXPECT_EQ(result.cancelled, 7);
        }
        EXPECT_GE(result.cancelled, 1);
        EXPECT_EQ(result.succeeded + result.cancelled + int(result.failed.size()), 8);
        int written = 0;
        for (const BatchItem &item : items)
            written += fs::exists(item.target) ? 1 : 0;
        // Cancelled and failed items leave no target file, so the files on disk match the success
        // count.
        EXPECT_EQ(written, result.succeeded);
    }
}

namespace {
std::mutex g_statusMutex;
std::vector<std::thread::id> g_statusThreads;
// Records the thread of every status report under a lock, so calls from any thread are captured
// and the test can detect them; returning 1 lets the work go on.
int RecordStatus(int, void *) {
    std::lock_guard lock(g_statusMutex);
    g_statusThreads.push_back(std::this_thread::get_id());
    return 1;
}
} // namespace

TEST(Batch, TheApplicationsStatusCallbackStaysOnItsThread) {
    const std::vector<BatchItem> items = MakeFolder("status", 4);
    g_statusThreads.clear();
    // Installs the callback for the whole process before the batch runs with two threads.
    SetStatusCallBack(RecordStatus, nullptr);
    BatchOptions options;
    options.threads = 2;
    BatchResult result;
    ASSERT_EQ(BatchResize(items, 30, SIZE_BICUBIC, options, result), SUCCESS);
    StatusCallback after = nullptr;
    // Passing null removes the callback, and the third argument hands back the one that was in
    // place, which shows the batch restored it after running.
    SetStatusCallBack(nullptr, nullptr, &after);
    EXPECT_EQ(after, &RecordStatus); // put back
    // Every status report must have come from the test thread, not from a batch worker.
    for (const std::thread::id &id : g_statusThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(Batch, RefusesBadOptions) {
    const std::vector<BatchItem> items = MakeFolder("options", 1);
    BatchResult result;
    BatchOptions options;
    // Each field is made invalid on its own, with the others reset to defaults, so each refusal is
    // tied to one bad value.
    options.format = 9999;
    EXPECT_EQ(ProcessFiles(items, nullptr, options, result), ERR_INV_PARAMETER);
    options = BatchOptions{};
    options.threads = -1;
    EXPECT_EQ(ProcessFiles(items, nullptr, options, result), ERR_INV_PARAMETER);
    options = BatchOptions{};
    options.qualityFactor = 1;
    EXPECT_EQ(ProcessFiles(items, nullptr, options, result), ERR_INV_PARAMETER);
    // A resize percentage or a thumbnail size of 0 is refused as well.
    EXPECT_EQ(BatchResize(items, 0, SIZE_BICUBIC, BatchOptions{}, result), ERR_INV_PARAMETER);
    EXPECT_EQ(BatchThumbnails(items, 0, BatchOptions{}, result), ERR_INV_PARAMETER);
    // No refused call may have written the target.
    EXPECT_FALSE(fs::exists(items[0].target));
}
