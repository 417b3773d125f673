// GIF through giflib. A single load gives the first frame on the logical
// screen at the colour table's depth (1, 4 or 8 bits); a list load gives every
// frame at its own size and place with its delay and transparent colour.
// Written as GIF89a at 1, 4 or 8 bits; lists become animations with delays
// and a loop count.
#include "imaging/codecs/CodecInternal.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace imaging::codec {

namespace {

// Frames of one list may not hold more pixels than this together.
constexpr int64_t kMaxListPixels = kMaxPixels * 4;
// Caps a list load. Frames beyond this count are not read, and no error is reported.
constexpr int kMaxFrames = 100000;

// The read position in memory for giflib's input callback. pos never exceeds size.
struct Source {
    const uint8_t *data;
    size_t size;
    size_t pos;
};

// Copies up to length bytes and returns fewer at the end of the data, which giflib treats as a
// short read.
int ReadFn(GifFileType *gif, GifByteType *out, int length) {
    auto *s = static_cast<Source *>(gif->UserData);
    if (length <= 0)
        return 0;
    const size_t n = std::min(size_t(length), s->size - s->pos);
    std::memcpy(out, s->data + s->pos, n);
    s->pos += n;
    return int(n);
}

// Closes the decoder on every return path of the loaders. A null handle is skipped.
struct GifCloser {
    GifFileType *gif;
    ~GifCloser() {
        if (gif) {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    }
};

bool SniffGif(const uint8_t *p, size_t n) {
    return StartsWith(p, n, "GIF87a") || StartsWith(p, n, "GIF89a");
}

// Maps a colour table depth to a bitmap depth: 1 stays 1, 2 to 4 become 4, and 5 to 8 become 8.
// For example, 3 bits (8 colours) gives 4.
int DepthForColors(int bitsPerPixel) {
    return bitsPerPixel <= 1 ? 1 : bitsPerPixel <= 4 ? 4 : 8;
}

// Without a colour map this gives a grey ramp over the whole palette. Otherwise it uses the map's
// colours, ignoring entries past the palette size and leaving missing ones as default RgbQuad.
std::vector<RgbQuad> PaletteOf(const ColorMapObject *map, int outBits) {
    std::vector<RgbQuad> palette(size_t(1) << outBits);
    if (!map) {
        for (size_t i = 0; i < palette.size(); ++i) {
            const auto v = uint8_t(i * 255 / (palette.size() - 1));
            palette[i] = MakeQuad(v, v, v);
        }
        return palette;
    }
    for (int i = 0; i < map->ColorCount && size_t(i) < palette.size(); ++i)
        palette[size_t(i)] = MakeQuad(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    return palette;
}

// One frame as read from the file.
struct Frame {
    Bitmap bitmap;
    // The palette index marked transparent by the graphic control extension, or -1 when there is
    // none or it is out of range.
    int transparentIndex = -1;
};

// Reads the records up to and including the next image. Returns SUCCESS,
// ERR_FILE_CORRUPT, or FAILURE at the end of the file (no more images).
int NextFrame(GifFileType *gif, Frame &frame, int64_t &pixelBudget, int *loop) {
    // Reset on every call, so a graphic control block applies only to the image that follows it.
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return ERR_FILE_CORRUPT;
        if (type == TERMINATE_RECORD_TYPE)
            return FAILURE;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                return ERR_FILE_CORRUPT;
            bool netscape = false;
            // ext[0] is the sub-block length, and the control block needs four bytes.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                DGifExtensionToGCB(ext[0], ext + 1, &gcb);
            if (code == APPLICATION_EXT_FUNC_CODE && ext && ext[0] == 11 &&
                std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0)
                netscape = true;
            // Every data sub-block must be read before the next record. The loop ends when giflib
            // returns a null block.
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR)
                    return ERR_FILE_CORRUPT;
                // Sub-block id 1 carries the loop count as a little-endian word. It is stored only
                // when the caller passed loop.
                if (netscape && ext && ext[0] >= 3 && ext[1] == 1 && loop)
                    *loop = ext[2] | (ext[3] << 8);
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return ERR_FILE_CORRUPT;
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return ERR_FILE_CORRUPT;
        const GifImageDesc &d = gif->Image;
        int rc = CheckDimensions(d.Width, d.Height);
        if (rc != SUCCESS)
            return rc;
        // The budget is shared by all frames read through one decoder. Many frames can therefore
        // fail with ERR_NO_MEMORY even when each one passes CheckDimensions.
        pixelBudget -= int64_t(d.Width) * d.Height;
        if (pixelBudget < 0)
            return ERR_NO_MEMORY;
        // A local colour map wins over the global one. With neither, the frame is 8 bits with a
        // grey palette.
        const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        const int outBits = DepthForColors(map ? map->BitsPerPixel : 8);
        const std::vector<RgbQuad> palette = PaletteOf(map, outBits);
        Bitmap out;
        rc = NewBitmap(out, d.Width, d.Height, outBits, &palette);
        if (rc != SUCCESS)
            return rc;
        std::vector<GifPixelType> line(size_t(d.Width));
        // Pixel values that the chosen depth cannot hold are written as index 0.
        const unsigned limit = 1u << outBits;
        auto readRow = [&](int y) {
            if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR)
                return false;
            uint8_t *row = out.row(y);
            for (int x = 0; x < d.Width; ++x)
                PutIndex(row, x, outBits, line[size_t(x)] < limit ? line[size_t(x)] : 0);
            return true;
        };
        if (d.Interlace) {
            // The four interlace passes: every eighth row from 0, every eighth from 4, every
            // fourth from 2, then every second from 1.
            static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < d.Height; y += step[pass])
                    if (!readRow(y))
                        return ERR_FILE_CORRUPT;
        } else {
            for (int y = 0; y < d.Height; ++y)
                if (!readRow(y))
                    return ERR_FILE_CORRUPT;
        }
        out.left = d.Left;
        out.top = d.Top;
        // GIF delays are in hundredths of a second, and the bitmap keeps milliseconds, so 7
        // becomes 70.
        out.delay = gcb.DelayTime * 10;
        // The background is taken from the global map only when its index lies inside that map.
        if (gif->SColorMap && gif->SBackGroundColor >= 0 &&
            gif->SBackGroundColor < gif->SColorMap->ColorCount) {
            const GifColorType c = gif->SColorMap->Colors[gif->SBackGroundColor];
            out.background = MakeColor(c.Red, c.Green, c.Blue);
        }
        frame.transparentIndex = -1;
        if (gcb.TransparentColor >= 0 && size_t(gcb.TransparentColor) < palette.size()) {
            const RgbQuad q = palette[size_t(gcb.TransparentColor)];
            out.transparent = true;
            out.transparentColor = MakeColor(q.red, q.green, q.blue);
            frame.transparentIndex = gcb.TransparentColor;
        }
        frame.bitmap = std::move(out);
        return SUCCESS;
    }
}

GifFileType *Open(Source &source) {
    int error = 0;
    return DGifOpen(&source, ReadFn, &error);
}

// Reads the logical screen descriptor directly, without giflib: width at offset 6, height at 8,
// flags at 10.
int InfoGif(const uint8_t *p, size_t n, FileInfo &fi) {
    if (n < 13)
        return ERR_FILE_CORRUPT;
    fi.width = PeekU16LE(p, n, 6);
    fi.height = PeekU16LE(p, n, 8);
    const int rc = CheckDimensions(fi.width, fi.height);
    if (rc != SUCCESS)
        return rc;
    const uint8_t flags = p[10];
    // Bit 0x80 means a global table exists, with 2^((flags & 7) + 1) colours. For example, flags
    // 0xF2 gives 3 bits, reported as 4. With no table, 8 is reported.
    fi.bitsPerPixel = flags & 0x80 ? DepthForColors((flags & 7) + 1) : 8;
    fi.compression = "LZW";
    return SUCCESS;
}

int LoadGif(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    Source source{p, n, 0};
    GifCloser gif{Open(source)};
    if (!gif.gif)
        return ERR_FILE_CORRUPT;
    Frame frame;
    int64_t budget = kMaxListPixels;
    // FAILURE here means the terminator came before any image.
    int rc = NextFrame(gif.gif, frame, budget, nullptr);
    if (rc == FAILURE)
        return ERR_FILE_CORRUPT; // no image at all
    if (rc != SUCCESS)
        return rc;
    Bitmap &f = frame.bitmap;
    // The first frame on the logical screen, the rest of the screen in the
    // transparent colour (or the background colour).
    const int64_t screenW = std::max<int64_t>(gif.gif->SWidth, f.left + int64_t(f.width));
    const int64_t screenH = std::max<int64_t>(gif.gif->SHeight, f.top + int64_t(f.height));
    // When the frame covers the whole screen at the origin, it is returned as is, without
    // compositing.
    if (f.left == 0 && f.top == 0 && screenW == f.width && screenH == f.height) {
        f.left = f.top = 0;
        bitmap = std::move(f);
        return SUCCESS;
    }
    Bitmap canvas;
    // The canvas takes the frame's depth and palette, so indexes copy across unchanged.
    rc = NewBitmap(canvas, screenW, screenH, f.bitsPerPixel, &f.palette);
    if (rc != SUCCESS)
        return rc;
    // The fill index is the transparent index, else the screen background index if the depth can
    // hold it, else 0.
    const int fill = frame.transparentIndex >= 0                         ? frame.transparentIndex
                     : gif.gif->SBackGroundColor < (1 << f.bitsPerPixel) ? gif.gif->SBackGroundColor
                                                                         : 0;
    for (int y = 0; y < canvas.height; ++y) {
        uint8_t *row = canvas.row(y);
        for (int x = 0; x < canvas.width; ++x)
            PutIndex(row, x, f.bitsPerPixel, unsigned(fill));
    }
    // f.top + y and f.left + x stay inside the canvas because the screen was enlarged to the
    // frame's extent.
    for (int y = 0; y < f.height; ++y) {
        const uint8_t *s = f.row(y);
        uint8_t *d = canvas.row(f.top + y);
        for (int x = 0; x < f.width; ++x)
            PutIndex(d, f.left + x, f.bitsPerPixel, GetIndex(s, x, f.bitsPerPixel));
    }
    canvas.delay = f.delay;
    canvas.background = f.background;
    canvas.transparent = f.transparent;
    canvas.transparentColor = f.transparentColor;
    bitmap = std::move(canvas);
    return SUCCESS;
}

// Each frame keeps its own size, left and top, and is not composited onto a screen.
int LoadGifList(const uint8_t *p, size_t n, BitmapList &list) {
    Source source{p, n, 0};
    GifCloser gif{Open(source)};
    if (!gif.gif)
        return ERR_FILE_CORRUPT;
    BitmapList frames;
    int64_t budget = kMaxListPixels;
    for (;;) {
        Frame frame;
        const int rc = NextFrame(gif.gif, frame, budget, nullptr);
        if (rc == FAILURE)
            break;
        if (rc != SUCCESS) {
            // A damaged tail after good frames: keep what was read.
            if (frames.items.empty() || rc == ERR_NO_MEMORY)
                return rc;
            break;
        }
        frames.items.push_back(std::move(frame.bitmap));
        if (int(frames.items.size()) >= kMaxFrames)
            break;
    }
    // This is reached when the first record read is the terminator.
    if (frames.items.empty())
        return ERR_FILE_CORRUPT;
    list = std::move(frames);
    return SUCCESS;
}

// ---------------------------------------------------------------- writer

int WriteFn(GifFileType *gif, const GifByteType *data, int length) {
    // Appends to the vector given to EGifOpen and reports every byte as written.
    auto *out = static_cast<std::vector<uint8_t> *>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

struct MapHolder {
    ColorMapObject *map = nullptr;
    ~MapHolder() {
        if (map)
            GifFreeMapObject(map);
    }
};

// Builds a map of exactly 2^bits entries, padding a short palette with default RgbQuad. A 3-entry
// palette at 4 bits gets 13 padded entries.
ColorMapObject *MakeMap(const std::vector<RgbQuad> &palette, int bits) {
    const int count = 1 << bits;
    std::vector<GifColorType> colors(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const RgbQuad q = size_t(i) < palette.size() ? palette[size_t(i)] : RgbQuad{};
        colors[size_t(i)] = GifColorType{q.red, q.green, q.blue};
    }
    return GifMakeMapObject(count, colors.data());
}

// True only when both palettes have at least n entries and their first n entries match.
bool SamePalette(const std::vector<RgbQuad> &a, const std::vector<RgbQuad> &b, size_t n) {
    if (a.size() < n || b.size() < n)
        return false;
    return std::equal(a.begin(), a.begin() + long(n), b.begin());
}

// Index of the bitmap's transparent colour, -1 when it has none.
int TransparentIndex(const Bitmap &b) {
    if (!b.transparent || b.palette.empty())
        return -1;
    // Finds the nearest entry and then tests it exactly on the low 24 bits. A colour absent from
    // the palette gives -1 rather than a near match.
    const int i = NearestPaletteIndex(b.palette, b.transparentColor);
    const RgbQuad q = b.palette[size_t(i)];
    return MakeColor(q.red, q.green, q.blue) == (b.transparentColor & 0xFFFFFF) ? i : -1;
}

int Encode(std::vector<uint8_t> &out, const std::vector<const Bitmap *> &frames,
           const ListSaveOptions &options, bool animation) {
    int error = 0;
    GifFileType *gif = EGifOpen(&out, WriteFn, &error);
    if (!gif)
        return ERR_FILE_WRITE;
    struct Closer {
        GifFileType *gif;
        ~Closer() {
            int e = 0;
            if (gif)
                EGifCloseFile(gif, &e);
        }
    } closer{gif};
    // Selects the GIF89a signature, which the graphic control and application extensions require.
    EGifSetGifVersion(gif, true);
    const Bitmap &first = *frames.front();
    // A zero or negative option size makes the screen the union of all frame extents measured from
    // the origin.
    int screenW = options.width, screenH = options.height;
    if (screenW <= 0 || screenH <= 0) {
        for (const Bitmap *f : frames) {
            screenW = std::max(screenW, f->left + f->width);
            screenH = std::max(screenH, f->top + f->height);
        }
    }
    // GIF screen sizes are 16-bit fields.
    if (screenW > 65535 || screenH > 65535)
        return ERR_INV_PARAMETER;
    // Without a given global palette, the first frame's palette and depth become the global table.
    // A given palette of 20 entries gives 8 bits.
    int globalBits = first.bitsPerPixel;
    std::vector<RgbQuad> global = first.palette;
    if (!options.globalPalette.empty()) {
        global = options.globalPalette;
        globalBits = global.size() <= 2 ? 1 : global.size() <= 16 ? 4 : 8;
    }
    MapHolder globalMap{MakeMap(global, globalBits)};
    if (!globalMap.map)
        return ERR_NO_MEMORY;
    // Single images always use background index 0.
    const int background = animation ? NearestPaletteIndex(global, options.background) : 0;
    if (EGifPutScreenDesc(gif, screenW, screenH, globalBits, background, globalMap.map) == GIF_ERROR)
        return ERR_FILE_WRITE;
    // Writes the NETSCAPE2.0 application extension: sub-block id 1, then the little-endian loop
    // count. It appears only when the loop option is non-negative.
    if (animation && options.loop >= 0) {
        const GifByteType name[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        const int loop = std::min(options.loop, 65535);
        const GifByteType block[] = {1, GifByteType(loop & 0xFF), GifByteType(loop >> 8)};
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, sizeof name, name) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, sizeof block, block) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif) == GIF_ERROR)
            return ERR_FILE_WRITE;
    }
    std::vector<GifPixelType> line;
    int done = 0;
    for (const Bitmap *f : frames) {
        const int bits = f->bitsPerPixel;
        const int transparent = TransparentIndex(*f);
        // A control block is written for every animation frame. For a single image it is written
        // only when the transparent colour matches a palette entry.
        if (animation || transparent >= 0) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = animation ? DISPOSE_DO_NOT : DISPOSAL_UNSPECIFIED;
            gcb.UserInputFlag = false;
            // Milliseconds are rounded to hundredths: 105 ms gives 11, and 4 ms gives 0.
            gcb.DelayTime = std::clamp((f->delay + 5) / 10, 0, 65535);
            gcb.TransparentColor = transparent >= 0 ? transparent : NO_TRANSPARENT_COLOR;
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_ERROR)
                return ERR_FILE_WRITE;
        }
        // A local table is written when the frame's depth differs from the global depth or its
        // first 2^bits colours differ.
        const bool local = !(bits == globalBits && SamePalette(f->palette, global, size_t(1) << bits));
        MapHolder localMap{local ? MakeMap(f->palette, bits) : nullptr};
        // Single images are always placed at the origin.
        const int left = animation ? std::clamp(f->left, 0, 65535) : 0;
        const int top = animation ? std::clamp(f->top, 0, 65535) : 0;
        if (EGifPutImageDesc(gif, left, top, f->width, f->height, false, localMap.map) == GIF_ERROR)
            return ERR_FILE_WRITE;
        line.resize(size_t(f->width));
        for (int y = 0; y < f->height; ++y) {
            const uint8_t *s = f->row(y);
            for (int x = 0; x < f->width; ++x)
                line[size_t(x)] = GifPixelType(GetIndex(s, x, bits));
            if (EGifPutLine(gif, line.data(), f->width) == GIF_ERROR)
                return ERR_FILE_WRITE;
        }
        // Reports progress as the percentage of frames written. A false return stops the encode
        // with ERR_USER_ABORT.
        if (!ReportStatus(++done * 100 / int(frames.size())))
            return ERR_USER_ABORT;
    }
    // Closed here so a failure writing the trailer is reported. Clearing closer.gif keeps the
    // destructor from closing the file again.
    const int rc = EGifCloseFile(gif, &error);
    closer.gif = nullptr;
    return rc == GIF_ERROR ? ERR_FILE_WRITE : SUCCESS;
}

// The two int parameters are unused. The bitmap is written with default list options and without
// animation extensions.
int SaveGif(std::vector<uint8_t> &out, const Bitmap &bitmap, int, int) {
    return Encode(out, {&bitmap}, ListSaveOptions{}, false);
}

// Frames are passed as pointers into list.items, so the list must outlive Encode.
int SaveGifList(std::vector<uint8_t> &out, const BitmapList &list, int, int, const ListSaveOptions &options) {
    if (list.items.empty())
        return ERR_NO_BITMAP;
    std::vector<const Bitmap *> frames;
    for (const Bitmap &b : list.items)
        frames.push_back(&b);
    return Encode(out, frames, options, true);
}

} // namespace

extern const Codec kGifCodec = {
    .format = FILE_GIF,
    .name = "GIF",
    .sniff = SniffGif,
    .strong = true,
    .info = InfoGif,
    .load = LoadGif,
    .save = SaveGif,
    .saveDepths = Depths({1, 4, 8}),
    .loadList = LoadGifList,
    .saveList = SaveGifList,
};

} // namespace imaging::codec
