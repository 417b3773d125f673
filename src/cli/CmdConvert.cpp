// ovoimg convert IN OUT [--format N] [--bits N] [--qfactor Q]: loads any
// picture we read and saves it in one of the save formats. The format defaults
// to the one of OUT's extension, the depth to the save table's rule for it.
#include "cli/CliCommand.h"
#include "imaging/codecs/Codecs.h"

#include <string>

namespace {

// The depth the editor's save table passes for a picture of depth d.
int TableDepth(int format, int d) {
    switch (format) {
    case imaging::FILE_JPEG: return d >= 9 && d <= 31 ? d : 24;
    case imaging::FILE_GIF: return d >= 1 && d <= 8 ? d : 8;
    case imaging::FILE_WMF:
    case imaging::FILE_EMF: return d == 8 ? 8 : 24;
    case imaging::FILE_XPM:
    case imaging::FILE_TGA: return d == 8 || d == 16 || d == 24 || d == 32 ? d : 24;
    case imaging::FILE_IFF:
    case imaging::FILE_PSD: return d >= 1 && d <= 8 ? d : 24;
    case imaging::FILE_PNG:
    case imaging::FILE_SUNRASTER: return d == 1 || d == 4 || d == 8 || d == 24 || d == 32 ? d : 24;
    case imaging::FILE_PICT: return d == 1 || d == 4 || d == 8 || d == 24 ? d : 24;
    default: return d; // BMP, PCX, TIFF
    }
}

int RunConvert(const cli::Args &input) {
    cli::Args args = input;
    std::string formatText, bitsText;
    const bool hasFormat = cli::TakeOption(args, "--format", formatText);
    const bool hasBits = cli::TakeOption(args, "--bits", bitsText);
    int quality = 2;
    if (!cli::TakeQualityFactor(args, quality))
        return cli::Fail(cli::kQualityFactorError);
    if (args.size() != 2)
        return cli::Fail("usage: ovoimg convert IN OUT [--format N] [--bits N] [--qfactor Q]");
    int format = cli::FormatOfPath(args[1]);
    if (hasFormat && !cli::ParseInt(formatText, format))
        return cli::Fail("--format wants a format number");
    if (format == imaging::FILE_UNKNOWN || imaging::SavedDepth(format, 24) == 0)
        return cli::Fail(args[1] + ": no save format for this name; give --format N");
    int bits = 0;
    if (hasBits && (!cli::ParseInt(bitsText, bits) ||
                    (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)))
        return cli::Fail("--bits wants 1, 4, 8, 16, 24 or 32");
    imaging::Bitmap bitmap;
    int rc = imaging::LoadBitmap(args[0], bitmap);
    if (rc != imaging::SUCCESS)
        return cli::Fail(args[0] + ": " + imaging::ResultText(rc));
    if (!hasBits)
        bits = TableDepth(format, bitmap.bitsPerPixel);
    rc = imaging::SaveBitmap(args[1], bitmap, format, bits, quality, 0);
    if (rc != imaging::SUCCESS)
        return cli::Fail(args[1] + ": " + imaging::ResultText(rc));
    return 0;
}

} // namespace

OVO_CLI_COMMAND("convert", "IN OUT [--format N] [--bits N] [--qfactor Q]", RunConvert);
