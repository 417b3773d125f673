#include "imaging/codecs/FileMap.h"

#include "imaging/bitmap/BitmapAlloc.h"
#include "imaging/bitmap/Types.h"
#include "imaging/codecs/FileIO.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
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

// The mappings the FileBytes objects hold, in slots that the SIGBUS handler
// reads without locks. Registering, releasing pages and unmapping happen
// under the mutex, so pages are only ever released inside a live mapping.
struct Slot {
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
    std::atomic<bool> damaged{false};
};
constexpr int kSlots = 64;
Slot g_slots[kSlots];
std::mutex g_mappingsMutex;
uintptr_t g_pageSize = 4096;
struct sigaction g_previousSigbus {};
std::once_flag g_sigbusOnce;
bool g_sigbusInstalled = false;

// A read past the end of a mapped file that was shortened meanwhile: the page
// is replaced by zeros, the mapping marked damaged, and the read goes on.
// Anything else goes to the handler that was there before us.
void OnSigbus(int sig, siginfo_t *info, void *context) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Slot &slot : g_slots) {
        const uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= slot.end.load(std::memory_order_acquire))
            continue;
        void *page = reinterpret_cast<void *>(address & ~(g_pageSize - 1));
        if (::mmap(page, g_pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            slot.damaged.store(true, std::memory_order_release);
            return;
        }
        break;
    }
    if ((g_previousSigbus.sa_flags & SA_SIGINFO) && g_previousSigbus.sa_sigaction) {
        g_previousSigbus.sa_sigaction(sig, info, context);
        return;
    }
    if (!(g_previousSigbus.sa_flags & SA_SIGINFO) && g_previousSigbus.sa_handler != SIG_DFL &&
        g_previousSigbus.sa_handler != SIG_IGN) {
        g_previousSigbus.sa_handler(sig);
        return;
    }
    // The default action: returning repeats the fault, which now ends the program.
    ::signal(SIGBUS, SIG_DFL);
}

void InstallSigbusHandler() {
    g_pageSize = uintptr_t(sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnSigbus;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    g_sigbusInstalled = ::sigaction(SIGBUS, &action, &g_previousSigbus) == 0;
}

// A free slot for [begin, end) under the lock, or -1.
int Register(const uint8_t *begin, size_t size) {
    std::call_once(g_sigbusOnce, InstallSigbusHandler);
    if (!g_sigbusInstalled)
        return -1;
    std::lock_guard lock(g_mappingsMutex);
    for (int i = 0; i < kSlots; ++i) {
        Slot &slot = g_slots[i];
        if (slot.begin.load(std::memory_order_relaxed) != 0)
            continue;
        slot.damaged.store(false, std::memory_order_relaxed);
        slot.end.store(reinterpret_cast<uintptr_t>(begin) + size, std::memory_order_release);
        slot.begin.store(reinterpret_cast<uintptr_t>(begin), std::memory_order_release);
        return i;
    }
    return -1;
}
#endif

} // namespace

void ReleaseFileBytes([[maybe_unused]] const uint8_t *data, [[maybe_unused]] size_t size) {
#ifndef _WIN32
    if (!data || size == 0)
        return;
    const auto from = reinterpret_cast<uintptr_t>(data);
    std::lock_guard lock(g_mappingsMutex);
    for (const Slot &slot : g_slots) {
        const uintptr_t begin = slot.begin.load(std::memory_order_relaxed);
        const uintptr_t end = slot.end.load(std::memory_order_relaxed);
        if (begin == 0 || from < begin || from >= end || size > end - from)
            continue;
        // Whole pages inside the range only.
        const uintptr_t first = (from + g_pageSize - 1) & ~(g_pageSize - 1);
        const uintptr_t last = (from + size) & ~(g_pageSize - 1);
        if (last > first)
            ::madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
        return;
    }
#endif
}

FileBytes::~FileBytes() {
    close();
}

bool FileBytes::damaged() const {
#ifndef _WIN32
    return slot_ >= 0 && g_slots[slot_].damaged.load(std::memory_order_acquire);
#else
    return false;
#endif
}

void FileBytes::close() {
#ifndef _WIN32
    if (mapping_) {
        std::lock_guard lock(g_mappingsMutex);
        if (slot_ >= 0) {
            g_slots[slot_].begin.store(0, std::memory_order_release);
            g_slots[slot_].end.store(0, std::memory_order_release);
        }
        ::munmap(mapping_, mappedSize_);
    }
#endif
    slot_ = -1;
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
        // A mapping is only used once registered, so that a file shortened
        // meanwhile cannot stop the program (see OnSigbus).
        void *p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            slot_ = Register(static_cast<const uint8_t *>(p), size);
            if (slot_ < 0) {
                ::munmap(p, size);
                p = MAP_FAILED;
            }
        }
        if (p != MAP_FAILED) {
            if (access == WHOLE)
                ::madvise(p, size, MADV_SEQUENTIAL); // read ahead generously
            mapping_ = p;
            mappedSize_ = size;
            data_ = static_cast<const uint8_t *>(p);
            size_ = size;
        } else {
            // Some file systems cannot map files (and all slots may be taken): read it.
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
