// ovoimg resize | rotate | colorres: the geometry and colour-depth commands.
#include "cli/CliCommand.h"

#include "imaging/codecs/Codecs.h"
#include "imaging/color/ColorRes.h"
#include "imaging/transform/Transform.h"

#include <cstdlib>
#include <string>

namespace {

using cli::Args;

// Loads IN keeping its depth.
int Load(const std::string &path, imaging::Bitmap &bitmap) {
    // Returns 0 on success and Fail's 1 otherwise, so callers can write "if (int rc = Load(...))
    // return rc".
    const int rc = imaging::LoadBitmap(path, bitmap, 0, imaging::ORDER_BGR);
    if (rc != imaging::SUCCESS)
        return cli::Fail("cannot load " + path + ": " + imaging::ResultText(rc));
    return 0;
}

// Saves OUT in the format its extension names, at the bitmap's own depth.
int Save(const std::string &path, const imaging::Bitmap &bitmap, int qualityFactor) {
    // Unlike the filter command's Save, this one writes JPEG at the bitmap's own depth too.
    const int format = cli::FormatOfPath(path);
    if (format == imaging::FILE_UNKNOWN)
        return cli::Fail("cannot tell the format from the name " + path);
    const int rc = imaging::SaveBitmap(path, bitmap, format, bitmap.bitsPerPixel, qualityFactor, 0);
    if (rc != imaging::SUCCESS)
        return cli::Fail("cannot save " + path + ": " + imaging::ResultText(rc));
    return 0;
}

// Exactly six hex digits, with no "#" or "0x". For example, "FF8000" gives red 0xFF, green 0x80
// and blue 0x00. The text is checked first, so strtoul cannot fail here.
bool ParseColor(const std::string &text, imaging::Color &color) {
    // RRGGBB in hexadecimal, as people write colours.
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const unsigned long rgb = std::strtoul(text.c_str(), nullptr, 16);
    color = imaging::MakeColor(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    return true;
}

// WIDTH and HEIGHT are only parsed here; SizeBitmap decides which sizes it accepts.
int Resize(const Args &given) {
    Args args = given;
    int qualityFactor = 2;
    if (!cli::TakeQualityFactor(args, qualityFactor))
        return cli::Fail(cli::kQualityFactorError);
    std::string flagText = "4";
    // The return value is ignored: without --filter, flagText stays "4".
    cli::TakeOption(args, "--filter", flagText);
    int width = 0, height = 0, flag = 0;
    if (args.size() != 4 || !cli::ParseInt(args[2], width) || !cli::ParseInt(args[3], height) ||
        !cli::ParseInt(flagText, flag))
        return cli::Fail("usage: ovoimg resize IN OUT WIDTH HEIGHT [--filter 0|1|2|4]");
    if (flag != 0 && flag != 1 && flag != 2 && flag != 4)
        return cli::Fail("the filter is 0 (normal), 1 (favour black), 2 (resample) or 4 (bicubic)");
    imaging::Bitmap bitmap;
    if (int rc = Load(args[0], bitmap))
        return rc;
    const int rc = imaging::SizeBitmap(bitmap, width, height, flag);
    if (rc != imaging::SUCCESS)
        return cli::Fail(std::string("cannot resize: ") + imaging::ResultText(rc));
    return Save(args[1], bitmap, qualityFactor);
}

// ANGLE is in hundredths of a degree, clockwise, so 9000 turns the picture a quarter turn. The
// fill defaults to "000000".
int Rotate(const Args &given) {
    Args args = given;
    int qualityFactor = 2;
    if (!cli::TakeQualityFactor(args, qualityFactor))
        return cli::Fail(cli::kQualityFactorError);
    std::string fillText = "000000";
    cli::TakeOption(args, "--fill", fillText);
    const bool keepSize = cli::TakeFlag(args, "--keep-size");
    const bool bicubic = cli::TakeFlag(args, "--bicubic");
    int angle = 0;
    imaging::Color fill = 0;
    if (args.size() != 3 || !cli::ParseInt(args[2], angle) || !ParseColor(fillText, fill))
        return cli::Fail("usage: ovoimg rotate IN OUT ANGLE [--fill RRGGBB] [--keep-size] [--bicubic]"
                         " (ANGLE in hundredths of a degree, clockwise)");
    imaging::Bitmap bitmap;
    if (int rc = Load(args[0], bitmap))
        return rc;
    // ROTATE_RESIZE is set unless --keep-size is given; ROTATE_BICUBIC is set only with --bicubic.
    const int flags = (keepSize ? 0 : imaging::ROTATE_RESIZE) | (bicubic ? imaging::ROTATE_BICUBIC : 0);
    const int rc = imaging::RotateBitmap(bitmap, angle, flags, fill);
    if (rc != imaging::SUCCESS)
        return cli::Fail(std::string("cannot rotate: ") + imaging::ResultText(rc));
    return Save(args[1], bitmap, qualityFactor);
}

// The source and destination are the same bitmap, so the depth changes in place before the save.
int ColorRes(const Args &given) {
    Args args = given;
    int qualityFactor = 2;
    if (!cli::TakeQualityFactor(args, qualityFactor))
        return cli::Fail(cli::kQualityFactorError);
    const bool dither = cli::TakeFlag(args, "--dither");
    const bool fixed = cli::TakeFlag(args, "--fixed");
    int bits = 0;
    if (args.size() != 3 || !cli::ParseInt(args[2], bits))
        return cli::Fail("usage: ovoimg colorres IN OUT BITS [--dither] [--fixed]");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return cli::Fail("BITS is 1, 4, 8, 16, 24 or 32");
    imaging::Bitmap bitmap;
    if (int rc = Load(args[0], bitmap))
        return rc;
    const int flags =
        (dither ? imaging::CRF_FLOYDSTEINBERGDITHERING : 0) | (fixed ? imaging::CRF_FIXEDPALETTE : 0);
    const int rc = imaging::ColorResBitmap(bitmap, bitmap, bits, flags);
    if (rc != imaging::SUCCESS)
        return cli::Fail(std::string("cannot change the colour depth: ") + imaging::ResultText(rc));
    return Save(args[1], bitmap, qualityFactor);
}

} // namespace

// The three commands are registered with the usage strings printed after their names.
OVO_CLI_COMMAND("resize", "IN OUT WIDTH HEIGHT [--filter 0|1|2|4] [--qfactor Q]", Resize);
OVO_CLI_COMMAND("rotate", "IN OUT ANGLE [--fill RRGGBB] [--keep-size] [--bicubic] [--qfactor Q]", Rotate);
OVO_CLI_COMMAND("colorres", "IN OUT BITS [--dither] [--fixed] [--qfactor Q]", ColorRes);
