// PNG through libpng: every depth read (alpha kept as 32 bits, palette and
// grey depths kept); written as palette/grey 1, 4, 8 bits, RGB 24 or RGBA 32.
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/Metadata.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace imaging::codec {

namespace {

// Shared between ReadPngBody, which fills in the row count and pass count before reading pixels,
// and RowDoneFn, which turns libpng's per-row callbacks into a single 0..height progress value.
struct PngProgress {
    RowProgress progress{1};
    int rowsPerPass = 1;
    int passes = 1;
    bool aborted = false;
};

// Cursor over the caller's in-memory file; pos only grows, and data plus size are never changed
// while decoding.
struct PngSource {
    const uint8_t *data;
    size_t size;
    size_t pos;
    PngProgress *progress;
};

void ReadFn(png_structp png, png_bytep out, size_t length) {
    auto *s = static_cast<PngSource *>(png_get_io_ptr(png));
    // Asking for more bytes than remain raises a libpng error instead of a short read, so a
    // cut-off file ends in ERR_FILE_CORRUPT.
    if (length > s->size - s->pos)
        png_error(png, "truncated");
    std::memcpy(out, s->data + s->pos, length);
    s->pos += length;
}

// Never returns: it jumps back to the setjmp in DecodePng or SavePng, skipping every libpng and
// ReadPngBody/WritePngBody frame in between.
void ErrorFn(png_structp png, png_const_charp) {
    std::longjmp(png_jmpbuf(png), 1);
}
// Warnings are dropped so that damaged but readable files still load.
void WarningFn(png_structp, png_const_charp) {}

void RowDoneFn(png_structp png, png_uint_32 row, int pass) {
    PngProgress *p = static_cast<PngSource *>(png_get_io_ptr(png))->progress;
    // With Adam7 there are 7 passes of height rows each; for example, height 100, pass 3, row 50
    // gives done 350 and a reported step of 350 / 7 = 50.
    const int done = pass * p->rowsPerPass + int(row);
    if (!p->progress.step(done / p->passes)) {
        // Set before png_error so that DecodePng can tell a user stop from a corrupt file after
        // the longjmp.
        p->aborted = true;
        png_error(png, "stopped");
    }
}

bool SniffPng(const uint8_t *p, size_t n) {
    return n >= 8 && png_sig_cmp(p, 0, 8) == 0;
}

// What a PNG turns into.
struct Plan {
    int outBits = 24;
    bool keepPacked = false; // rows copied as libpng gives them (1, 4, 8 bits)
    bool twoBit = false;     // 2-bit rows widened to 4 bits
    std::vector<RgbQuad> palette;
    bool transparent = false;
    Color transparentColor = 0;
};

// Chooses the output depth and installs the libpng transforms that must be set before
// png_read_update_info; it also builds the palette and the transparent colour for palette and grey
// pictures.
void MakePlan(png_structp png, png_infop info, Plan &plan) {
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    png_bytep trans = nullptr;
    int numTrans = 0;
    png_color_16p transColor = nullptr;
    const bool hasTrns = png_get_tRNS(png, info, &trans, &numTrans, &transColor) != 0;
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp colors = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colors, &count);
        // One fully transparent entry (the GIF style) stays a palette picture
        // with a transparent colour; partial alpha needs 32 bits.
        int clear = -1, partial = 0;
        // The first entry with alpha 0 becomes the transparent index, while any other alpha below
        // 255, including a second zero, counts as partial and forces 32 bits.
        for (int i = 0; hasTrns && i < numTrans; ++i) {
            if (trans[i] == 0 && clear < 0)
                clear = i;
            else if (trans[i] != 255)
                ++partial;
        }
        if (partial == 0) {
            // Depths 1, 4 and 8 are copied packed as they are, and depth 2 is widened to 4 because
            // the output has no 2-bit form.
            plan.outBits = depth == 2 ? 4 : depth;
            plan.keepPacked = depth != 2;
            plan.twoBit = depth == 2;
            // The palette always holds 2^outBits entries; entries past the PLTE count keep their
            // default value.
            plan.palette.resize(size_t(1) << plan.outBits);
            for (int i = 0; i < count && i < int(plan.palette.size()); ++i)
                plan.palette[size_t(i)] = MakeQuad(colors[i].red, colors[i].green, colors[i].blue);
            if (clear >= 0 && clear < count) {
                plan.transparent = true;
                plan.transparentColor = MakeColor(colors[clear].red, colors[clear].green, colors[clear].blue);
            }
            return;
        }
        png_set_palette_to_rgb(png);
        png_set_tRNS_to_alpha(png);
        // png_set_bgr puts the bytes in the bitmap's blue-first order, both here and for the RGB
        // paths below.
        png_set_bgr(png);
        plan.outBits = 32;
        return;
    }
    if (type == PNG_COLOR_TYPE_GRAY) {
        if (depth == 16)
            png_set_strip_16(png);
        // Sixteen-bit grey is stripped to 8 bits, so a synthetic ramp stands in for a palette, for
        // example 2 bits giving 0, 85, 170, 255.
        const int bits = depth == 16 ? 8 : depth;
        plan.outBits = bits == 2 ? 4 : bits;
        plan.keepPacked = bits != 2;
        plan.twoBit = bits == 2;
        const int levels = 1 << bits;
        plan.palette.resize(size_t(1) << plan.outBits);
        for (int i = 0; i < levels; ++i) {
            const auto v = uint8_t(i * 255 / (levels - 1));
            plan.palette[size_t(i)] = MakeQuad(v, v, v);
        }
        if (hasTrns && transColor) {
            // A 16-bit key is shifted down so that it matches the stripped 8-bit samples; a key
            // outside the ramp is ignored.
            const int g = depth == 16 ? transColor->gray >> 8 : transColor->gray;
            if (g < levels) {
                const RgbQuad q = plan.palette[size_t(g)];
                plan.transparent = true;
                plan.transparentColor = MakeColor(q.red, q.green, q.blue);
            }
        }
        return;
    }
    if (depth == 16)
        png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (type == PNG_COLOR_TYPE_RGB && !hasTrns) {
        plan.outBits = 24;
        return;
    }
    if (type == PNG_COLOR_TYPE_RGB)
        png_set_tRNS_to_alpha(png);
    plan.outBits = 32;
}

// Everything the decoder keeps lives here, outside the frames a libpng error
// jumps over.
struct PngReadState {
    // Kept in DecodePng's frame so the vectors and bitmap are destroyed normally after a longjmp,
    // since ReadPngBody's own frame is skipped.
    PngProgress progress;
    PngSource source;
    Bitmap out;
    std::vector<uint8_t> packed;
    std::vector<png_bytep> rows;
    Plan plan;
    FileInfo *fi = nullptr;
    int rc = SUCCESS;
};

void ReadPngBody(png_structp png, png_infop info, PngReadState &st) {
    png_set_read_fn(png, &st.source, ReadFn);
    // Pixel limits and a 64 MiB cap on chunk allocations make libpng reject oversized files with
    // an error instead of allocating them.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, 64u << 20);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    st.rc = CheckDimensions(w, h);
    if (st.rc != SUCCESS)
        return;
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    int dpiX = 96, dpiY = 96;
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER && resX && resY) {
        // Pixels per metre become dpi rounded to nearest; for example, 3780 gives (960120 + 5000)
        // / 10000 = 96.
        dpiX = int((uint64_t(resX) * 254 + 5000) / 10000);
        dpiY = int((uint64_t(resY) * 254 + 5000) / 10000);
    }
    Plan &plan = st.plan;
    MakePlan(png, info, plan);
    // An info-only call stops here, after the header and plan, without decoding any pixels.
    if (st.fi) {
        st.fi->width = int(w);
        st.fi->height = int(h);
        st.fi->bitsPerPixel = plan.outBits;
        st.fi->xResolution = dpiX;
        st.fi->yResolution = dpiY;
        st.fi->compression = "Deflate";
        return;
    }
    // Both calls must come after MakePlan so that its transforms are taken into account; passes is
    // 7 for interlaced files and 1 otherwise.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    st.rc = NewBitmap(st.out, w, h, plan.outBits, plan.palette.empty() ? nullptr : &plan.palette);
    if (st.rc != SUCCESS)
        return;
    st.out.xResolution = dpiX;
    st.out.yResolution = dpiY;
    st.out.transparent = plan.transparent;
    st.out.transparentColor = plan.transparentColor;
    st.rows.resize(h);
    const size_t twoBitStride = (size_t(w) + 3) / 4;
    // 2-bit rows go to a side buffer at 4 pixels per byte, and all other depths are decoded
    // straight into the bitmap's rows.
    if (plan.twoBit) {
        st.packed.assign(twoBitStride * h, 0);
        for (png_uint_32 y = 0; y < h; ++y)
            st.rows[y] = st.packed.data() + twoBitStride * y;
    } else {
        for (png_uint_32 y = 0; y < h; ++y)
            st.rows[y] = st.out.row(int(y));
    }
    st.progress.rowsPerPass = int(h);
    st.progress.passes = passes;
    st.progress.progress = RowProgress(int(h));
    png_set_read_status_fn(png, RowDoneFn);
    png_read_image(png, st.rows.data());
    if (plan.twoBit) {
        for (png_uint_32 y = 0; y < h; ++y) {
            const uint8_t *s = st.packed.data() + twoBitStride * y;
            uint8_t *d = st.out.row(int(y));
            for (png_uint_32 x = 0; x < w; ++x)
                PutIndex(d, int(x), 4, (s[x >> 2] >> (6 - 2 * (x & 3))) & 3);
        }
    }
}

int DecodePng(const uint8_t *data, size_t size, Bitmap *bitmap, FileInfo *fi) {
    // A picture too large to hold is refused before libpng starts.
    if (size >= 24 && StartsWith(data, size, "IHDR", 12)) {
        const int rc = CheckDimensions(PeekU32BE(data, size, 16), PeekU32BE(data, size, 20));
        if (rc != SUCCESS)
            return rc;
    }
    PngReadState st;
    st.source = PngSource{data, size, 0, &st.progress};
    st.fi = fi;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorFn, WarningFn);
    if (!png)
        return ERR_NO_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return ERR_NO_MEMORY;
    }
    // Every png_error lands here, including truncation and a user stop; the structs are freed and
    // the abort flag picks the code.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return st.progress.aborted ? ERR_USER_ABORT : ERR_FILE_CORRUPT;
    }
    ReadPngBody(png, info, st);
    png_destroy_read_struct(&png, &info, nullptr);
    // A null bitmap (the info path) simply discards st.out.
    if (st.rc == SUCCESS && bitmap)
        *bitmap = std::move(st.out);
    return st.rc;
}

int InfoPng(const uint8_t *p, size_t n, FileInfo &fi) {
    return DecodePng(p, n, nullptr, &fi);
}

int LoadPng(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    return DecodePng(p, n, &bitmap, nullptr);
}

// Appends each block libpng emits to the caller's vector, so output builds up in memory.
void WriteFn(png_structp png, png_bytep data, size_t length) {
    auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void FlushFn(png_structp) {}

// Holds the palette, tRNS, text and row arrays that libpng points to until png_write_end, and
// outlives any longjmp out of WritePngBody.
struct PngWriteState {
    std::vector<uint8_t> *out = nullptr;
    SaveMetadata meta;
    std::vector<png_color> colors;
    std::vector<png_byte> alpha;
    std::vector<png_bytep> rows;
    png_text text{};
};

void WritePngBody(png_structp png, png_infop info, const Bitmap &bitmap, PngWriteState &st) {
    png_set_write_fn(png, st.out, WriteFn, FlushFn);
    const int bits = bitmap.bitsPerPixel;
    int type;
    if (bits <= 8) {
        // A palette that is a grey ramp is written as grey with no PLTE; otherwise all 2^bits
        // entries are written, padding with zero entries.
        const bool grey = IsGreyRamp(bitmap.palette, bits);
        type = grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE;
        if (!grey) {
            const size_t n = size_t(1) << bits;
            st.colors.resize(n);
            for (size_t i = 0; i < n; ++i) {
                const RgbQuad q = i < bitmap.palette.size() ? bitmap.palette[i] : RgbQuad{};
                st.colors[i] = png_color{q.red, q.green, q.blue};
            }
        }
    } else {
        type = bits == 32 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    }
    png_set_IHDR(png, info, png_uint_32(bitmap.width), png_uint_32(bitmap.height), bits <= 8 ? bits : 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!st.colors.empty())
        png_set_PLTE(png, info, st.colors.data(), int(st.colors.size()));
    if (bits <= 8 && bitmap.transparent && !bitmap.palette.empty()) {
        const int index = NearestPaletteIndex(bitmap.palette, bitmap.transparentColor);
        const RgbQuad q = bitmap.palette[size_t(index)];
        // tRNS is written only when the nearest palette entry exactly matches the transparent
        // colour's low 24 bits.
        if (MakeColor(q.red, q.green, q.blue) == (bitmap.transparentColor & 0xFFFFFF)) {
            if (type == PNG_COLOR_TYPE_PALETTE) {
                // Entries before the transparent index get alpha 255, and the table stops at that
                // index, so later entries stay opaque.
                st.alpha.assign(size_t(index) + 1, 255);
                st.alpha[size_t(index)] = 0;
                png_set_tRNS(png, info, st.alpha.data(), int(st.alpha.size()), nullptr);
            } else {
                png_color_16 grey{};
                // For a grey ramp the index equals the grey level at that depth, so it doubles as
                // the tRNS grey key.
                grey.gray = png_uint_16(index);
                png_set_tRNS(png, info, nullptr, 0, &grey);
            }
        }
    }
    // The inverse of the decoder's conversion, with a non-positive dpi read as 96; for example, 96
    // gives 960127 / 254 = 3780 pixels per metre.
    const auto ppm = [](int dpi) { return png_uint_32((int64_t(dpi > 0 ? dpi : 96) * 10000 + 127) / 254); };
    png_set_pHYs(png, info, ppm(bitmap.xResolution), ppm(bitmap.yResolution), PNG_RESOLUTION_METER);
    if (!st.meta.comment.empty()) {
        st.text.compression = PNG_TEXT_COMPRESSION_NONE;
        st.text.key = const_cast<char *>("Comment");
        // Points into st.meta, which has to stay alive until png_write_info has emitted the chunk.
        st.text.text = st.meta.comment.data();
        st.text.text_length = st.meta.comment.size();
        png_set_text(png, info, &st.text, 1);
    }
    if (!st.meta.exif.empty())
        png_set_eXIf_1(png, info, png_uint_32(st.meta.exif.size()), st.meta.exif.data());
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    // Set after the header is written; it maps the bitmap's blue-first bytes to RGB order for 24
    // and 32 bits.
    if (bits > 8)
        png_set_bgr(png);
    st.rows.resize(size_t(bitmap.height));
    for (int y = 0; y < bitmap.height; ++y)
        st.rows[size_t(y)] = const_cast<png_bytep>(bitmap.row(y));
    png_write_image(png, st.rows.data());
    png_write_end(png, info);
}

// Both int parameters are ignored.
int SavePng(std::vector<uint8_t> &out, const Bitmap &bitmap, int, int) {
    PngWriteState st;
    st.out = &out;
    st.meta = CurrentSaveMetadata();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorFn, WarningFn);
    if (!png)
        return ERR_NO_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return ERR_NO_MEMORY;
    }
    // Any libpng error during writing lands here, and out may keep whatever bytes were already
    // appended.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return ERR_FILE_WRITE;
    }
    WritePngBody(png, info, bitmap, st);
    png_destroy_write_struct(&png, &info);
    return SUCCESS;
}

} // namespace

// Save depths match the write path: 1, 4 and 8 as grey or palette, 24 as RGB and 32 as RGBA.
extern const Codec kPngCodec = {
    .format = FILE_PNG,
    .name = "PNG",
    .sniff = SniffPng,
    .strong = true,
    .info = InfoPng,
    .load = LoadPng,
    .save = SavePng,
    .saveDepths = Depths({1, 4, 8, 24, 32}),
};

} // namespace imaging::codec
