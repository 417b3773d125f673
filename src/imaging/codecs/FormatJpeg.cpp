// JPEG through libjpeg(-turbo): decoded straight into our BGR rows (grey files
// as 8-bit grey), optionally at 1/2, 1/4 or 1/8 size; the EXIF orientation is
// applied. Written as baseline JFIF, 24-bit colour or 8-bit grey, with the
// comments set for saves (EXIF block with orientation 1, COM text).
#include "imaging/bitmap/BitmapAlloc.h"
#include "imaging/codecs/CodecInternal.h"
#include "imaging/codecs/FileMap.h"
#include "imaging/codecs/Metadata.h"

#include <cstdio> // jpeglib.h needs FILE
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>

namespace imaging::codec {

namespace {

// A progressive file with more scans than this is taken as hostile: each
// scan costs a pass over the whole coefficient buffer.
constexpr int kMaxScans = 500;

struct JpegError {
    jpeg_error_mgr base;
    jmp_buf jump;
    int code = ERR_FILE_CORRUPT;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto *err = reinterpret_cast<JpegError *>(cinfo->err);
    std::longjmp(err->jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
    // A file that ends early is damaged: libjpeg would pad it with grey.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        ErrorExit(cinfo);
}

void OutputMessage(j_common_ptr) {}

void ProgressMonitor(j_common_ptr cinfo) {
    auto *d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->is_decompressor && d->progressive_mode && d->input_scan_number > kMaxScans)
        ErrorExit(cinfo);
}

bool SniffJpeg(const uint8_t *p, size_t n) {
    return n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF;
}

int DensityToDpi(int unit, int density) {
    if (density <= 0)
        return 96;
    if (unit == 1)
        return density;
    if (unit == 2)
        return int((density * 254 + 50) / 100);
    return 96;
}

// The file, handed to libjpeg a piece at a time; the pieces it has passed are
// released (see ReleaseFileBytes), so a mapped file does not stay in memory
// beside the picture.
struct PieceSource {
    jpeg_source_mgr base;
    const uint8_t *data;
    size_t size;
    size_t next;     // offset of the first byte not handed out yet
    size_t released; // bytes before this offset have been released
};

constexpr size_t kSourcePiece = size_t(256) << 10;
const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

void HandOut(PieceSource *s, size_t from) {
    s->base.next_input_byte = s->data + from;
    s->base.bytes_in_buffer = std::min(kSourcePiece, s->size - from);
    s->next = from + s->base.bytes_in_buffer;
}

boolean FillInput(j_decompress_ptr cinfo) {
    auto *s = reinterpret_cast<PieceSource *>(cinfo->src);
    // Everything handed out so far has been read.
    if (s->next > s->released) {
        ReleaseFileBytes(s->data + s->released, s->next - s->released);
        s->released = s->next;
    }
    if (s->next >= s->size) {
        WARNMS(cinfo, JWRN_JPEG_EOF); // EmitMessage makes it an error
        s->base.next_input_byte = kFakeEoi;
        s->base.bytes_in_buffer = 2;
        return TRUE;
    }
    HandOut(s, s->next);
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
    auto *s = reinterpret_cast<PieceSource *>(cinfo->src);
    if (count <= 0)
        return;
    if (size_t(count) <= s->base.bytes_in_buffer) {
        s->base.next_input_byte += count;
        s->base.bytes_in_buffer -= size_t(count);
        return;
    }
    const size_t at = s->next - s->base.bytes_in_buffer;
    const size_t to = size_t(count) >= s->size - at ? s->size : at + size_t(count);
    s->base.bytes_in_buffer = 0;
    s->next = to;
    if (to < s->size)
        HandOut(s, to);
}

void UsePieceSource(j_decompress_ptr cinfo, PieceSource &s, const uint8_t *data, size_t size) {
    s.base.init_source = InitSource;
    s.base.fill_input_buffer = FillInput;
    s.base.skip_input_data = SkipInput;
    s.base.resync_to_restart = jpeg_resync_to_restart;
    s.base.term_source = TermSource;
    s.base.next_input_byte = nullptr;
    s.base.bytes_in_buffer = 0;
    s.data = data;
    s.size = size;
    s.next = 0;
    s.released = 0;
    cinfo->src = &s.base;
}

// Everything the decoder keeps lives here, outside the frames a libjpeg error
// jumps over.
struct ReadState {
    JpegError err;
    jpeg_progress_mgr limit;
    jpeg_decompress_struct cinfo;
    PieceSource source;
    Bitmap out;
    std::unique_ptr<PrefaultPages> prefault; // before `out` goes, this waits
    std::vector<uint8_t> cmyk;
    FileInfo *fi = nullptr;
    int scale = 1;
    int rc = SUCCESS;
};

void ReadJpegBody(const uint8_t *data, size_t size, ReadState &st) {
    j_decompress_ptr cinfo = &st.cinfo;
    UsePieceSource(cinfo, st.source, data, size);
    jpeg_read_header(cinfo, TRUE);
    st.rc = CheckDimensions(cinfo->image_width, cinfo->image_height);
    if (st.rc != SUCCESS)
        return;
    const bool grey = cinfo->jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    const int dpiX = DensityToDpi(cinfo->density_unit, cinfo->X_density);
    const int dpiY = DensityToDpi(cinfo->density_unit, cinfo->Y_density);
    if (st.fi) {
        st.fi->width = int(cinfo->image_width);
        st.fi->height = int(cinfo->image_height);
        st.fi->bitsPerPixel = grey ? 8 : 24;
        st.fi->xResolution = dpiX;
        st.fi->yResolution = dpiY;
        st.fi->compression = cinfo->progressive_mode ? "JPEG progressive" : "JPEG";
        return;
    }
    cinfo->out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    cinfo->scale_num = 1;
    cinfo->scale_denom = unsigned(st.scale);
    cinfo->dct_method = JDCT_ISLOW;
    jpeg_start_decompress(cinfo);
    const int w = int(cinfo->output_width), h = int(cinfo->output_height);
    // Every row is written below or the decode fails and the bitmap is
    // dropped (a file that ends early is an error, see EmitMessage).
    st.rc = CheckDimensions(w, h);
    if (st.rc == SUCCESS)
        st.rc = CreateBitmapForOverwrite(st.out, w, h, grey ? 8 : 24);
    if (st.rc != SUCCESS) {
        jpeg_abort_decompress(cinfo);
        return;
    }
    st.prefault = std::make_unique<PrefaultPages>(st.out.data.data(), st.out.data.size());
    st.out.xResolution = dpiX;
    st.out.yResolution = dpiY;
    if (cmyk)
        st.cmyk.resize(size_t(w) * 4);
    // Adobe writes CMYK inverted (0 = full ink); other writers do not.
    const bool inverted = cinfo->saw_Adobe_marker;
    RowProgress progress{h};
    JSAMPROW rows[16];
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = int(cinfo->output_scanline);
        JDIMENSION got;
        if (cmyk) {
            rows[0] = st.cmyk.data();
            got = jpeg_read_scanlines(cinfo, rows, 1);
            uint8_t *d = st.out.row(y);
            for (int x = 0; x < w && got; ++x) {
                const uint8_t *s = &st.cmyk[size_t(x) * 4];
                int c = s[0], m = s[1], ye = s[2], k = s[3];
                if (!inverted)
                    c = 255 - c, m = 255 - m, ye = 255 - ye, k = 255 - k;
                d[3 * x] = uint8_t((ye * k + 127) / 255);
                d[3 * x + 1] = uint8_t((m * k + 127) / 255);
                d[3 * x + 2] = uint8_t((c * k + 127) / 255);
            }
        } else {
            int n = std::min(16, h - y);
            for (int i = 0; i < n; ++i)
                rows[i] = st.out.row(y + i);
            got = jpeg_read_scanlines(cinfo, rows, JDIMENSION(n));
        }
        if (got == 0) {
            st.rc = ERR_FILE_CORRUPT;
            jpeg_abort_decompress(cinfo);
            return;
        }
        if (!progress.step(int(cinfo->output_scanline))) {
            st.rc = ERR_USER_ABORT;
            jpeg_abort_decompress(cinfo);
            return;
        }
    }
    jpeg_finish_decompress(cinfo);
    st.prefault.reset();
}

int DecodeJpeg(const uint8_t *data, size_t size, Bitmap *bitmap, FileInfo *fi, const LoadOptions *options) {
    ReadState st;
    st.fi = fi;
    if (options) {
        const int s = options->scaleDenominator;
        st.scale = s >= 8 ? 8 : s >= 4 ? 4 : s >= 2 ? 2 : 1;
    }
    st.cinfo.err = jpeg_std_error(&st.err.base);
    st.err.base.error_exit = ErrorExit;
    st.err.base.emit_message = EmitMessage;
    st.err.base.output_message = OutputMessage;
    if (setjmp(st.err.jump)) {
        jpeg_destroy_decompress(&st.cinfo);
        return ERR_FILE_CORRUPT;
    }
    jpeg_create_decompress(&st.cinfo);
    st.limit.progress_monitor = ProgressMonitor;
    st.cinfo.progress = &st.limit;
    ReadJpegBody(data, size, st);
    jpeg_destroy_decompress(&st.cinfo);
    if (st.rc != SUCCESS)
        return st.rc;
    const bool upright = !options || options->applyOrientation;
    const int orientation = upright ? JpegExifOrientation(data, size) : 1;
    if (fi) {
        if (orientation >= 5) {
            std::swap(fi->width, fi->height);
            std::swap(fi->xResolution, fi->yResolution);
        }
        return SUCCESS;
    }
    if (orientation != 1) {
        const int rc = ApplyOrientation(st.out, orientation);
        if (rc != SUCCESS)
            return rc;
    }
    *bitmap = std::move(st.out);
    return SUCCESS;
}

int InfoJpeg(const uint8_t *p, size_t n, FileInfo &fi) {
    return DecodeJpeg(p, n, nullptr, &fi, nullptr);
}

int LoadJpeg(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &options) {
    return DecodeJpeg(p, n, &bitmap, nullptr, &options);
}

// ---------------------------------------------------------------- encoder

// A destination that grows a vector (no second copy of the file). The space
// ahead of the encoder is not cleared: it only ever holds what was written.
struct VectorDest {
    jpeg_destination_mgr base;
    std::vector<uint8_t> *out;
    size_t start;
    size_t expected; // a first guess of the size, generous: untouched space costs nothing
};

constexpr size_t kDestChunk = 1 << 16;

void InitDest(j_compress_ptr cinfo) {
    auto *d = reinterpret_cast<VectorDest *>(cinfo->dest);
    d->start = d->out->size();
    ResizeForOverwrite(*d->out, d->start + std::max(kDestChunk, d->expected));
    d->base.next_output_byte = d->out->data() + d->start;
    d->base.free_in_buffer = d->out->size() - d->start;
}

boolean EmptyDest(j_compress_ptr cinfo) {
    auto *d = reinterpret_cast<VectorDest *>(cinfo->dest);
    const size_t used = d->out->size();
    ResizeForOverwrite(*d->out, used + std::max(kDestChunk, used - d->start));
    d->base.next_output_byte = d->out->data() + used;
    d->base.free_in_buffer = d->out->size() - used;
    return TRUE;
}

void TermDest(j_compress_ptr cinfo) {
    auto *d = reinterpret_cast<VectorDest *>(cinfo->dest);
    d->out->resize(d->out->size() - d->base.free_in_buffer);
}

struct WriteState {
    JpegError err;
    jpeg_compress_struct cinfo;
    VectorDest dest;
    SaveMetadata meta;
    std::vector<uint8_t> exifSegment;
    std::vector<uint8_t> greyRow;
    int rc = SUCCESS;
};

// Quality factor 2 (best) ... 255 (smallest) onto libjpeg quality 100 ... 1.
int JpegQuality(int qualityFactor) {
    const int qf = qualityFactor < 2 ? 2 : qualityFactor > 255 ? 255 : qualityFactor;
    return 100 - (qf - 2) * 99 / 253;
}

void WriteJpegBody(const Bitmap &bitmap, int qualityFactor, WriteState &st) {
    j_compress_ptr cinfo = &st.cinfo;
    cinfo->dest = &st.dest.base;
    const bool grey = bitmap.bitsPerPixel == 8;
    cinfo->image_width = JDIMENSION(bitmap.width);
    cinfo->image_height = JDIMENSION(bitmap.height);
    cinfo->input_components = grey ? 1 : 3;
    cinfo->in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, JpegQuality(qualityFactor), TRUE);
    cinfo->dct_method = JDCT_ISLOW;
    cinfo->density_unit = 1;
    cinfo->X_density = UINT16(std::clamp(bitmap.xResolution > 0 ? bitmap.xResolution : 96, 1, 65535));
    cinfo->Y_density = UINT16(std::clamp(bitmap.yResolution > 0 ? bitmap.yResolution : 96, 1, 65535));
    jpeg_start_compress(cinfo, TRUE);
    // EXIF must come right after the JFIF segment; 64 KB is a segment's limit.
    if (!st.meta.exif.empty() && st.meta.exif.size() + 6 <= 65533) {
        st.exifSegment.assign({'E', 'x', 'i', 'f', 0, 0});
        st.exifSegment.insert(st.exifSegment.end(), st.meta.exif.begin(), st.meta.exif.end());
        jpeg_write_marker(cinfo, JPEG_APP0 + 1, st.exifSegment.data(), unsigned(st.exifSegment.size()));
    }
    if (!st.meta.comment.empty())
        jpeg_write_marker(cinfo, JPEG_COM, reinterpret_cast<const JOCTET *>(st.meta.comment.data()),
                          unsigned(std::min<size_t>(st.meta.comment.size(), 65533)));
    if (grey) {
        // Palette entries to grey levels (a grey ramp maps onto itself).
        st.greyRow.resize(size_t(bitmap.width));
    }
    uint8_t lut[256];
    for (int i = 0; grey && i < 256; ++i) {
        const RgbQuad q = size_t(i) < bitmap.palette.size() ? bitmap.palette[size_t(i)] : RgbQuad{};
        lut[i] = uint8_t((q.red * 299 + q.green * 587 + q.blue * 114 + 500) / 1000);
    }
    RowProgress progress{bitmap.height};
    JSAMPROW rows[16];
    while (cinfo->next_scanline < cinfo->image_height) {
        const int y = int(cinfo->next_scanline);
        int n = std::min(16, bitmap.height - y);
        if (grey) {
            const uint8_t *s = bitmap.row(y);
            for (int x = 0; x < bitmap.width; ++x)
                st.greyRow[size_t(x)] = lut[s[x]];
            rows[0] = st.greyRow.data();
            n = 1;
        } else {
            for (int i = 0; i < n; ++i)
                rows[i] = const_cast<JSAMPROW>(bitmap.row(y + i));
        }
        jpeg_write_scanlines(cinfo, rows, JDIMENSION(n));
        if (!progress.step(int(cinfo->next_scanline))) {
            st.rc = ERR_USER_ABORT;
            jpeg_abort_compress(cinfo);
            return;
        }
    }
    jpeg_finish_compress(cinfo);
}

int SaveJpeg(std::vector<uint8_t> &out, const Bitmap &bitmap, int qualityFactor, int) {
    WriteState st;
    st.meta = CurrentSaveMetadata();
    const size_t start = out.size();
    st.dest.base.init_destination = InitDest;
    st.dest.base.empty_output_buffer = EmptyDest;
    st.dest.base.term_destination = TermDest;
    st.dest.out = &out;
    // Half a byte per pixel and colour holds a photo up to quality 95 or so.
    st.dest.expected = size_t(bitmap.width) * size_t(bitmap.height) * size_t(bitmap.bitsPerPixel / 8) / 2;
    st.cinfo.err = jpeg_std_error(&st.err.base);
    st.err.base.error_exit = ErrorExit;
    st.err.base.output_message = OutputMessage;
    if (setjmp(st.err.jump)) {
        jpeg_destroy_compress(&st.cinfo);
        out.resize(start);
        return ERR_FILE_WRITE;
    }
    jpeg_create_compress(&st.cinfo);
    WriteJpegBody(bitmap, qualityFactor, st);
    jpeg_destroy_compress(&st.cinfo);
    if (st.rc != SUCCESS)
        out.resize(start);
    return st.rc;
}

} // namespace

extern const Codec kJpegCodec = {
    .format = FILE_JPEG,
    .name = "JPEG",
    .sniff = SniffJpeg,
    .strong = true,
    .info = InfoJpeg,
    .load = LoadJpeg,
    .save = SaveJpeg,
    .saveDepths = Depths({8, 24}),
};

} // namespace imaging::codec
