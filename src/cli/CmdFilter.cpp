// ovoimg filter IN OUT --op NAME [ARG ...] [--shape SHAPE --rect L,T,R,B] [--seed N] [--qfactor Q]:
// runs one effect operation of the imaging library by its name, with its
// arguments in the library's order, optionally inside a selection shape.
//
// ovoimg filter IN OUT --tag N [--s1 A --s2 B --s3 C] [--shape SHAPE --rect L,T,R,B] [--input TEXT]
// [--seed N] [--qfactor Q]: applies an entry of the editor's filter catalogue
// exactly as the editor's filter commands do (filters::ApplyFilterToImage):
// the shape and rectangle are the selection, --input answers the line-frame
// or tile input box (absent: cancelled), --s1 ... --s3 are the sliders of the
// parametric filters (absent: where the dialog starts them). Tag 0, back to
// the original, gives the input picture.
#include "cli/CliCommand.h"
#include "filters/core/FilterCatalogue.h"
#include "filters/core/FilterDispatch.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/color/ColorRes.h"
#include "imaging/effects/Effects.h"
#include "imaging/region/Region.h"
#include "imaging/region/ShapeRegion.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using namespace imaging;

// Whole numbers in decimal or 0x-hexadecimal (colours are 0x00BBGGRR).
bool ParseNumber(const std::string &text, int64_t &value) {
    // Accepts an optional sign and then an optional 0x or 0X prefix before the digits.
    const char *begin = text.data(), *end = text.data() + text.size();
    bool negative = false;
    if (begin != end && (*begin == '-' || *begin == '+'))
        negative = *begin++ == '-';
    int base = 10;
    // The prefix needs more than two characters. A bare "0x" stays decimal, from_chars stops at
    // the 'x', and the check below rejects it.
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X'))
        begin += 2, base = 16;
    uint64_t magnitude = 0;
    // Parsing into an unsigned type means a second sign, as in "--5" or "0x-5", fails.
    auto [ptr, ec] = std::from_chars(begin, end, magnitude, base);
    // `begin == end` rejects "" and "-". The cap of INT32_MAX+1 lets "-2147483648" through, while
    // the final check still rejects "2147483648".
    if (ec != std::errc() || ptr != end || begin == end || magnitude > uint64_t(INT32_MAX) + 1)
        return false;
    value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    return value >= INT32_MIN && value <= (base == 16 ? int64_t(UINT32_MAX) : int64_t(INT32_MAX));
}

// The whole text must be consumed and must not be empty. std::from_chars accepts no leading '+' or
// whitespace.
bool ParseReal(const std::string &text, double &value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// The values for one operation call. `n` and `real` each hold one entry per argument, and only the
// kind that Operation::real selects is meaningful. i() narrows to int. c() takes the low 32 bits
// as a Color, so -1 becomes 0xFFFFFFFF.
struct Call {
    Bitmap &bitmap;
    std::vector<int64_t> n; // the arguments as numbers
    std::vector<double> real;
    // Passed on only by the operations that take a seed: noise, wind, aging and dice.
    uint32_t seed;
    int i(size_t k) const { return int(n[k]); }
    Color c(size_t k) const { return Color(uint32_t(n[k])); }
};

// One row of the table: the argument count checks the command line and `real` selects which parser
// reads the arguments.
struct Operation {
    const char *name;
    const char *arguments; // for the usage text
    size_t count;          // number of arguments
    bool real;             // arguments are decimal numbers
    std::function<int(Call &)> run;
};

// Built once on first use. Its order is the order of --list, and lookups by name are exact.
const std::vector<Operation> &Operations() {
    static const std::vector<Operation> ops = {
        {"InvertBitmap", "", 0, false, [](Call &c) { return InvertBitmap(c.bitmap); }},
        {"PosterizeBitmap", "LEVELS", 1, false, [](Call &c) { return PosterizeBitmap(c.bitmap, c.i(0)); }},
        {"SolarizeBitmap", "THRESHOLD", 1, false, [](Call &c) { return SolarizeBitmap(c.bitmap, c.i(0)); }},
        {"ChangeBitmapIntensity", "CHANGE", 1, false,
         [](Call &c) { return ChangeBitmapIntensity(c.bitmap, c.i(0)); }},
        {"ChangeBitmapContrast", "CHANGE", 1, false,
         [](Call &c) { return ChangeBitmapContrast(c.bitmap, c.i(0)); }},
        {"ChangeBitmapHue", "CHANGE", 1, false, [](Call &c) { return ChangeBitmapHue(c.bitmap, c.i(0)); }},
        {"ChangeBitmapSaturation", "CHANGE", 1, false,
         [](Call &c) { return ChangeBitmapSaturation(c.bitmap, c.i(0)); }},
        {"GammaCorrectBitmap", "GAMMA", 1, false,
         [](Call &c) { return GammaCorrectBitmap(c.bitmap, c.i(0)); }},
        {"BalanceColors", "RR RG RB GR GG GB BR BG BB", 9, true,
         [](Call &c) {
             // The nine numbers are grouped three per argument, in the order of the usage text: RR
             // RG RB, GR GG GB, BR BG BB.
             const auto &f = c.real;
             return BalanceColors(c.bitmap, {f[0], f[1], f[2]}, {f[3], f[4], f[5]}, {f[6], f[7], f[8]});
         }},
        {"AutoColorLevelBitmap", "BLACKCLIP WHITECLIP MODE", 3, false,
         [](Call &c) { return AutoColorLevelBitmap(c.bitmap, nullptr, c.i(0), c.i(1), c.i(2)); }},
        {"HalfToneBitmap", "TYPE ANGLE DIMENSION", 3, false,
         [](Call &c) { return HalfToneBitmap(c.bitmap, c.i(0), c.i(1), c.i(2)); }},
        {"SharpenBitmap", "SHARPNESS", 1, false, [](Call &c) { return SharpenBitmap(c.bitmap, c.i(0)); }},
        {"AverageFilterBitmap", "DIMENSION", 1, false,
         [](Call &c) { return AverageFilterBitmap(c.bitmap, c.i(0)); }},
        {"GaussianFilterBitmap", "RADIUS", 1, false,
         [](Call &c) { return GaussianFilterBitmap(c.bitmap, c.i(0)); }},
        {"MotionBlurBitmap", "DIMENSION ANGLE FLAGS", 3, false,
         [](Call &c) { return MotionBlurBitmap(c.bitmap, c.i(0), c.i(1), c.i(2)); }},
        {"ZoomBlurBitmap", "DIMENSION STRESS X Y", 4, false,
         [](Call &c) { return ZoomBlurBitmap(c.bitmap, c.i(0), c.i(1), c.i(2), c.i(3)); }},
        {"MosaicBitmap", "DIMENSION", 1, false, [](Call &c) { return MosaicBitmap(c.bitmap, c.i(0)); }},
        {"OilifyBitmap", "DIMENSION", 1, false, [](Call &c) { return OilifyBitmap(c.bitmap, c.i(0)); }},
        {"EmbossBitmap", "DIRECTION DEPTH", 2, false,
         [](Call &c) { return EmbossBitmap(c.bitmap, c.i(0), c.i(1)); }},
        {"EdgeDetectorBitmap", "THRESHOLD FILTER", 2, false,
         [](Call &c) { return EdgeDetectorBitmap(c.bitmap, c.i(0), c.i(1)); }},
        {"ContourFilterBitmap", "THRESHOLD DELTADIRECTION MAXIMUMERROR OPTION", 4, false,
         [](Call &c) { return ContourFilterBitmap(c.bitmap, c.i(0), c.i(1), c.i(2), c.i(3)); }},
        {"AddBitmapNoise", "RANGE CHANNEL", 2, false,
         [](Call &c) { return AddBitmapNoise(c.bitmap, c.i(0), c.i(1), c.seed); }},
        {"WindBitmap", "DIMENSION ANGLE TRANSPARENCY", 3, false,
         [](Call &c) { return WindBitmap(c.bitmap, c.i(0), c.i(1), c.i(2), c.seed); }},
        {"LensFlareBitmap", "X Y BRIGHTNESS TYPE COLOR", 5, false,
         [](Call &c) { return LensFlareBitmap(c.bitmap, c.i(0), c.i(1), c.i(2), c.i(3), c.c(4)); }},
        {"OceanBitmap", "AMPLITUDE FREQUENCY LOWERTRANSPARENCY", 3, false,
         [](Call &c) { return OceanBitmap(c.bitmap, c.i(0), c.i(1), c.i(2)); }},
        {"AgingBitmap", "HSCRATCH VSCRATCH MAXLENGTH DUST PITS MAXPIT SCRATCHCOLOR DUSTCOLOR PITSCOLOR FLAGS",
         10, false,
         [](Call &c) {
             return AgingBitmap(c.bitmap, c.i(0), c.i(1), c.i(2), c.i(3), c.i(4), c.i(5), c.c(6), c.c(7),
                                c.c(8), c.i(9), c.seed);
         }},
        {"DryBitmap", "DIMENSION", 1, false, [](Call &c) { return DryBitmap(c.bitmap, c.i(0)); }},
        {"DiceEffectBitmap", "XBLOCK YBLOCK RANDOMNESS FLAGS BORDERCOLOR", 5, false,
         [](Call &c) { return DiceEffectBitmap(c.bitmap, c.i(0), c.i(1), c.i(2), c.i(3), c.c(4), c.seed); }},
        {"RemoveRedeyeBitmap", "NEWCOLOR THRESHOLD LIGHTNESS", 3, false,
         [](Call &c) { return RemoveRedeyeBitmap(c.bitmap, c.c(0), c.i(1), c.i(2)); }},
    };
    return ops;
}

// The selection shape codes by name (SHAPE_NONE for an unknown name).
int ShapeCode(const std::string &shape) {
    // The position in `names` is returned as the shape code, so this list must follow the SHAPE_
    // codes that SetShape switches on. Matching is case-sensitive.
    static const char *const names[] = {"rect", "roundrect", "ellipse", "triangle", "diamond"};
    for (int code = 0; code < 5; ++code)
        if (shape == names[code])
            return code;
    return SHAPE_NONE;
}

// The selection shapes of the editor, inside rect (right and bottom exclusive).
int SetShape(Bitmap &bitmap, const std::string &shape, const Rect &r) {
    // Rounded corners use w/6 in both directions. For example, rect 0,0,120,60 gets 20×20 corners,
    // whatever the height.
    const int w = r.width();
    switch (ShapeCode(shape)) {
    // RGN_SET replaces whatever region the bitmap had.
    case SHAPE_RECTANGLE: return SetBitmapRgnRect(bitmap, nullptr, r, RGN_SET);
    case SHAPE_ROUNDRECT: return SetBitmapRgnRoundRect(bitmap, nullptr, r, w / 6, w / 6, RGN_SET);
    case SHAPE_ELLIPSE: return SetBitmapRgnEllipse(bitmap, nullptr, r, RGN_SET);
    case SHAPE_TRIANGLE:
    case SHAPE_DIAMOND: {
        // Triangle and diamond become polygons from ShapePolygon, filled with FILL_ALTERNATE.
        const std::vector<Point> p = ShapePolygon(ShapeCode(shape), r);
        return SetBitmapRgnPolygon(bitmap, nullptr, p.data(), int(p.size()), FILL_ALTERNATE, RGN_SET);
    }
    // RunFilter validates the shape name before SetShape, so this case is only reached with names
    // already rejected there.
    default: return ERR_INV_PARAMETER;
    }
}

// Prints each operation's name and argument names, one per line.
void ListOperations() {
    for (const Operation &op : Operations())
        std::printf("%s %s\n", op.name, op.arguments);
}

// Prints each catalogue entry as a ready-made --tag option followed by its menu caption.
void ListTags() {
    for (const filters::FilterEntry &e : filters::FilterCatalogue())
        std::printf("--tag %d %s\n", e.tag, e.menuCaption);
}

constexpr const char *kUsage =
    "usage: ovoimg filter IN OUT (--op NAME [ARG ...] | --tag N [--s1 A --s2 B --s3 C] [--input TEXT]) "
    "[--shape rect|roundrect|ellipse|triangle|diamond --rect L,T,R,B] [--seed N] [--qfactor Q]; "
    "--list shows the operations and tags";

// "L,T,R,B" as a rectangle.
bool ParseRect(const std::string &text, Rect &rect) {
    // Reads exactly four comma-separated integers. The last field runs to the end, so "1,2,3,4,5"
    // fails because "4,5" is not an integer.
    int v[4];
    size_t start = 0;
    for (int k = 0; k < 4; ++k) {
        const size_t comma = k < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos || !cli::ParseInt(text.substr(start, comma - start), v[k]))
            return false;
        start = comma + 1;
    }
    rect = Rect{v[0], v[1], v[2], v[3]};
    return true;
}

// JPEG is always written at 24 bits. Other formats keep the bitmap's depth.
int Save(const std::string &path, const Bitmap &bitmap, int format, int quality) {
    const int bits = format == FILE_JPEG ? 24 : bitmap.bitsPerPixel;
    const int rc = SaveBitmap(path, bitmap, format, bits, quality, 0);
    if (rc != SUCCESS)
        return cli::Fail(path + ": " + ResultText(rc));
    return 0;
}

// --tag: the editor's filter commands.
int RunTag(cli::Args &args, const std::string &tagText, int shape, const Rect &rect, uint32_t seed,
           int quality) {
    // FindFilter is consulted only when the text parses, so "abc" gives a null entry and the same
    // message as an unknown number.
    int tag = -1;
    const filters::FilterEntry *entry = cli::ParseInt(tagText, tag) ? filters::FindFilter(tag) : nullptr;
    if (!entry)
        return cli::Fail("--tag " + tagText + ": no such filter (ovoimg filter --list shows them)");
    filters::FilterArgs filterArgs;
    filterArgs.seed = seed;
    std::string text;
    // --input is accepted only for tags that FindFilterPrompt reports as having an input box.
    if (cli::TakeOption(args, "--input", text)) {
        if (!filters::FindFilterPrompt(tag))
            return cli::Fail("--input answers the input box of tags 104 and 108 only");
        filterArgs.input = text;
    }
    // A non-parametric tag has no setup, so every --sN is rejected for it.
    const filters::ParametricSetup *setup = filters::FindParametric(tag);
    int *sliders[3] = {&filterArgs.s1, &filterArgs.s2, &filterArgs.s3};
    for (int i = 0; i < 3; ++i) {
        const std::string option = "--s" + std::to_string(i + 1);
        const filters::SliderSetup *slider = setup ? &setup->sliders[i] : nullptr;
        // A visible slider starts at its dialog start value even without an option. The others
        // keep the FilterArgs default.
        if (slider && slider->visible)
            *sliders[i] = slider->start;
        if (!cli::TakeOption(args, option, text))
            continue;
        if (!slider || !slider->visible)
            return cli::Fail(option + ": tag " + tagText + " has no such slider");
        int value = 0;
        // The range is inclusive. With min 0 and max 100, "100" passes and "101" fails.
        if (!cli::ParseInt(text, value) || value < slider->min || value > slider->max)
            return cli::Fail(option + " of tag " + tagText + " wants a whole number from " +
                             std::to_string(slider->min) + " to " + std::to_string(slider->max));
        *sliders[i] = value;
    }
    // Once --input and the sliders are removed, only IN and OUT may remain. Any leftover unknown
    // option lands here.
    if (args.size() != 2)
        return cli::Fail(kUsage);
    // OUT's format is checked before loading, so a bad name fails without reading IN.
    const int format = cli::FormatOfPath(args[1]);
    if (format == FILE_UNKNOWN)
        return cli::Fail(args[1] + ": no save format for this file name");

    Bitmap image;
    int rc = LoadBitmap(args[0], image);
    if (rc != SUCCESS)
        return cli::Fail(args[0] + ": " + ResultText(rc));
    // The editor works on 24-bit pictures; the input is also the original.
    if (image.bitsPerPixel != 24 && (rc = ColorResBitmap(image, image, 24, CRF_BYTEORDERBGR)) != SUCCESS)
        return cli::Fail(args[0] + ": " + ResultText(rc));
    // The copy is taken before the filter changes `image`. It is passed by pointer and lives until
    // the call returns.
    const Bitmap original = image;
    rc = filters::ApplyFilterToImage(image, &original, tag, rect, shape, filterArgs);
    // FILTER_NOTHING only warns; the unchanged picture is still written and the exit status
    // depends on Save. Any code other than FILTER_APPLIED fails.
    if (rc == filters::FILTER_NOTHING)
        std::fprintf(stderr, "ovoimg: tag %d: nothing to apply, the picture is written unchanged\n", tag);
    else if (rc != filters::FILTER_APPLIED)
        return cli::Fail("tag " + tagText + ": " + ResultText(rc));
    return Save(args[1], image, format, quality);
}

int RunFilter(const cli::Args &input) {
    cli::Args args = input;
    // --list takes precedence over every other argument; IN and OUT are not needed.
    if (cli::TakeFlag(args, "--list")) {
        ListOperations();
        ListTags();
        return 0;
    }
    std::string name, tagText, shape, rectText, seedText;
    // All options are removed before the remaining arguments are counted, so options may stand
    // anywhere.
    const bool hasOp = cli::TakeOption(args, "--op", name);
    const bool hasTag = cli::TakeOption(args, "--tag", tagText);
    const bool hasShape = cli::TakeOption(args, "--shape", shape);
    const bool hasRect = cli::TakeOption(args, "--rect", rectText);
    const bool hasSeed = cli::TakeOption(args, "--seed", seedText);
    int quality = 2;
    if (!cli::TakeQualityFactor(args, quality))
        return cli::Fail(cli::kQualityFactorError);
    // Exactly one of --op and --tag is required, along with at least IN and OUT.
    if (hasOp == hasTag || args.size() < 2)
        return cli::Fail(kUsage);
    int seed = 0;
    // The seed must be a whole number from 0, and defaults to 0.
    if (hasSeed && (!cli::ParseInt(seedText, seed) || seed < 0))
        return cli::Fail("--seed wants a whole number from 0");
    // --shape and --rect must be given together.
    if (hasShape != hasRect)
        return cli::Fail("--shape and --rect go together");
    Rect rect;
    if (hasRect) {
        if (!ParseRect(rectText, rect))
            return cli::Fail("--rect wants L,T,R,B");
        if (rect.isEmpty())
            return cli::Fail("--rect is empty");
    }
    if (hasShape && ShapeCode(shape) == SHAPE_NONE)
        return cli::Fail("--shape " + shape + ": not a shape (rect, roundrect, ellipse, triangle, diamond)");
    // Without a shape, the tag path gets SHAPE_NONE and a default Rect.
    if (hasTag)
        return RunTag(args, tagText, hasShape ? ShapeCode(shape) : SHAPE_NONE, rect, uint32_t(seed), quality);

    const Operation *op = nullptr;
    for (const Operation &o : Operations())
        if (name == o.name)
            op = &o;
    if (!op)
        return cli::Fail("unknown operation \"" + name + "\" (ovoimg filter --list shows them)");
    // Operation arguments are everything after IN and OUT.
    const cli::Args values(args.begin() + 2, args.end());
    if (values.size() != op->count)
        return cli::Fail(std::string(op->name) + " wants " + std::to_string(op->count) +
                         " argument(s): " + op->arguments);
    std::vector<int64_t> numbers;
    std::vector<double> reals;
    // Both vectors receive one entry per value, so the indexes of Call line up. The unused kind
    // stays 0.
    for (const std::string &v : values) {
        int64_t n = 0;
        double d = 0;
        // Whole-number operations accept "0x10"; BalanceColors rejects it.
        if (op->real ? !ParseReal(v, d) : !ParseNumber(v, n))
            return cli::Fail("\"" + v + "\" is not a " + (op->real ? "number" : "whole number"));
        numbers.push_back(n);
        reals.push_back(d);
    }
    const int format = cli::FormatOfPath(args[1]);
    if (format == FILE_UNKNOWN)
        return cli::Fail(args[1] + ": no save format for this file name");

    Bitmap bitmap;
    int rc = LoadBitmap(args[0], bitmap);
    if (rc != SUCCESS)
        return cli::Fail(args[0] + ": " + ResultText(rc));
    // The region is set before the operation runs, so the operation works inside the selection
    // shape.
    if (hasShape && (rc = SetShape(bitmap, shape, rect)) != SUCCESS)
        return cli::Fail("--shape " + shape + ": " + ResultText(rc));
    Call call{bitmap, numbers, reals, uint32_t(seed)};
    rc = op->run(call);
    if (rc != SUCCESS)
        return cli::Fail(std::string(op->name) + ": " + ResultText(rc));
    // The selection is dropped once the operation has run, before the picture is written.
    FreeBitmapRgn(bitmap);
    return Save(args[1], bitmap, format, quality);
}

} // namespace

// The usage text here is what the command list prints after "ovoimg filter".
OVO_CLI_COMMAND(
    "filter",
    "IN OUT (--op NAME [ARG ...] | --tag N [--s1 A --s2 B --s3 C] [--input TEXT]) "
    "[--shape rect|roundrect|ellipse|triangle|diamond --rect L,T,R,B] [--seed N] [--qfactor Q] | --list",
    RunFilter);
