#include "imaging/codecs/FileMap.h"

#include "imaging/bitmap/BitmapAlloc.h"
#include "imaging/bitmap/Types.h"
#include "imaging/codecs/FileIO.h"

#include <algorithm>
#include <mutex>
#include <new>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace imaging::codec {

namespace {

// The largest file we hold (as ReadWholeFile) and the most we read from a
// stream whose length nobody knows in advance.
constexpr uint64_t kMaxFileBytes = uint64_t(4) << 30;
constexpr size_t kMaxStreamBytes = size_t(1) << 30;

#ifndef _WIN32
// Reads a stream to its end into `out`, growing the buffer as data arrives.
int ReadStream(int fd, std::vector<uint8_t> &out) {
    size_t used = 0;
    try {
        for (;;) {
            if (used == out.size()) {
                if (used >= kMaxStreamBytes)
                    return ERR_NO_MEMORY;
                ResizeForOverwrite(out, std::min(kMaxStreamBytes, std::max<size_t>(used * 2, 1 << 16)));
            }
            const ssize_t got = ::read(fd, out.data() + used, out.size() - used);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return ERR_FILE_READ;
            if (got == 0)
                break;
            used += size_t(got);
        }
    } catch (const std::bad_alloc &) {
        return ERR_NO_MEMORY;
    }
    out.resize(used);
    return SUCCESS;
}
#endif

// The mappings the FileBytes objects hold. Releasing pages is only ever done
// inside one of them, under the lock, so no other memory can be touched even
// when a mapping is closed on another thread.
struct Mapping {
    const uint8_t *begin;
    const uint8_t *end;
};
std::mutex g_mappingsMutex;
std::vector<Mapping> g_mappings;

} // namespace

void ReleaseFileBytes([[maybe_unused]] const uint8_t *data, [[maybe_unused]] size_t size) {
#ifndef _WIN32
    if (!data || size == 0)
        return;
    std::lock_guard lock(g_mappingsMutex);
    for (const Mapping &m : g_mappings) {
        if (data < m.begin || data >= m.end || size > size_t(m.end - data))
            continue;
        // Whole pages inside the range only.
        const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
        if (end > begin)
            ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
        return;
    }
#endif
}

FileBytes::~FileBytes() {
    close();
}

void FileBytes::forget() {
    std::lock_guard lock(g_mappingsMutex);
    for (size_t i = 0; i < g_mappings.size(); ++i)
        if (g_mappings[i].begin == mapping_) {
            g_mappings.erase(g_mappings.begin() + long(i));
            break;
        }
}

void FileBytes::close() {
#ifndef _WIN32
    if (mapping_) {
        forget();
        ::munmap(mapping_, mappedSize_);
    }
#endif
    mapping_ = nullptr;
    mappedSize_ = 0;
    buffer_ = {};
    data_ = nullptr;
    size_ = 0;
}

int FileBytes::open(const std::string &path, [[maybe_unused]] Access access) {
    close();
#ifdef _WIN32
    const int rc = ReadWholeFile(path, buffer_);
    if (rc != SUCCESS)
        return rc;
    data_ = buffer_.data();
    size_ = buffer_.size();
    return SUCCESS;
#else
    if (path.empty())
        return ERR_FILE_NOT_FOUND;
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return ERR_FILE_NOT_FOUND;
    struct stat st {};
    int rc = SUCCESS;
    if (::fstat(fd, &st) != 0) {
        rc = ERR_FILE_READ;
    } else if (S_ISDIR(st.st_mode)) {
        rc = ERR_FILE_NOT_FOUND;
    } else if (!S_ISREG(st.st_mode)) {
        rc = ReadStream(fd, buffer_);
        data_ = buffer_.data();
        size_ = buffer_.size();
    } else if (uint64_t(st.st_size) > kMaxFileBytes) {
        rc = ERR_NO_MEMORY;
    } else if (st.st_size > 0) {
        const size_t size = size_t(st.st_size);
        // Pages come in as the decoder reads them (and leave behind it, see
        // ReleaseFileBytes): bringing them all in at once would hold the whole
        // file in memory beside the picture.
        void *p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            if (access == WHOLE)
                ::madvise(p, size, MADV_SEQUENTIAL); // read ahead generously
            mapping_ = p;
            mappedSize_ = size;
            data_ = static_cast<const uint8_t *>(p);
            size_ = size;
            try {
                std::lock_guard lock(g_mappingsMutex);
                g_mappings.push_back({data_, data_ + size});
            } catch (const std::bad_alloc &) {
                // Not registered: its pages simply stay until it is closed.
            }
        } else {
            // Some file systems cannot map files: read it.
            try {
                ResizeForOverwrite(buffer_, size);
                size_t got = 0;
                while (got < size) {
                    const ssize_t n = ::read(fd, buffer_.data() + got, size - got);
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n <= 0)
                        break;
                    got += size_t(n);
                }
                if (got != size)
                    rc = ERR_FILE_READ;
                data_ = buffer_.data();
                size_ = size;
            } catch (const std::bad_alloc &) {
                rc = ERR_NO_MEMORY;
            }
        }
    }
    ::close(fd);
    if (rc != SUCCESS)
        close();
    return rc;
#endif
}

} // namespace imaging::codec
