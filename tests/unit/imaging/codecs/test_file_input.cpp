// Loading from files: a mapped regular file, a pipe and memory give the same
// picture; decoders that fill their rows themselves leave no stray byte in
// the row padding; a JPEG that ends early fails.
#include "CodecTestUtil.h"

#include "imaging/codecs/FileMap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <thread>

using namespace imaging;
using namespace codectest;

namespace {

struct Case {
    const char *name;
    int format;
    int bits;
    int width; // odd widths leave padding at the end of each row
};

const Case kCases[] = {
    {"jpeg24", FILE_JPEG, 24, 37}, {"jpeg8", FILE_JPEG, 8, 13}, {"bmp1", FILE_BMP, 1, 37},
    {"bmp4", FILE_BMP, 4, 37},     {"bmp8", FILE_BMP, 8, 37},   {"bmp16", FILE_BMP, 16, 37},
    {"bmp24", FILE_BMP, 24, 37},   {"bmp32", FILE_BMP, 32, 37},
};

std::vector<uint8_t> Encoded(const Case &c) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(SaveBitmapMemory(bytes, TestPicture(c.bits, c.width, 11), c.format, c.bits, 2), SUCCESS);
    return bytes;
}

// Frees blocks of `size` bytes full of ones, which the next allocation of
// that size is likely to get back.
void DirtyTheHeap(size_t size) {
    for (int i = 0; i < 4; ++i) {
        std::vector<uint8_t> dirty(size, 0xFF);
        asm volatile("" : : "r"(dirty.data()) : "memory");
    }
}

TEST(FileInput, PathsPipesAndMemoryGiveTheSamePicture) {
    for (const Case &c : kCases) {
        const std::vector<uint8_t> bytes = Encoded(c);
        Bitmap fromMemory;
        ASSERT_EQ(LoadBitmapMemory(bytes.data(), bytes.size(), fromMemory), SUCCESS) << c.name;

        const std::string path = Scratch(std::string(c.name) + (c.format == FILE_JPEG ? ".jpg" : ".bmp"));
        WriteBytes(path, bytes);
        Bitmap fromFile;
        DirtyTheHeap(fromMemory.data.size());
        ASSERT_EQ(LoadBitmap(path, fromFile), SUCCESS) << c.name;
        EXPECT_EQ(fromFile, fromMemory) << c.name;

        // The padding after each row's last pixel is zero whatever the heap held.
        const size_t used = (size_t(fromFile.width) * size_t(fromFile.bitsPerPixel) + 7) / 8;
        if (c.bits != 32) {
            ASSERT_LT(used, size_t(fromFile.bytesPerLine)) << c.name;
        }
        for (int y = 0; y < fromFile.height; ++y)
            for (size_t i = used; i < size_t(fromFile.bytesPerLine); ++i)
                ASSERT_EQ(fromFile.storedRow(y)[i], 0) << c.name << " row " << y;

        // Not a regular file: read to its end.
        const std::string fifo = Scratch(std::string(c.name) + ".fifo");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::thread writer([&] { WriteBytes(fifo, bytes); });
        Bitmap fromPipe;
        const int rc = LoadBitmap(fifo, fromPipe);
        writer.join();
        ASSERT_EQ(rc, SUCCESS) << c.name;
        EXPECT_EQ(fromPipe, fromMemory) << c.name;
    }
}

// Large files are read in pieces and the pieces behind the decoder are let
// go; markers it skips may cross the pieces.
TEST(FileInput, LargeFilesDecodeThroughTheirMapping) {
    Bitmap noisy;
    ASSERT_EQ(CreateBitmap(noisy, 1500, 300, 24), SUCCESS);
    uint32_t seed = 1;
    for (uint8_t &v : noisy.data)
        v = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    for (const int format : {FILE_JPEG, FILE_BMP}) {
        std::vector<uint8_t> bytes;
        ASSERT_EQ(SaveBitmapMemory(bytes, noisy, format, 24, 2), SUCCESS);
        if (format == FILE_JPEG) {
            // Application segments of 60000 bytes that libjpeg skips, past
            // the first pieces of the file, full of end markers: a skip that
            // lands anywhere but on the next segment ends the picture.
            std::vector<uint8_t> padded = {0xFF, 0xD8};
            for (int i = 0; i < 6; ++i) {
                padded.insert(padded.end(), {0xFF, 0xEF, 0xEA, 0x62}); // length 60002
                for (int k = 0; k < 30000; ++k)
                    padded.insert(padded.end(), {0xFF, 0xD9});
            }
            padded.insert(padded.end(), bytes.begin() + 2, bytes.end());
            bytes.swap(padded);
        }
        Bitmap fromMemory, fromFile;
        ASSERT_EQ(LoadBitmapMemory(bytes.data(), bytes.size(), fromMemory), SUCCESS);
        const std::string path = Scratch(format == FILE_JPEG ? "large.jpg" : "large.bmp");
        WriteBytes(path, bytes);
        ASSERT_EQ(LoadBitmap(path, fromFile), SUCCESS) << format;
        EXPECT_EQ(fromFile, fromMemory) << format;
        if (format == FILE_BMP) {
            EXPECT_EQ(fromFile.data, noisy.data);
        }
    }
    // Memory that is not a mapped file is left alone.
    std::vector<uint8_t> plain(size_t(1) << 20, 7);
    codec::ReleaseFileBytes(plain.data(), plain.size());
    EXPECT_EQ(std::count(plain.begin(), plain.end(), 7), long(plain.size()));
}

TEST(FileInput, FilesThatCannotBeRead) {
    Bitmap b;
    FileInfo info;
    EXPECT_EQ(LoadBitmap(Scratch("missing.jpg"), b), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(LoadBitmap(ScratchDir(), b), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(GetFileInfo(ScratchDir(), info), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(LoadBitmap("", b), ERR_FILE_NOT_FOUND);
    const std::string empty = Scratch("empty.jpg");
    WriteBytes(empty, {});
    EXPECT_EQ(LoadBitmap(empty, b), ERR_FILE_FORMAT);
    EXPECT_FALSE(b.allocated());

    codec::FileBytes bytes;
    ASSERT_EQ(bytes.open(empty), SUCCESS);
    EXPECT_EQ(bytes.size(), 0u);
    const std::vector<uint8_t> jpeg = Encoded(kCases[0]);
    const std::string path = Scratch("mapped.jpg");
    WriteBytes(path, jpeg);
    ASSERT_EQ(bytes.open(path, codec::FileBytes::HEADER), SUCCESS);
    EXPECT_TRUE(bytes.mapped());
    ASSERT_EQ(bytes.size(), jpeg.size());
    EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), bytes.data()));
}

// Another program shortens the file while it is mapped (as copying a file
// over it does): the missing bytes read as zeros and the mapping says it was
// damaged, where a plain mapping would stop the program.
TEST(FileInput, AFileShortenedWhileMappedReadsAsZeros) {
    const std::string path = Scratch("shortened.bin");
    WriteBytes(path, std::vector<uint8_t>(size_t(256) << 10, 0x5A));
    codec::FileBytes bytes;
    ASSERT_EQ(bytes.open(path), SUCCESS);
    ASSERT_TRUE(bytes.mapped());
    EXPECT_FALSE(bytes.damaged());
    ASSERT_EQ(truncate(path.c_str(), 1000), 0);
    size_t sum = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        sum += bytes.data()[i];
    EXPECT_TRUE(bytes.damaged());
    EXPECT_EQ(bytes.data()[999], 0x5A);
    EXPECT_EQ(bytes.data()[bytes.size() - 1], 0);
    EXPECT_GE(sum, size_t(1000) * 0x5A);
    Bitmap b;
    EXPECT_LT(LoadBitmapMemory(bytes.data(), bytes.size(), b), 0); // no picture in there, and no crash
    bytes.close();
    // The same file opened again is whole and undamaged.
    ASSERT_EQ(bytes.open(path), SUCCESS);
    EXPECT_EQ(bytes.size(), 1000u);
    EXPECT_FALSE(bytes.damaged());
}

TEST(FileInputDeathTest, OtherBusErrorsStillEndTheProgram) {
    // Installs our handler, then faults in a mapping of its own.
    const std::string path = Scratch("other.bin");
    WriteBytes(path, std::vector<uint8_t>(size_t(64) << 10, 1));
    codec::FileBytes bytes;
    ASSERT_EQ(bytes.open(path), SUCCESS);
    EXPECT_EXIT(
        {
            const int fd = ::open(path.c_str(), O_RDONLY);
            auto *p = static_cast<volatile uint8_t *>(mmap(nullptr, 65536, PROT_READ, MAP_PRIVATE, fd, 0));
            if (ftruncate(::open(path.c_str(), O_WRONLY), 0) != 0)
                std::exit(3);
            std::exit(p[40000]);
        },
        // Killed by SIGBUS, or stopped by a handler installed before ours
        // (a sanitizer's); reading a zero (exit 0) would be our doing.
        [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) == 1; }, "");
}

TEST(FileInput, JpegEndingEarlyFails) {
    // Cut inside the entropy-coded data, from just after the header to just
    // before the end marker: libjpeg would fill the rest with grey.
    const std::vector<uint8_t> good = Encoded(kCases[0]);
    size_t sos = 0;
    for (size_t i = 2; i + 1 < good.size() && !sos; ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xDA)
            sos = i;
    ASSERT_GT(sos, 0u);
    for (size_t n : {sos + 20, (sos + good.size()) / 2, good.size() - 2}) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        const std::string path = Scratch("cut.jpg");
        WriteBytes(path, cut);
        Bitmap b;
        ASSERT_EQ(CreateBitmap(b, 3, 3, 8), SUCCESS);
        const Bitmap before = b;
        EXPECT_EQ(LoadBitmap(path, b), ERR_FILE_CORRUPT) << "cut at " << n << " of " << good.size();
        EXPECT_EQ(b, before);
    }
}

} // namespace
