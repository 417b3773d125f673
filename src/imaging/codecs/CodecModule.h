// The decoders that sit in their own loadable modules (HEIF/AVIF through
// libheif, camera RAW through LibRaw). Those libraries and what they pull in
// cost every start of the program time and memory, so ovo_imaging only
// recognises the formats itself and loads the module the first time such a
// file is read.
//
// A module exports one C function returning its table. The module does not
// link ovo_imaging: what it needs of it (size limits, the status callback,
// the output picture) comes in the OvoCodecHost it is called with.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Raised whenever a table or structure below changes shape; a module built
// against another version is not used.
#define OVO_CODEC_MODULE_ABI 1

typedef struct OvoCodecHost {
    // CheckDimensions: SUCCESS, ERR_FILE_CORRUPT or ERR_NO_MEMORY.
    int (*checkDimensions)(int64_t width, int64_t height);
    // ReportStatus: 0 = the user stopped the operation.
    int (*reportStatus)(int percent);
    // Makes the output picture (top-left rows) in `target`; on SUCCESS gives
    // its first row and the distance between rows.
    int (*newPicture)(void *target, int64_t width, int64_t height, int bitsPerPixel, uint8_t **pixels,
                      size_t *stride);
} OvoCodecHost;

typedef struct OvoCodecInfo {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    int32_t pageCount;
} OvoCodecInfo;

typedef struct OvoCodecModule {
    uint32_t abi; // OVO_CODEC_MODULE_ABI
    // Size and depth without decoding the pixels.
    int (*info)(const OvoCodecHost *host, const uint8_t *data, size_t size, OvoCodecInfo *info);
    // Decodes the first picture into `target` through host->newPicture.
    int (*load)(const OvoCodecHost *host, const uint8_t *data, size_t size, int applyOrientation,
                int scaleDenominator, void *target);
} OvoCodecModule;

typedef const OvoCodecModule *(*OvoCodecModuleEntry)(void);

// Marks a module's entry, the one symbol it exports.
#if defined(_WIN32)
#define OVO_CODEC_MODULE_EXPORT __declspec(dllexport)
#else
#define OVO_CODEC_MODULE_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
} // extern "C"

namespace imaging::codec {

// The modules and their entries.
inline constexpr const char *kHeifModule = "ovo_codec_heif";
inline constexpr const char *kHeifModuleEntry = "OvoCodecHeifModule";
inline constexpr const char *kRawModule = "ovo_codec_raw";
inline constexpr const char *kRawModuleEntry = "OvoCodecRawModule";

// The module's table, loaded once on first use from the folder that holds
// ovo_imaging itself; null when the module, its entry or its version is
// missing (the codec then answers ERR_FORMAT_UNSUPPORTED).
const OvoCodecModule *CodecModule(const char *name, const char *entry);

// Loads `name` from `folder` (an absolute path) and returns its table, or null.
// No caching: CodecModule keeps what this returns.
const OvoCodecModule *LoadCodecModuleFrom(const char *folder, const char *name, const char *entry);

// The callbacks a module is called with; `target` is an imaging::Bitmap.
const OvoCodecHost &CodecModuleHost();

} // namespace imaging::codec
#endif
