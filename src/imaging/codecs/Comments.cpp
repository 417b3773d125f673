// Comments: EXIF/TIFF tags read from files through exiv2 and the comments set
// for later saves. Each comment number stands for one tag (kSlots); the
// numbers are this library's own.
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/FileIO.h"
#include "imaging/codecs/Metadata.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>

namespace imaging {

namespace {

// Byte layouts of the comments (see Codecs.h).
enum SlotType { NONE, TEXT, SHORT, LONG, RATIONAL, SRATIONAL, RAW_UNDEFINED, RAW_BYTE, FILE_COMMENT };

// One row of kSlots: `index` is the comment number, `key` the exiv2 EXIF key it is read from and
// written to, `type` the byte layout of its comment. The FILE_COMMENT row has an empty key and is
// served by the image's own comment instead of EXIF.
struct Slot {
    int index;
    const char *key;
    SlotType type;
};

// The comment numbers and their tags. Numbers not listed are free: they can
// be set and read back but are not written into files.
const Slot kSlots[] = {
    {CMT_ARTIST, "Exif.Image.Artist", TEXT},
    {CMT_COPYRIGHT, "Exif.Image.Copyright", TEXT},
    {CMT_DATETIME, "Exif.Image.DateTime", TEXT},
    {CMT_DESCRIPTION, "Exif.Image.ImageDescription", TEXT},
    {CMT_HOSTCOMPUTER, "Exif.Image.HostComputer", TEXT},
    {CMT_MAKE, "Exif.Image.Make", TEXT},
    {CMT_MODEL, "Exif.Image.Model", TEXT},
    {CMT_DOCUMENTNAME, "Exif.Image.DocumentName", TEXT},
    {CMT_PAGENAME, "Exif.Image.PageName", TEXT},
    {CMT_SOFTWARE, "Exif.Image.Software", TEXT},
    {CMT_COMMENT, "", FILE_COMMENT},
    {CMT_ORIENTATION, "Exif.Image.Orientation", SHORT},
    {CMT_XRESOLUTION, "Exif.Image.XResolution", RATIONAL},
    {CMT_YRESOLUTION, "Exif.Image.YResolution", RATIONAL},
    {CMT_RESOLUTIONUNIT, "Exif.Image.ResolutionUnit", SHORT},
    {15, "Exif.Image.YCbCrPositioning", SHORT},
    {16, "Exif.Image.WhitePoint", RATIONAL},
    {17, "Exif.Image.PrimaryChromaticities", RATIONAL},
    {18, "Exif.Image.ReferenceBlackWhite", RATIONAL},
    {19, "Exif.Photo.ImageUniqueID", TEXT},
    {CMT_EXPOSURETIME, "Exif.Photo.ExposureTime", RATIONAL},
    {CMT_FNUMBER, "Exif.Photo.FNumber", RATIONAL},
    {CMT_EXPOSUREPROGRAM, "Exif.Photo.ExposureProgram", SHORT},
    {CMT_ISOSPEED, "Exif.Photo.ISOSpeedRatings", SHORT},
    {CMT_EXIFVERSION, "Exif.Photo.ExifVersion", RAW_UNDEFINED},
    {CMT_DATETIMEORIGINAL, "Exif.Photo.DateTimeOriginal", TEXT},
    {CMT_DATETIMEDIGITIZED, "Exif.Photo.DateTimeDigitized", TEXT},
    {CMT_SHUTTERSPEED, "Exif.Photo.ShutterSpeedValue", SRATIONAL},
    {CMT_APERTURE, "Exif.Photo.ApertureValue", RATIONAL},
    {CMT_BRIGHTNESS, "Exif.Photo.BrightnessValue", SRATIONAL},
    {CMT_EXPOSUREBIAS, "Exif.Photo.ExposureBiasValue", SRATIONAL},
    {CMT_MAXAPERTURE, "Exif.Photo.MaxApertureValue", RATIONAL},
    {CMT_SUBJECTDISTANCE, "Exif.Photo.SubjectDistance", RATIONAL},
    {CMT_METERINGMODE, "Exif.Photo.MeteringMode", SHORT},
    {CMT_LIGHTSOURCE, "Exif.Photo.LightSource", SHORT},
    {CMT_FLASH, "Exif.Photo.Flash", SHORT},
    {CMT_FOCALLENGTH, "Exif.Photo.FocalLength", RATIONAL},
    {CMT_USERCOMMENT, "Exif.Photo.UserComment", RAW_UNDEFINED},
    {CMT_FLASHPIXVERSION, "Exif.Photo.FlashpixVersion", RAW_UNDEFINED},
    {CMT_COLORSPACE, "Exif.Photo.ColorSpace", SHORT},
    {CMT_SENSINGMETHOD, "Exif.Photo.SensingMethod", SHORT},
    {CMT_FILESOURCE, "Exif.Photo.FileSource", RAW_UNDEFINED},
    {CMT_SCENETYPE, "Exif.Photo.SceneType", RAW_UNDEFINED},
    {43, "Exif.Photo.ComponentsConfiguration", RAW_UNDEFINED},
    {44, "Exif.Photo.CompressedBitsPerPixel", RATIONAL},
    {45, "Exif.Photo.SubSecTime", TEXT},
    {46, "Exif.Photo.SubSecTimeOriginal", TEXT},
    {47, "Exif.Photo.SubSecTimeDigitized", TEXT},
    {48, "Exif.Photo.SpectralSensitivity", TEXT},
    {49, "Exif.Photo.OECF", RAW_UNDEFINED},
    {50, "Exif.Photo.SubjectArea", SHORT},
    {51, "Exif.Photo.RelatedSoundFile", TEXT},
    {52, "Exif.Photo.FlashEnergy", RATIONAL},
    {53, "Exif.Photo.SpatialFrequencyResponse", RAW_UNDEFINED},
    {54, "Exif.Photo.FocalPlaneXResolution", RATIONAL},
    {55, "Exif.Photo.FocalPlaneYResolution", RATIONAL},
    {56, "Exif.Photo.FocalPlaneResolutionUnit", SHORT},
    {57, "Exif.Photo.SubjectLocation", SHORT},
    {58, "Exif.Photo.ExposureIndex", RATIONAL},
    {59, "Exif.Photo.CFAPattern", RAW_UNDEFINED},
    {60, "Exif.Photo.CustomRendered", SHORT},
    {61, "Exif.Photo.ExposureMode", SHORT},
    {62, "Exif.Photo.WhiteBalance", SHORT},
    {63, "Exif.Photo.DigitalZoomRatio", RATIONAL},
    {64, "Exif.Photo.FocalLengthIn35mmFilm", SHORT},
    {65, "Exif.Photo.SceneCaptureType", SHORT},
    {66, "Exif.Photo.GainControl", SHORT},
    {67, "Exif.Photo.Contrast", SHORT},
    {68, "Exif.Photo.Saturation", SHORT},
    {69, "Exif.Photo.Sharpness", SHORT},
    {70, "Exif.Photo.DeviceSettingDescription", RAW_UNDEFINED},
    {71, "Exif.Photo.SubjectDistanceRange", SHORT},
    {72, "Exif.Photo.CameraOwnerName", TEXT},
    {73, "Exif.Photo.BodySerialNumber", TEXT},
    {74, "Exif.Photo.LensSpecification", RATIONAL},
    {75, "Exif.Photo.LensMake", TEXT},
    {76, "Exif.Photo.LensModel", TEXT},
    {77, "Exif.Photo.LensSerialNumber", TEXT},
    {80, "Exif.GPSInfo.GPSVersionID", RAW_BYTE},
    {81, "Exif.GPSInfo.GPSLatitudeRef", TEXT},
    {82, "Exif.GPSInfo.GPSLatitude", RATIONAL},
    {83, "Exif.GPSInfo.GPSLongitudeRef", TEXT},
    {84, "Exif.GPSInfo.GPSLongitude", RATIONAL},
    {85, "Exif.GPSInfo.GPSAltitudeRef", RAW_BYTE},
    {86, "Exif.GPSInfo.GPSAltitude", RATIONAL},
    {87, "Exif.GPSInfo.GPSTimeStamp", RATIONAL},
    {88, "Exif.GPSInfo.GPSSatellites", TEXT},
    {89, "Exif.GPSInfo.GPSStatus", TEXT},
    {90, "Exif.GPSInfo.GPSMeasureMode", TEXT},
    {91, "Exif.GPSInfo.GPSDOP", RATIONAL},
    {92, "Exif.GPSInfo.GPSSpeedRef", TEXT},
    {93, "Exif.GPSInfo.GPSSpeed", RATIONAL},
    {94, "Exif.GPSInfo.GPSTrackRef", TEXT},
    {95, "Exif.GPSInfo.GPSTrack", RATIONAL},
    {96, "Exif.GPSInfo.GPSImgDirectionRef", TEXT},
    {97, "Exif.GPSInfo.GPSImgDirection", RATIONAL},
    {98, "Exif.GPSInfo.GPSMapDatum", TEXT},
    {99, "Exif.GPSInfo.GPSDestLatitudeRef", TEXT},
    {100, "Exif.GPSInfo.GPSDestLatitude", RATIONAL},
    {101, "Exif.GPSInfo.GPSDestLongitudeRef", TEXT},
    {102, "Exif.GPSInfo.GPSDestLongitude", RATIONAL},
    {103, "Exif.GPSInfo.GPSDestBearingRef", TEXT},
    {104, "Exif.GPSInfo.GPSDestBearing", RATIONAL},
    {105, "Exif.GPSInfo.GPSDestDistanceRef", TEXT},
    {106, "Exif.GPSInfo.GPSDestDistance", RATIONAL},
    {107, "Exif.GPSInfo.GPSProcessingMethod", RAW_UNDEFINED},
    {108, "Exif.GPSInfo.GPSAreaInformation", RAW_UNDEFINED},
    {109, "Exif.GPSInfo.GPSDateStamp", TEXT},
    {110, "Exif.GPSInfo.GPSDifferential", SHORT},
};

// Linear search; null for free numbers such as 78, 79 and everything from 111 up, which SetComment
// then stores with no length check.
const Slot *FindSlot(int index) {
    for (const Slot &s : kSlots)
        if (s.index == index)
            return &s;
    return nullptr;
}

// Bytes per value of a number layout (0: any length).
size_t UnitSize(SlotType type) {
    // SetComment refuses lengths that are not whole values with this: a RATIONAL comment of 16
    // bytes holds two values and passes, 12 bytes is refused. TEXT and the raw layouts give 0 and
    // accept any length.
    switch (type) {
    case SHORT: return 2;
    case LONG: return 4;
    case RATIONAL:
    case SRATIONAL: return 8;
    default: return 0;
    }
}

using Comments = std::array<std::vector<uint8_t>, COMMENT_COUNT>;

// Guards g_comments; held only while copying, never across an exiv2 call.
std::mutex g_mutex;
// One byte vector per comment number; empty means the number is not set.
Comments g_comments; // set with SetComment

// Little-endian: 0x1234 is pushed as 0x34 then 0x12, and Put32 writes the low half first, so
// 0x00010002 becomes 02 00 01 00.
void Put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t> &out, uint32_t v) {
    Put16(out, v & 0xFFFF), Put16(out, v >> 16);
}

// The XMP toolkit inside exiv2 needs a lock when files are read on several
// threads at once (the batch workers).
std::mutex g_xmpMutex;
// Lock callback given to exiv2's XMP parser: `data` is the g_xmpMutex pointer passed in InitExiv2,
// `lock` says whether to take or release it.
void XmpLock(void *data, bool lock) {
    auto *m = static_cast<std::mutex *>(data);
    if (lock)
        m->lock();
    else
        m->unlock();
}

// The body runs once per process however many threads call; every exiv2 use in this file calls
// this first, so logging is muted and the XMP lock installed before any file is opened.
void InitExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(XmpLock, &g_xmpMutex);
    });
}

// One tag of a file in our byte layout.
std::vector<uint8_t> Encode(const Exiv2::Exifdatum &datum, SlotType type) {
    std::vector<uint8_t> out;
    const long count = datum.count();
    switch (type) {
    // Text is cut at its first NUL and then given exactly one: "abc\0\0" becomes the four bytes a,
    // b, c, 0.
    case TEXT: {
        std::string text = datum.toString();
        const size_t nul = text.find('\0');
        if (nul != std::string::npos)
            text.resize(nul);
        out.assign(text.begin(), text.end());
        out.push_back(0);
        break;
    }
    // Every one of count() values is written and Put16 keeps the low 16 bits of each, so a SHORT
    // tag with 2 values gives 4 bytes.
    case SHORT:
        for (long i = 0; i < count; ++i)
            Put16(out, uint32_t(datum.toLong(i)));
        break;
    case LONG:
        for (long i = 0; i < count; ++i)
            Put32(out, uint32_t(datum.toLong(i)));
        break;
    // Numerator then denominator, 8 bytes per value; a signed rational keeps its two's-complement
    // bits, so -1/3 becomes FF FF FF FF 03 00 00 00.
    case RATIONAL:
    case SRATIONAL:
        for (long i = 0; i < count; ++i) {
            const Exiv2::Rational r = datum.toRational(i);
            Put32(out, uint32_t(r.first));
            Put32(out, uint32_t(r.second));
        }
        break;
    // Raw layouts copy the value's bytes; a size of 0 or of 16 MiB and above gives an empty
    // vector, which reads as the tag being absent.
    default: {
        const long size = datum.size();
        if (size > 0 && size < (1 << 24)) {
            out.resize(size_t(size));
            datum.copy(out.data(), Exiv2::littleEndian);
        }
    }
    }
    return out;
}

// Reads every comment of a file; false when exiv2 cannot read it at all.
bool ReadAll(const std::string &path, Comments &comments) {
    // Every number is emptied first, so numbers the file lacks read as unset and nothing from an
    // earlier file survives, even when the open fails.
    InitExiv2();
    for (auto &c : comments)
        c.clear();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
        if (!image.get())
            return false;
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        for (const Slot &slot : kSlots) {
            // The free text comes from the container's own comment, not an EXIF tag, and gets a
            // trailing NUL like other text.
            if (slot.type == FILE_COMMENT) {
                const std::string text = image->comment();
                if (!text.empty()) {
                    comments[size_t(slot.index)].assign(text.begin(), text.end());
                    comments[size_t(slot.index)].push_back(0);
                }
                continue;
            }
            const auto it = exif.findKey(Exiv2::ExifKey(slot.key));
            // A tag present with no values is skipped and its number stays empty.
            if (it != exif.end() && it->count() > 0)
                comments[size_t(slot.index)] = Encode(*it, slot.type);
        }
        return true;
    } catch (const std::exception &) {
        // An exiv2 failure part-way leaves every number empty rather than a partial set.
        for (auto &c : comments)
            c.clear();
        return false;
    }
}

// The comments of the last file read: the editor asks for every number of the
// same file in turn.
struct FileCache {
    // Cache for exactly one file, keyed by path, modification time and size; a change in any of
    // the three makes ReadFileComment read the file again. g_cacheMutex guards it.
    std::string path;
    std::filesystem::file_time_type time;
    uintmax_t size = 0;
    Comments comments;
    bool valid = false;
};
std::mutex g_cacheMutex;
FileCache g_cache;

// A null buffer asks for the size and gets the whole length; otherwise at most `size` bytes are
// copied (negative counts as 0) and the count copied is returned. A 10-byte comment read with size
// 4 copies and returns 4, so comparing with the size query shows truncation.
int CopyOut(const std::vector<uint8_t> &c, uint8_t *buffer, int size) {
    if (!buffer)
        return int(c.size());
    const size_t n = std::min(c.size(), size_t(size > 0 ? size : 0));
    std::copy_n(c.begin(), n, buffer);
    return int(n);
}

// A comment's bytes as an exiv2 value of the slot's type (nullptr when they
// do not fit the type).
Exiv2::Value::AutoPtr MakeValue(const Slot &slot, const std::vector<uint8_t> &bytes) {
    // Inverse of Encode: numbers are read little-endian, the layout Put16 and Put32 produce, so
    // bytes read from one file can be set and written into another unchanged. TEXT is cut at its
    // first NUL before becoming an ASCII value; FILE_COMMENT gives a null pointer, which
    // BuildExifData skips.
    switch (slot.type) {
    case TEXT: {
        std::string text(bytes.begin(), bytes.end());
        const size_t nul = text.find('\0');
        if (nul != std::string::npos)
            text.resize(nul);
        Exiv2::Value::AutoPtr v = Exiv2::Value::create(Exiv2::asciiString);
        v->read(text);
        return v;
    }
    case SHORT:
    case LONG:
    case RATIONAL:
    case SRATIONAL: {
        const Exiv2::TypeId id = slot.type == SHORT      ? Exiv2::unsignedShort
                                 : slot.type == LONG     ? Exiv2::unsignedLong
                                 : slot.type == RATIONAL ? Exiv2::unsignedRational
                                                         : Exiv2::signedRational;
        Exiv2::Value::AutoPtr v = Exiv2::Value::create(id);
        v->read(bytes.data(), long(bytes.size()), Exiv2::littleEndian);
        return v;
    }
    case RAW_UNDEFINED:
    case RAW_BYTE: {
        Exiv2::Value::AutoPtr v =
            Exiv2::Value::create(slot.type == RAW_BYTE ? Exiv2::unsignedByte : Exiv2::undefined);
        v->read(bytes.data(), long(bytes.size()), Exiv2::littleEndian);
        return v;
    }
    default: return Exiv2::Value::AutoPtr();
    }
}

// First value only; a zero denominator and any non-finite result give 0, so the summary never
// holds NaN or infinity. ExposureTime 1/250 gives 0.004.
double ToDouble(const Exiv2::ExifData &exif, const char *key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() == 0)
        return 0;
    const Exiv2::TypeId type = it->typeId();
    double v;
    if (type == Exiv2::unsignedRational || type == Exiv2::signedRational) {
        const Exiv2::Rational r = it->toRational(0);
        v = r.second ? double(r.first) / double(r.second) : 0;
    } else {
        v = it->toFloat(0);
    }
    return std::isfinite(v) ? v : 0;
}

// Value `n` of the tag, or 0 when the tag is missing or has n values or fewer.
int ToInt(const Exiv2::ExifData &exif, const char *key, long n = 0) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() <= n)
        return 0;
    return int(it->toLong(n));
}

std::string ToText(const Exiv2::ExifData &exif, const char *key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() == 0)
        return {};
    // UNDEFINED tags are taken byte by byte as characters, keeping only printable ASCII 32..126,
    // so zero bytes never reach the text.
    if (it->typeId() == Exiv2::undefined) { // versions: four characters
        std::string out;
        for (long i = 0; i < it->count(); ++i) {
            const long c = it->toLong(i);
            if (c >= 32 && c < 127)
                out += char(c);
        }
        return out;
    }
    std::string text = it->toString();
    const size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

} // namespace

// Checks run before the lock: index in range, size not negative, data present when size is
// positive, at most 1 MiB, and for listed number tags a whole number of values. Three bytes for
// CMT_ORIENTATION (SHORT) are refused; four are accepted as two values. Null data or size 0 clears
// the number.
int SetComment(int index, const uint8_t *data, int size) {
    if (index < 0 || index >= COMMENT_COUNT || size < 0 || (size > 0 && !data))
        return ERR_INV_PARAMETER;
    if (size > (1 << 20))
        return ERR_INV_PARAMETER; // larger than any tag a file holds
    const Slot *slot = FindSlot(index);
    if (slot && size > 0) {
        const size_t unit = UnitSize(slot->type);
        if (unit && size_t(size) % unit != 0)
            return ERR_INV_PARAMETER;
    }
    std::lock_guard lock(g_mutex);
    if (!data || size == 0)
        g_comments[size_t(index)].clear();
    else
        g_comments[size_t(index)].assign(data, data + size);
    return SUCCESS;
}

// Same size query and truncation rules as ReadFileComment, through CopyOut, over the comments set
// with SetComment.
int GetComment(int index, uint8_t *buffer, int size) {
    if (index < 0 || index >= COMMENT_COUNT)
        return ERR_INV_PARAMETER;
    std::lock_guard lock(g_mutex);
    return CopyOut(g_comments[size_t(index)], buffer, size);
}

void ClearComments() {
    std::lock_guard lock(g_mutex);
    for (auto &c : g_comments)
        c.clear();
}

// The flags argument is unused. Only regular files are read: a directory or missing path gives
// ERR_FILE_NOT_FOUND, a failure reading its time or size ERR_FILE_READ.
int ReadFileComment(const std::string &path, int index, uint8_t *buffer, int size, int) {
    if (index < 0 || index >= COMMENT_COUNT)
        return ERR_INV_PARAMETER;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    if (path.empty() || !fs::is_regular_file(p, ec))
        return ERR_FILE_NOT_FOUND;
    const auto time = fs::last_write_time(p, ec);
    const uintmax_t fileSize = fs::file_size(p, ec);
    if (ec)
        return ERR_FILE_READ;
    std::lock_guard lock(g_cacheMutex);
    // The refresh runs under g_cacheMutex, so other threads asking for the same file wait and then
    // hit the cache. ReadAll's failure is not reported: an unreadable file caches empty comments
    // and every index answers 0 until the file changes.
    if (!g_cache.valid || g_cache.path != path || g_cache.time != time || g_cache.size != fileSize) {
        ReadAll(path, g_cache.comments);
        g_cache.path = path;
        g_cache.time = time;
        g_cache.size = fileSize;
        g_cache.valid = true;
    }
    // Numbers without a kSlots row are never filled from a file and always answer 0 here.
    return CopyOut(g_cache.comments[size_t(index)], buffer, size);
}

int ReadExifSummary(const std::string &path, ExifSummary &summary) {
    // Reset first, so fields the file lacks and any early return leave empty texts and zeros.
    summary = ExifSummary{};
    FileInfo info;
    // Width and height come from the picture's header through GetFileInfo, not EXIF, and stay 0 if
    // that fails; the EXIF read goes on regardless.
    if (GetFileInfo(path, info) == SUCCESS) {
        summary.width = info.width;
        summary.height = info.height;
    }
    InitExiv2();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
        if (!image.get())
            return ERR_FILE_FORMAT;
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        summary.dateTime = ToText(exif, "Exif.Image.DateTime");
        summary.model = ToText(exif, "Exif.Image.Model");
        summary.make = ToText(exif, "Exif.Image.Make");
        summary.software = ToText(exif, "Exif.Image.Software");
        summary.copyright = ToText(exif, "Exif.Image.Copyright");
        summary.description = ToText(exif, "Exif.Image.ImageDescription");
        summary.exifVersion = ToText(exif, "Exif.Photo.ExifVersion");
        summary.flashPixVersion = ToText(exif, "Exif.Photo.FlashpixVersion");
        summary.focalLength = ToDouble(exif, "Exif.Photo.FocalLength");
        summary.apertureValue = ToDouble(exif, "Exif.Photo.ApertureValue");
        summary.exposureTime = ToDouble(exif, "Exif.Photo.ExposureTime");
        summary.shutterSpeedValue = ToDouble(exif, "Exif.Photo.ShutterSpeedValue");
        summary.brightnessValue = ToDouble(exif, "Exif.Photo.BrightnessValue");
        summary.isoSpeed = ToInt(exif, "Exif.Photo.ISOSpeedRatings");
        summary.exposureProgram = ToInt(exif, "Exif.Photo.ExposureProgram");
        summary.meteringMode = ToInt(exif, "Exif.Photo.MeteringMode");
        summary.lightSource = ToInt(exif, "Exif.Photo.LightSource");
        summary.flash = ToInt(exif, "Exif.Photo.Flash");
        summary.sensingMethod = ToInt(exif, "Exif.Photo.SensingMethod");
        // FileSource and SceneType are UNDEFINED tags; ToInt takes their first byte as the number.
        summary.fileSource = ToInt(exif, "Exif.Photo.FileSource");
        summary.sceneType = ToInt(exif, "Exif.Photo.SceneType");
        return SUCCESS;
    } catch (const std::exception &) {
        // An exiv2 error on a path that exists is a format problem; otherwise the file was not
        // there.
        return std::filesystem::exists(path) ? ERR_FILE_FORMAT : ERR_FILE_NOT_FOUND;
    }
}

namespace {

// The EXIF tags of the comments set now (false: none set). TIFF files hold
// their own structure tags (orientation, resolution), which are left out.
bool BuildExifData(const Comments &comments, Exiv2::ExifData &exif, bool forTiff) {
    bool any = false;
    for (const Slot &slot : kSlots) {
        const auto &bytes = comments[size_t(slot.index)];
        if (slot.type == FILE_COMMENT || bytes.empty())
            continue;
        // Besides orientation and resolution, the TIFF exclusions cover the YCbCrPositioning and
        // ReferenceBlackWhite rows, numbers 15 and 18.
        if (forTiff && (slot.index == CMT_ORIENTATION || slot.index == CMT_XRESOLUTION ||
                        slot.index == CMT_YRESOLUTION || slot.index == CMT_RESOLUTIONUNIT ||
                        slot.index == 15 || slot.index == 18))
            continue;
        Exiv2::Value::AutoPtr value = MakeValue(slot, bytes);
        // A value that parses to no items adds nothing and does not count toward `any`.
        if (value.get() && value->count() > 0) {
            exif.add(Exiv2::ExifKey(slot.key), value.get());
            any = true;
        }
    }
    return any;
}

// A copy taken under g_mutex, so a save's exiv2 work runs on a fixed snapshot and a SetComment
// during a save affects only later saves.
Comments CommentsSetNow() {
    std::lock_guard lock(g_mutex);
    return g_comments;
}

} // namespace

namespace codec {

SaveMetadata CurrentSaveMetadata() {
    const Comments comments = CommentsSetNow();
    SaveMetadata meta;
    const auto &text = comments[CMT_COMMENT];
    // The free text up to its first NUL, or all of it when it has none; it is returned even when
    // no EXIF tag is set or EXIF encoding fails.
    meta.comment.assign(text.begin(), std::find(text.begin(), text.end(), uint8_t(0)));
    InitExiv2();
    try {
        Exiv2::ExifData exif;
        if (!BuildExifData(comments, exif, false))
            return meta;
        // The picture was turned upright when it was loaded.
        exif["Exif.Image.Orientation"] = uint16_t(1);
        Exiv2::Blob blob;
        // The tags become one little-endian TIFF-structured EXIF block, returned as bytes in
        // meta.exif.
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, exif);
        meta.exif.assign(blob.begin(), blob.end());
    } catch (const std::exception &) {
        // On any exiv2 error no EXIF is returned, but the text comment still is.
        meta.exif.clear();
    }
    return meta;
}

// Always returns SUCCESS: the TIFF bytes are replaced only when the tags were written and the
// whole rewritten file read back, and are kept as they were in every other case, exiv2 errors
// included.
int AddMetadataToTiff(std::vector<uint8_t> &tiff) {
    const Comments comments = CommentsSetNow();
    InitExiv2();
    try {
        Exiv2::ExifData add;
        if (!BuildExifData(comments, add, true))
            return SUCCESS;
        // Opened from memory, so writeMetadata below rewrites exiv2's own copy and `tiff` is
        // untouched until the final swap.
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(tiff.data(), long(tiff.size()));
        if (!image.get())
            return SUCCESS;
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        // The TIFF's existing EXIF is kept; a set comment replaces the tag with the same key.
        for (const Exiv2::Exifdatum &d : add)
            exif[d.key()].setValue(&d.value());
        image->setExifData(exif);
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        if (io.open() != 0)
            return SUCCESS;
        std::vector<uint8_t> rewritten(static_cast<size_t>(io.size()));
        io.seek(0, Exiv2::BasicIo::beg);
        const long got = io.read(rewritten.data(), long(rewritten.size()));
        io.close();
        // A short read or empty result leaves the original bytes in place.
        if (got == long(rewritten.size()) && !rewritten.empty())
            tiff.swap(rewritten);
    } catch (const std::exception &) {
        // The picture matters more than its tags: it is saved without them.
    }
    return SUCCESS;
}

} // namespace codec

} // namespace imaging
