// Finding and loading the decoder modules (see CodecModule.h).
#include "imaging/codecs/CodecModule.h"

#include "imaging/codecs/CodecInternal.h"

#include <map>
#include <mutex>
#include <string>

#if defined(OVO_CODEC_MODULES_BUILTIN)
// Built into the program (the fuzz targets): the tables are linked in.
extern "C" const OvoCodecModule *OvoCodecHeifModule(void);
extern "C" const OvoCodecModule *OvoCodecRawModule(void);
#elif !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace imaging::codec {

namespace {

int HostCheckDimensions(int64_t width, int64_t height) {
    return CheckDimensions(width, height);
}

int HostReportStatus(int percent) {
    return ReportStatus(percent) ? 1 : 0;
}

int HostNewPicture(void *target, int64_t width, int64_t height, int bitsPerPixel, uint8_t **pixels,
                   size_t *stride) {
    if (!target || !pixels || !stride)
        return ERR_INV_PARAMETER;
    Bitmap &bitmap = *static_cast<Bitmap *>(target);
    const int rc = NewBitmap(bitmap, width, height, bitsPerPixel);
    if (rc != SUCCESS)
        return rc;
    *pixels = bitmap.row(0);
    *stride = size_t(bitmap.bytesPerLine);
    return SUCCESS;
}

#if !defined(OVO_CODEC_MODULES_BUILTIN)

// The platform's part: the folder holding this library, opening a library
// by its full path and finding a function in it. Windows gets its
// LoadLibraryExW / GetProcAddress counterparts here; until then its modules
// count as missing.
#if defined(_WIN32)
bool IsAbsolute(const char *folder) {
    return folder[0] != '\0' && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
}
std::string OwnFolder() {
    return {};
}
void *OpenLibrary(const std::string &) {
    return nullptr;
}
void *FindSymbol(void *, const char *) {
    return nullptr;
}
constexpr const char *kLibraryPrefix = "";
constexpr const char *kLibrarySuffix = ".dll";
#else
bool IsAbsolute(const char *folder) {
    return folder[0] == '/';
}
std::string OwnFolder() {
    Dl_info where{};
    // A function of this file that nothing outside can stand in for.
    if (!dladdr(reinterpret_cast<void *>(&HostNewPicture), &where) || !where.dli_fname)
        return {};
    // Only an absolute path: a relative one would be read against whatever
    // the current folder has become since.
    const std::string path = where.dli_fname;
    const size_t slash = path.rfind('/');
    if (!IsAbsolute(path.c_str()) || slash == std::string::npos)
        return {};
    return path.substr(0, slash == 0 ? 1 : slash);
}
void *OpenLibrary(const std::string &path) {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}
void *FindSymbol(void *library, const char *name) {
    return dlsym(library, name);
}
constexpr const char *kLibraryPrefix = "lib";
constexpr const char *kLibrarySuffix = ".so";
#endif

#endif // !OVO_CODEC_MODULES_BUILTIN

const OvoCodecModule *Checked(const OvoCodecModule *module) {
    return module && module->abi == OVO_CODEC_MODULE_ABI && module->info && module->load ? module : nullptr;
}

} // namespace

const OvoCodecHost &CodecModuleHost() {
    static const OvoCodecHost host = {
        .checkDimensions = HostCheckDimensions,
        .reportStatus = HostReportStatus,
        .newPicture = HostNewPicture,
    };
    return host;
}

const OvoCodecModule *LoadCodecModuleFrom(const char *folder, const char *name, const char *entry) {
#if defined(OVO_CODEC_MODULES_BUILTIN)
    (void)folder;
    const std::string wanted = name ? name : "";
    if (wanted == kHeifModule && entry && std::string(entry) == kHeifModuleEntry)
        return Checked(OvoCodecHeifModule());
    if (wanted == kRawModule && entry && std::string(entry) == kRawModuleEntry)
        return Checked(OvoCodecRawModule());
    return nullptr;
#else
    if (!folder || !name || !entry || !IsAbsolute(folder))
        return nullptr;
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    path += kLibraryPrefix;
    path += name;
    path += kLibrarySuffix;
    void *library = OpenLibrary(path);
    if (!library)
        return nullptr;
    // The library stays loaded for the rest of the run, used or not.
    const auto function = reinterpret_cast<OvoCodecModuleEntry>(FindSymbol(library, entry));
    return function ? Checked(function()) : nullptr;
#endif
}

const OvoCodecModule *CodecModule(const char *name, const char *entry) {
    // One slot per module, each loaded at most once.
    struct Slot {
        std::once_flag once;
        const OvoCodecModule *module = nullptr;
    };
    static std::mutex mutex;
    static std::map<std::string, Slot> slots;
    Slot *slot;
    {
        std::lock_guard lock(mutex);
        slot = &slots[name];
    }
    std::call_once(slot->once, [&] {
#if defined(OVO_CODEC_MODULES_BUILTIN)
        slot->module = LoadCodecModuleFrom("", name, entry);
#else
        const std::string folder = OwnFolder();
        slot->module = folder.empty() ? nullptr : LoadCodecModuleFrom(folder.c_str(), name, entry);
#endif
    });
    return slot->module;
}

} // namespace imaging::codec
