// The HEIF and RAW decoders live in modules loaded from ovo_imaging's own
// folder; a module that cannot be used is "not there", never a crash.
#include "CodecTestUtil.h"

#include "imaging/codecs/CodecModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

using namespace imaging;
using namespace imaging::codec;
using namespace codectest;
namespace fs = std::filesystem;

namespace {

// The folder the library was loaded from, where the modules are built.
std::string LibraryFolder() {
    Dl_info where{};
    if (!dladdr(reinterpret_cast<void *>(&CodecModuleHost), &where) || !where.dli_fname)
        return {};
    return fs::path(where.dli_fname).parent_path().string();
}

TEST(CodecModules, LoadedFromTheLibraryFolder) {
    const OvoCodecModule *heif = CodecModule(kHeifModule, kHeifModuleEntry);
    const OvoCodecModule *raw = CodecModule(kRawModule, kRawModuleEntry);
    ASSERT_NE(heif, nullptr);
    ASSERT_NE(raw, nullptr);
    EXPECT_NE(heif, raw);
    EXPECT_EQ(heif->abi, unsigned(OVO_CODEC_MODULE_ABI));
    // Loaded once: the same table every time.
    EXPECT_EQ(CodecModule(kHeifModule, kHeifModuleEntry), heif);
    EXPECT_EQ(LoadCodecModuleFrom(LibraryFolder().c_str(), kHeifModule, kHeifModuleEntry), heif);
}

TEST(CodecModules, UnusableModuleIsNull) {
    const fs::path empty = fs::absolute(Scratch("modules-empty"));
    fs::create_directories(empty);
    const fs::path junk = fs::absolute(Scratch("modules-junk"));
    fs::create_directories(junk);
    std::ofstream(junk / "libovo_codec_heif.so") << "not a library";

    const std::string lib = LibraryFolder();
    ASSERT_FALSE(lib.empty());
    const struct {
        const char *what;
        std::string folder;
        const char *name;
        const char *entry;
    } cases[] = {
        {"no such file", empty.string(), kHeifModule, kHeifModuleEntry},
        {"not a library", junk.string(), kHeifModule, kHeifModuleEntry},
        {"no such folder", (empty / "missing").string(), kRawModule, kRawModuleEntry},
        {"relative folder", "lib", kHeifModule, kHeifModuleEntry},
        {"empty folder name", "", kHeifModule, kHeifModuleEntry},
        {"entry of another module", lib, kRawModule, kHeifModuleEntry},
        {"unknown module", lib, "ovo_codec_none", kHeifModuleEntry},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LoadCodecModuleFrom(c.folder.c_str(), c.name, c.entry), nullptr) << c.what;
    EXPECT_EQ(LoadCodecModuleFrom(nullptr, kHeifModule, kHeifModuleEntry), nullptr);
}

// The host side the modules call back into: pictures are made within the
// usual limits, with rows where the module writes them.
TEST(CodecModules, HostMakesPicturesWithinLimits) {
    const OvoCodecHost &host = CodecModuleHost();
    Bitmap b;
    uint8_t *pixels = nullptr;
    size_t stride = 0;
    ASSERT_EQ(host.newPicture(&b, 5, 3, 24, &pixels, &stride), SUCCESS);
    EXPECT_EQ(b.width, 5);
    EXPECT_EQ(b.height, 3);
    EXPECT_EQ(stride, size_t(b.bytesPerLine));
    EXPECT_EQ(pixels, b.row(0));
    EXPECT_EQ(pixels + 2 * stride, b.row(2));
    EXPECT_NE(host.newPicture(&b, 1 << 20, 1 << 20, 24, &pixels, &stride), SUCCESS);
    EXPECT_NE(host.newPicture(&b, -1, 3, 24, &pixels, &stride), SUCCESS);
    EXPECT_EQ(host.newPicture(nullptr, 5, 3, 24, &pixels, &stride), ERR_INV_PARAMETER);
}

} // namespace
