// Raster PDF: one page per picture, each page the picture at its full
// resolution (a JPEG image object, quality from the quality factor), the page
// as large as the picture at its own resolution. Written only.
#include "imaging/codecs/CodecInternal.h"

#include <cstdio>
#include <string>

namespace imaging::codec {

namespace {

// Appends PDF text and streams to the caller's vector. It records each object's start relative to
// where writing began, so Finish can write the cross-reference table. Objects are started through
// Begin, and Finish comes last.
class PdfWriter {
public:
    explicit PdfWriter(std::vector<uint8_t> &out) : out_(out), start_(out.size()) {}

    void Text(const std::string &s) { out_.insert(out_.end(), s.begin(), s.end()); }
    // Starts object `id` (ids are handed out in order from 1).
    void Begin(int id) {
        // The table grows when id passes its size; ids never begun keep offset 0.
        if (size_t(id) > offsets_.size())
            offsets_.resize(size_t(id), 0);
        offsets_[size_t(id) - 1] = out_.size() - start_;
        Text(std::to_string(id) + " 0 obj\n");
    }
    void Stream(const std::string &dictionary, const uint8_t *data, size_t size) {
        Text("<< " + dictionary + " /Length " + std::to_string(size) + " >>\nstream\n");
        out_.insert(out_.end(), data, data + size);
        Text("\nendstream\nendobj\n");
    }
    void Finish(int root) {
        const size_t xref = out_.size() - start_;
        // Entry 0 is the head of the free list, so the count includes it: three objects give "0
        // 4".
        Text("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
        char line[32];
        for (size_t offset : offsets_) {
            // Each entry is exactly 20 bytes: a ten-digit offset, a space, the generation, a
            // space, n, a space and a newline.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
            Text(line);
        }
        Text("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(root) +
             " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    }

private:
    std::vector<uint8_t> &out_;
    size_t start_;
    std::vector<size_t> offsets_;
};

// Converts pixels to points at 72 per inch, using 96 dpi when the resolution is not positive: 960
// pixels at 96 dpi give 720.00.
std::string Points(int pixels, int dpi) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", pixels * 72.0 / (dpi > 0 ? dpi : 96));
    return text;
}

int EncodePdf(std::vector<uint8_t> &out, const std::vector<const Bitmap *> &pages, int qualityFactor) {
    // Pages are embedded as JPEG data, so the JPEG codec must be available, and at least one page
    // is required.
    const Codec *jpeg = FindCodec(FILE_JPEG);
    if (!jpeg || pages.empty())
        return ERR_FORMAT_UNSUPPORTED;
    PdfWriter pdf(out);
    pdf.Text("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // 1 catalog, 2 page tree, then per page: page, contents, image.
    std::string kids;
    // Each page takes three consecutive ids from 3 on, so page i is object 3 + 3i: the second page
    // is 6, its contents 7 and its image 8.
    for (size_t i = 0; i < pages.size(); ++i)
        kids += std::to_string(3 + 3 * i) + " 0 R ";
    pdf.Begin(1);
    pdf.Text("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    pdf.Begin(2);
    pdf.Text("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>\nendobj\n");
    std::vector<uint8_t> image;
    for (size_t i = 0; i < pages.size(); ++i) {
        const Bitmap &b = *pages[i];
        const int page = int(3 + 3 * i), contents = page + 1, picture = page + 2;
        const std::string w = Points(b.width, b.xResolution), h = Points(b.height, b.yResolution);
        pdf.Begin(page);
        pdf.Text("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
                 "] /Resources << /XObject << /Im0 " + std::to_string(picture) + " 0 R >> >> /Contents " +
                 std::to_string(contents) + " 0 R >>\nendobj\n");
        // The content stream scales the image's unit square to the page size in points and draws
        // it at the origin.
        const std::string draw = "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q\n";
        pdf.Begin(contents);
        pdf.Stream("", reinterpret_cast<const uint8_t *>(draw.data()), draw.size());
        image.clear();
        // image is reused for each page. A page that fails to encode ends the whole document with
        // that code.
        const int rc = jpeg->save(image, b, qualityFactor, 0);
        if (rc != SUCCESS)
            return rc;
        pdf.Begin(picture);
        // The dictionary declares 8-bit RGB, matching the codec's single save depth of 24.
        pdf.Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(b.width) + " /Height " +
                       std::to_string(b.height) +
                       " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                   image.data(), image.size());
        // Progress is the share of pages written so far: page 2 of 4 reports 50.
        if (!ReportStatus(int((i + 1) * 100 / pages.size())))
            return ERR_USER_ABORT;
    }
    pdf.Finish(1);
    return SUCCESS;
}

int SavePdf(std::vector<uint8_t> &out, const Bitmap &bitmap, int qualityFactor, int) {
    // A single picture is written as a one-page list.
    return EncodePdf(out, {&bitmap}, qualityFactor);
}

int SavePdfList(std::vector<uint8_t> &out, const BitmapList &list, int qualityFactor, int,
                const ListSaveOptions &) {
    std::vector<const Bitmap *> pages;
    for (const Bitmap &b : list.items)
        pages.push_back(&b);
    return EncodePdf(out, pages, qualityFactor);
}

bool SniffPdf(const uint8_t *, size_t) {
    return false; // we write PDF but do not read it
}

} // namespace

extern const Codec kPdfCodec = {
    .format = FILE_PDF,
    .name = "PDF",
    .sniff = SniffPdf,
    .strong = true,
    .save = SavePdf,
    .saveDepths = Depths({24}),
    .saveList = SavePdfList,
};

} // namespace imaging::codec
