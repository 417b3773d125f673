// ovoimg filter IN OUT --op NAME [ARG ...] [--shape SHAPE --rect L,T,R,B] [--seed N] [--qfactor Q]:
// runs one effect operation of the imaging library by its name, with its
// arguments in the library's order, optionally inside a selection shape.
#include "cli/CliCommand.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/effects/Effects.h"
#include "imaging/region/Region.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <string>

namespace {

using namespace imaging;

// Whole numbers in decimal or 0x-hexadecimal (colours are 0x00BBGGRR).
bool ParseNumber(const std::string &text, int64_t &value) {
    const char *begin = text.data(), *end = text.data() + text.size();
    bool negative = false;
    if (begin != end && (*begin == '-' || *begin == '+'))
        negative = *begin++ == '-';
    int base = 10;
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X'))
        begin += 2, base = 16;
    uint64_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(begin, end, magnitude, base);
    if (ec != std::errc() || ptr != end || begin == end || magnitude > uint64_t(INT32_MAX) + 1)
        return false;
    value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    return value >= INT32_MIN && value <= (base == 16 ? int64_t(UINT32_MAX) : int64_t(INT32_MAX));
}

bool ParseReal(const std::string &text, double &value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

struct Call {
    Bitmap &bitmap;
    std::vector<int64_t> n; // the arguments as numbers
    std::vector<double> real;
    uint32_t seed;
    int i(size_t k) const { return int(n[k]); }
    Color c(size_t k) const { return Color(uint32_t(n[k])); }
};

struct Operation {
    const char *name;
    const char *arguments; // for the usage text
    size_t count;          // number of arguments
    bool real;             // arguments are decimal numbers
    std::function<int(Call &)> run;
};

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

// The selection shapes of the editor, inside rect (right and bottom exclusive).
int SetShape(Bitmap &bitmap, const std::string &shape, const Rect &r) {
    const int w = r.width(), h = r.height();
    if (shape == "rect")
        return SetBitmapRgnRect(bitmap, nullptr, r, RGN_SET);
    if (shape == "roundrect")
        return SetBitmapRgnRoundRect(bitmap, nullptr, r, w / 6, w / 6, RGN_SET);
    if (shape == "ellipse")
        return SetBitmapRgnEllipse(bitmap, nullptr, r, RGN_SET);
    if (shape == "triangle") {
        const Point p[3] = {{r.left + w / 2, r.top}, {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}};
        return SetBitmapRgnPolygon(bitmap, nullptr, p, 3, FILL_ALTERNATE, RGN_SET);
    }
    if (shape == "diamond") {
        const Point p[4] = {{r.left + w / 2, r.top},
                            {r.right - 1, r.top + h / 2},
                            {r.left + w / 2, r.bottom - 1},
                            {r.left, r.top + h / 2}};
        return SetBitmapRgnPolygon(bitmap, nullptr, p, 4, FILL_ALTERNATE, RGN_SET);
    }
    return ERR_INV_PARAMETER;
}

void ListOperations() {
    for (const Operation &op : Operations())
        std::printf("%s %s\n", op.name, op.arguments);
}

int RunFilter(const cli::Args &input) {
    cli::Args args = input;
    if (cli::TakeFlag(args, "--list")) {
        ListOperations();
        return 0;
    }
    std::string name, shape, rectText, seedText;
    const bool hasOp = cli::TakeOption(args, "--op", name);
    const bool hasShape = cli::TakeOption(args, "--shape", shape);
    const bool hasRect = cli::TakeOption(args, "--rect", rectText);
    const bool hasSeed = cli::TakeOption(args, "--seed", seedText);
    int quality = 2;
    if (!cli::TakeQualityFactor(args, quality))
        return cli::Fail(cli::kQualityFactorError);
    if (!hasOp || args.size() < 2)
        return cli::Fail(
            "usage: ovoimg filter IN OUT --op NAME [ARG ...] [--shape rect|roundrect|ellipse|"
            "triangle|diamond --rect L,T,R,B] [--seed N] [--qfactor Q]; --list shows the operations");
    const Operation *op = nullptr;
    for (const Operation &o : Operations())
        if (name == o.name)
            op = &o;
    if (!op)
        return cli::Fail("unknown operation \"" + name + "\" (ovoimg filter --list shows them)");
    const cli::Args values(args.begin() + 2, args.end());
    if (values.size() != op->count)
        return cli::Fail(std::string(op->name) + " wants " + std::to_string(op->count) +
                         " argument(s): " + op->arguments);
    std::vector<int64_t> numbers;
    std::vector<double> reals;
    for (const std::string &v : values) {
        int64_t n = 0;
        double d = 0;
        if (op->real ? !ParseReal(v, d) : !ParseNumber(v, n))
            return cli::Fail("\"" + v + "\" is not a " + (op->real ? "number" : "whole number"));
        numbers.push_back(n);
        reals.push_back(d);
    }
    int seed = 0;
    if (hasSeed && (!cli::ParseInt(seedText, seed) || seed < 0))
        return cli::Fail("--seed wants a whole number from 0");
    if (hasShape != hasRect)
        return cli::Fail("--shape and --rect go together");
    Rect rect;
    if (hasRect) {
        int v[4];
        size_t start = 0;
        for (int k = 0; k < 4; ++k) {
            const size_t comma = k < 3 ? rectText.find(',', start) : rectText.size();
            if (comma == std::string::npos || !cli::ParseInt(rectText.substr(start, comma - start), v[k]))
                return cli::Fail("--rect wants L,T,R,B");
            start = comma + 1;
        }
        rect = Rect{v[0], v[1], v[2], v[3]};
        if (rect.isEmpty())
            return cli::Fail("--rect is empty");
    }
    const int format = cli::FormatOfPath(args[1]);
    if (format == FILE_UNKNOWN)
        return cli::Fail(args[1] + ": no save format for this file name");

    Bitmap bitmap;
    int rc = LoadBitmap(args[0], bitmap);
    if (rc != SUCCESS)
        return cli::Fail(args[0] + ": " + ResultText(rc));
    if (hasShape && (rc = SetShape(bitmap, shape, rect)) != SUCCESS)
        return cli::Fail("--shape " + shape + ": " + ResultText(rc));
    Call call{bitmap, numbers, reals, uint32_t(seed)};
    rc = op->run(call);
    if (rc != SUCCESS)
        return cli::Fail(std::string(op->name) + ": " + ResultText(rc));
    FreeBitmapRgn(bitmap);
    const int bits = format == FILE_JPEG ? 24 : bitmap.bitsPerPixel;
    rc = SaveBitmap(args[1], bitmap, format, bits, quality, 0);
    if (rc != SUCCESS)
        return cli::Fail(args[1] + ": " + ResultText(rc));
    return 0;
}

} // namespace

OVO_CLI_COMMAND("filter",
                "IN OUT --op NAME [ARG ...] [--shape rect|roundrect|ellipse|triangle|diamond --rect L,T,R,B] "
                "[--seed N] [--qfactor Q] | --list",
                RunFilter);
