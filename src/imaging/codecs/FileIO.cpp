/*
 * Reads a file whole into a byte vector, and writes one by filling a temporary file beside the
 * target and renaming it over the target. ReadWholeFile rejects directories, opens the file, gets
 * its size from the file system, refuses files over 4 GiB and reads everything in one call. A
 * short read counts as an error. WriteFileSafely resolves a symbolic link, creates a uniquely
 * named hidden file with TempSuffix, then writes, flushes, copies permissions and renames it. Any
 * failure removes that file.
 */
#include "imaging/codecs/FileIO.h"

#include "imaging/bitmap/Types.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <new>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace imaging::codec {

namespace {
// Files above this size are not read into memory.
constexpr uintmax_t kMaxFileBytes = uintmax_t(4) << 30;

std::string TempSuffix() {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    char text[32];
    // Example: seed 0x1a2b3c4d and counter 5 give ".1a2b3c4d0005.tmp"; the mask keeps four hex
    // digits, so the counter part wraps after 65536 names.
    std::snprintf(text, sizeof text, ".%08x%04x.tmp", seed, (counter++) & 0xFFFF);
    return text;
}
} // namespace

int ReadWholeFile(const std::string &path, std::vector<uint8_t> &bytes) {
    std::error_code ec;
    const std::filesystem::path p(path);
    if (path.empty() || std::filesystem::is_directory(p, ec))
        return ERR_FILE_NOT_FOUND;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return ERR_FILE_NOT_FOUND;
    const uintmax_t size = std::filesystem::file_size(p, ec);
    if (ec) {
        std::fclose(f);
        return ERR_FILE_READ;
    }
    if (size > kMaxFileBytes) {
        std::fclose(f);
        return ERR_NO_MEMORY;
    }
    try {
        bytes.resize(size_t(size));
    } catch (const std::bad_alloc &) {
        std::fclose(f);
        return ERR_NO_MEMORY;
    }
    // An empty file skips fread, and got 0 equals size 0, so it succeeds with an empty vector.
    const size_t got = size ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
    const bool error = std::ferror(f) != 0;
    std::fclose(f);
    if (error || got != bytes.size())
        return ERR_FILE_READ;
    return SUCCESS;
}

int WriteFileSafely(const std::string &path, const std::vector<uint8_t> &bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path.empty())
        return ERR_INV_PARAMETER;
    fs::path target(path);
    // Replace the file a symbolic link points at, not the link.
    if (fs::is_symlink(target, ec)) {
        fs::path real = fs::canonical(target, ec);
        if (ec)
            return ERR_FILE_WRITE;
        target = real;
    }
    if (fs::is_directory(target, ec))
        return ERR_FILE_WRITE;
    const bool existed = fs::exists(target, ec);
    fs::path dir = target.parent_path();
    std::string tempName;
    std::FILE *f = nullptr;
    for (int attempt = 0; attempt < 16 && !f; ++attempt) {
        tempName = (dir / ("." + target.filename().string() + TempSuffix())).string();
        // Mode "x" fails when the name already exists, so a clash moves on to the next counter
        // value, for at most 16 tries.
        f = std::fopen(tempName.c_str(), "wbx");
    }
    if (!f)
        return ERR_FILE_WRITE;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Flushing first moves stdio's buffered bytes to the descriptor before fsync and fclose.
    ok = std::fflush(f) == 0 && ok;
#ifndef _WIN32
    // An existing file is only replaced by one that is safely on disk.
    if (ok && existed)
        ok = fsync(fileno(f)) == 0;
#endif
    ok = std::fclose(f) == 0 && ok;
    if (ok && existed) {
        const fs::file_status status = fs::status(target, ec);
        if (!ec)
            fs::permissions(tempName, status.permissions(), ec);
    }
    if (ok) {
        // The temporary file sits in the target's directory, so the rename stays on one file
        // system and replaces the target in a single step.
        fs::rename(tempName, target, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(tempName, ec);
        return ERR_FILE_WRITE;
    }
    return SUCCESS;
}

} // namespace imaging::codec
