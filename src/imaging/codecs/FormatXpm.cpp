// X pixmaps (XPM3 C source and XPM2). Read: up to 256 colours as an 8-bit
// palette picture, more as 24 bits; "None" becomes the transparent colour (or
// alpha 0 above 256 colours); colours as hex values, grey levels or common
// colour names. Written as XPM3 from 8, 16, 24 or 32-bit pictures; in 32-bit
// pictures alpha below 128 is written as "None".
#include "imaging/codecs/CodecInternal.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace imaging::codec {

namespace {

// Reads and writes X pixmaps as text. Strings pulls the quoted strings (XPM3) or lines (XPM2) out
// of the file, and ReadHeader parses the first of them. LoadXpm then parses one colour line per
// colour, keying each pixel code by CodeKey into a lookup table, and maps every pixel code of the
// rows through it into palette indices or direct BGR(A) pixels. SaveXpm works the other way: it
// collects distinct colours in order of first use, picks the fewest code characters that can
// number them, and writes each colour and pixel as base-93 codes. kMaxCharsPerPixel keeps a pixel
// code within the 8 bytes of a CodeKey value.
constexpr int kMaxCharsPerPixel = 7;
constexpr int64_t kMaxColors = int64_t(1) << 24;

// Printable characters usable in pixel codes (no quote, no backslash).
const std::string &CodeAlphabet() {
    // Printable ASCII from space to tilde is 95 characters; without the quote and backslash, 93
    // remain, so one code character numbers 93 colours and two number 8649.
    static const std::string alphabet = [] {
        std::string a;
        for (char c = ' '; c <= '~'; ++c)
            if (c != '"' && c != '\\')
                a += c;
        return a;
    }();
    return alphabet;
}

// Allows up to 64 bytes of leading white space before the magic text.
bool SniffXpm(const uint8_t *p, size_t n) {
    size_t i = 0;
    while (i < n && i < 64 && std::isspace(p[i]))
        ++i;
    return StartsWith(p, n, "/* XPM */", i) || StartsWith(p, n, "! XPM2", i);
}

// The strings of the file: the C string literals of XPM3, or the lines after
// the first of XPM2.
std::vector<std::string_view> Strings(const uint8_t *p, size_t n, size_t limit) {
    // Stops once limit strings are found, so InfoXpm, passing 1, reads only the header.
    std::vector<std::string_view> out;
    const char *text = reinterpret_cast<const char *>(p);
    size_t i = 0;
    while (i < n && std::isspace(p[i]))
        ++i;
    // XPM2: the magic line is skipped and each later non-empty line is a string, without a
    // trailing carriage return.
    if (StartsWith(p, n, "! XPM2", i)) {
        while (i < n && p[i] != '\n')
            ++i;
        while (i < n && out.size() < limit) {
            const size_t start = ++i;
            while (i < n && p[i] != '\n')
                ++i;
            size_t end = i;
            if (end > start && p[end - 1] == '\r')
                --end;
            if (end > start)
                out.emplace_back(text + start, end - start);
        }
        return out;
    }
    // XPM3: comments are skipped and each quoted literal is returned raw, with backslash escapes
    // left in place; an unterminated comment or literal ends the scan with what was found so far.
    while (i < n && out.size() < limit) {
        if (p[i] == '/' && i + 1 < n && p[i + 1] == '*') {
            const size_t close = std::string_view(text, n).find("*/", i + 2);
            if (close == std::string_view::npos)
                break;
            i = close + 2;
        } else if (p[i] == '"') {
            const size_t start = ++i;
            while (i < n && p[i] != '"') {
                if (p[i] == '\\' && i + 1 < n)
                    ++i;
                ++i;
            }
            if (i >= n)
                break;
            out.emplace_back(text + start, i - start);
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}

struct NamedColor {
    const char *name;
    Color color;
};

// Common colour names (lower case, no spaces).
const NamedColor kNames[] = {
    {"black", MakeColor(0, 0, 0)},           {"white", MakeColor(255, 255, 255)},
    {"red", MakeColor(255, 0, 0)},           {"green", MakeColor(0, 255, 0)},
    {"blue", MakeColor(0, 0, 255)},          {"yellow", MakeColor(255, 255, 0)},
    {"cyan", MakeColor(0, 255, 255)},        {"magenta", MakeColor(255, 0, 255)},
    {"gray", MakeColor(190, 190, 190)},      {"grey", MakeColor(190, 190, 190)},
    {"orange", MakeColor(255, 165, 0)},      {"brown", MakeColor(165, 42, 42)},
    {"purple", MakeColor(160, 32, 240)},     {"pink", MakeColor(255, 192, 203)},
    {"navy", MakeColor(0, 0, 128)},          {"navyblue", MakeColor(0, 0, 128)},
    {"maroon", MakeColor(176, 48, 96)},      {"darkgray", MakeColor(169, 169, 169)},
    {"darkgrey", MakeColor(169, 169, 169)},  {"lightgray", MakeColor(211, 211, 211)},
    {"lightgrey", MakeColor(211, 211, 211)}, {"darkred", MakeColor(139, 0, 0)},
    {"darkgreen", MakeColor(0, 100, 0)},     {"darkblue", MakeColor(0, 0, 139)},
    {"gold", MakeColor(255, 215, 0)},        {"violet", MakeColor(238, 130, 238)},
    {"silver", MakeColor(192, 192, 192)},    {"transparent", MakeColor(0, 0, 0)},
};

// A colour value; `none` set for "None".
bool ParseColor(std::string_view value, Color &color, bool &none) {
    // All white space is dropped and letters are lower-cased, so "Light Gray" matches "lightgray".
    // Only a malformed hex value fails; every other input yields a colour.
    none = false;
    std::string v;
    for (char c : value)
        if (!std::isspace(static_cast<unsigned char>(c)))
            v += char(std::tolower(static_cast<unsigned char>(c)));
    if (v == "none") {
        none = true;
        return true;
    }
    if (!v.empty() && v[0] == '#') {
        const std::string hex = v.substr(1);
        if (hex.empty() || hex.size() % 3 != 0 || hex.size() > 12 ||
            hex.find_first_not_of("0123456789abcdef") != std::string::npos)
            return false;
        // 3, 6, 9 or 12 digits give 1 to 4 digits per channel, each scaled to 0..255 with
        // rounding: "#fff" gives (15*255 + 7)/15 = 255, and "80" in "#800080" gives (128*255 +
        // 127)/255 = 128.
        const size_t k = hex.size() / 3;
        unsigned c[3];
        for (int i = 0; i < 3; ++i) {
            const unsigned x = unsigned(std::stoul(hex.substr(size_t(i) * k, k), nullptr, 16));
            const unsigned max = (1u << (4 * k)) - 1;
            c[i] = (x * 255 + max / 2) / max;
        }
        color = MakeColor(uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]));
        return true;
    }
    for (const char *prefix : {"gray", "grey"})
        if (v.size() > 4 && v.compare(0, 4, prefix) == 0 && std::isdigit(static_cast<unsigned char>(v[4]))) {
            const int percent = std::min(100, std::atoi(v.c_str() + 4));
            const auto g = uint8_t((percent * 255 + 50) / 100);
            color = MakeColor(g, g, g);
            return true;
        }
    for (const NamedColor &named : kNames)
        if (v == named.name) {
            color = named.color;
            return true;
        }
    color = 0; // an unknown name draws black rather than failing the file
    return true;
}

// The colour of one colour line: the "c" value, else "g", "g4", "m".
bool ParseColorLine(std::string_view line, int cpp, Color &color, bool &none) {
    // Skips the pixel code in the first cpp characters before splitting the rest into words.
    if (line.size() < size_t(cpp))
        return false;
    std::vector<std::string_view> words;
    for (size_t i = size_t(cpp); i < line.size();) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        const size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    // A value runs from the word after a key to the word before the next key and keeps the spaces
    // in between, so "c light gray" reads as one value. "s" only bounds a value and is never
    // chosen; "c" wins over "g", then "g4", then "m", whatever their order on the line. A key with
    // no value is skipped, and a line with no usable key fails.
    auto isKey = [](std::string_view w) { return w == "c" || w == "m" || w == "g" || w == "g4" || w == "s"; };
    std::string_view best;
    int bestRank = 99;
    for (size_t i = 0; i < words.size();) {
        if (!isKey(words[i])) {
            ++i;
            continue;
        }
        const std::string_view key = words[i++];
        const size_t start = i;
        while (i < words.size() && !isKey(words[i]))
            ++i;
        if (i == start)
            continue;
        const std::string_view value(words[start].data(),
                                     size_t(words[i - 1].data() + words[i - 1].size() - words[start].data()));
        const int rank = key == "c" ? 0 : key == "g" ? 1 : key == "g4" ? 2 : key == "m" ? 3 : 99;
        if (rank < bestRank)
            best = value, bestRank = rank;
    }
    if (bestRank == 99)
        return false;
    return ParseColor(best, color, none);
}

// Packs the code's bytes big-endian into one integer, e.g. "ab" gives 0x6162. With at most 7
// characters the key is unique for a fixed cpp.
uint64_t CodeKey(const char *s, int cpp) {
    uint64_t key = 0;
    for (int i = 0; i < cpp; ++i)
        key = (key << 8) | static_cast<unsigned char>(s[i]);
    return key;
}

// Kept as 64-bit so huge header values stay exact for the range checks.
struct XpmHeader {
    int64_t width = 0, height = 0, colors = 0;
    int cpp = 0;
};

int ReadHeader(const std::vector<std::string_view> &strings, XpmHeader &h) {
    if (strings.empty())
        return ERR_FILE_CORRUPT;
    // Four whole numbers: width, height, colours, characters per pixel.
    int64_t values[4];
    // Reads four integers from the first string; any trailing fields are ignored.
    const char *at = strings[0].data(), *end = strings[0].data() + strings[0].size();
    for (int64_t &v : values) {
        while (at < end && std::isspace(static_cast<unsigned char>(*at)))
            ++at;
        const auto [next, ec] = std::from_chars(at, end, v);
        if (ec != std::errc())
            return ERR_FILE_CORRUPT;
        at = next;
    }
    const int64_t w = values[0], hh = values[1], c = values[2], k = values[3];
    // The fields are stored before validation, so h holds the parsed values even when an error is
    // returned.
    h.width = w, h.height = hh, h.colors = c, h.cpp = int(k);
    if (k < 1 || k > kMaxCharsPerPixel || c < 1 || c > kMaxColors)
        return ERR_FILE_CORRUPT;
    return CheckDimensions(w, hh);
}

int InfoXpm(const uint8_t *p, size_t n, FileInfo &fi) {
    XpmHeader h;
    const int rc = ReadHeader(Strings(p, n, 1), h);
    if (rc != SUCCESS)
        return rc;
    fi.width = int(h.width);
    fi.height = int(h.height);
    fi.bitsPerPixel = h.colors <= 256 ? 8 : 24;
    fi.compression = "none";
    return SUCCESS;
}

int LoadXpm(const uint8_t *p, size_t n, Bitmap &bitmap, const LoadOptions &) {
    XpmHeader h;
    int rc = ReadHeader(Strings(p, n, 1), h);
    if (rc != SUCCESS)
        return rc;
    // Every string costs at least its two quotes: a header claiming more
    // than the file can hold is damaged.
    if (h.colors + h.height > int64_t(n / 2))
        return ERR_FILE_CORRUPT;
    // Needs the header, one string per colour and one per row; fewer means the file is cut short.
    const std::vector<std::string_view> strings = Strings(p, n, size_t(1 + h.colors + h.height));
    if (int64_t(strings.size()) < 1 + h.colors + h.height)
        return ERR_FILE_CORRUPT;
    std::vector<Color> colors(static_cast<size_t>(h.colors));
    std::vector<bool> clear(static_cast<size_t>(h.colors));
    std::unordered_map<uint64_t, uint32_t> codes;
    // For one or two code characters the key indexes a flat table of 256 or 65536 entries, where
    // -1 marks an unused code; longer codes go through the hash map. A code defined twice keeps
    // its last colour.
    std::vector<int32_t> small(h.cpp <= 2 ? size_t(1) << (8 * h.cpp) : 0, -1);
    bool anyNone = false;
    for (int64_t i = 0; i < h.colors; ++i) {
        const std::string_view line = strings[size_t(1 + i)];
        Color c = 0;
        bool none = false;
        if (!ParseColorLine(line, h.cpp, c, none))
            return ERR_FILE_CORRUPT;
        colors[size_t(i)] = c;
        clear[size_t(i)] = none;
        anyNone = anyNone || none;
        const uint64_t key = CodeKey(line.data(), h.cpp);
        if (!small.empty())
            small[key] = int32_t(i);
        else
            codes[key] = uint32_t(i);
    }
    const bool palette = h.colors <= 256;
    // Up to 256 colours load as 8-bit indices in file order; more load as 24 bits, or 32 when any
    // entry is "None".
    const int outBits = palette ? 8 : anyNone ? 32 : 24;
    std::vector<RgbQuad> entries;
    Color noneColor = 0;
    if (palette) {
        // "None" gets a colour no other entry uses.
        if (anyNone) {
            // Starts at magenta and adds 0x010101 modulo 2^24. Because that step is odd it visits
            // every 24-bit value before repeating, so a value unused by the at most 256 colours
            // turns up within 257 tries.
            noneColor = MakeColor(255, 0, 255);
            while (std::find(colors.begin(), colors.end(), noneColor) != colors.end())
                noneColor = (noneColor + 0x010101) & 0xFFFFFF;
        }
        for (int64_t i = 0; i < h.colors; ++i) {
            const Color c = clear[size_t(i)] ? noneColor : colors[size_t(i)];
            entries.push_back(MakeQuad(ColorR(c), ColorG(c), ColorB(c)));
        }
    }
    Bitmap out;
    rc = NewBitmap(out, h.width, h.height, outBits, palette ? &entries : nullptr);
    if (rc != SUCCESS)
        return rc;
    out.transparent = palette && anyNone;
    out.transparentColor = noneColor;
    // Each row needs width times cpp characters; anything after that is ignored.
    const size_t need = size_t(h.width) * size_t(h.cpp);
    for (int64_t y = 0; y < h.height; ++y) {
        const std::string_view row = strings[size_t(1 + h.colors + y)];
        if (row.size() < need)
            return ERR_FILE_CORRUPT;
        uint8_t *d = out.row(int(y));
        for (int64_t x = 0; x < h.width; ++x) {
            const uint64_t key = CodeKey(row.data() + size_t(x) * size_t(h.cpp), h.cpp);
            int64_t index = -1;
            if (!small.empty()) {
                index = small[key];
            } else {
                const auto it = codes.find(key);
                if (it != codes.end())
                    index = it->second;
            }
            // A pixel code with no colour line makes the whole file corrupt.
            if (index < 0)
                return ERR_FILE_CORRUPT;
            if (palette) {
                d[x] = uint8_t(index);
            } else {
                const Color c = colors[size_t(index)];
                uint8_t *px = d + size_t(x) * size_t(outBits / 8);
                // Direct pixels are stored blue, green, red; with 32 bits, "None" entries get
                // alpha 0 and all others 255.
                px[0] = ColorB(c), px[1] = ColorG(c), px[2] = ColorR(c);
                if (outBits == 32)
                    px[3] = clear[size_t(index)] ? 0 : 255;
            }
        }
    }
    bitmap = std::move(out);
    return SUCCESS;
}

void PutCode(std::string &out, size_t index, int cpp) {
    const std::string &alphabet = CodeAlphabet();
    char code[kMaxCharsPerPixel];
    // Writes index in base 93, most significant digit first, so with cpp 2 index 94 = 1*93 + 1
    // becomes two '!' characters. cpp must be large enough for index, which SaveXpm ensures.
    for (int i = cpp - 1; i >= 0; --i) {
        code[i] = alphabet[index % alphabet.size()];
        index /= alphabet.size();
    }
    out.append(code, size_t(cpp));
}

int SaveXpm(std::vector<uint8_t> &out, const Bitmap &bitmap, int, int) {
    const int bits = bitmap.bitsPerPixel;
    // Lies outside 0x00RRGGBB, so it never equals a real colour.
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    // Distinct colours (0x00RRGGBB, or kNone) in order of first use.
    std::vector<uint32_t> table;
    std::unordered_map<uint32_t, uint32_t> index;
    std::vector<uint32_t> pixels(size_t(bitmap.width) * size_t(bitmap.height));
    std::vector<uint8_t> bgr(size_t(bitmap.width) * 3);
    // The transparent palette index is the entry nearest transparentColor; -1 matches no pixel.
    int paletteClear = -1;
    if (bits == 8 && bitmap.transparent && !bitmap.palette.empty())
        paletteClear = NearestPaletteIndex(bitmap.palette, bitmap.transparentColor);
    for (int y = 0; y < bitmap.height; ++y) {
        const uint8_t *s = bitmap.row(y);
        if (bits != 8)
            RowToBgr(bitmap, y, bgr.data());
        for (int x = 0; x < bitmap.width; ++x) {
            uint32_t key;
            if (bits == 8) {
                // An index beyond the palette is written as black.
                const RgbQuad q = s[x] < bitmap.palette.size() ? bitmap.palette[s[x]] : RgbQuad{};
                key = s[x] == paletteClear ? kNone : (uint32_t(q.red) << 16) | (q.green << 8) | q.blue;
            } else if (bits == 32 && s[4 * x + 3] < 128) {
                key = kNone;
            } else {
                key = (uint32_t(bgr[3 * size_t(x) + 2]) << 16) | (bgr[3 * size_t(x) + 1] << 8) |
                      bgr[3 * size_t(x)];
            }
            // The first pixel with a colour assigns its index, so the colour table follows the
            // order of first appearance.
            auto [it, added] = index.emplace(key, uint32_t(table.size()));
            if (added)
                table.push_back(key);
            pixels[size_t(y) * size_t(bitmap.width) + size_t(x)] = it->second;
        }
    }
    // Grows cpp until 93^cpp reaches the colour count: 93 colours need 1 character and 100 need 2.
    int cpp = 1;
    for (size_t capacity = CodeAlphabet().size(); capacity < table.size(); capacity *= CodeAlphabet().size())
        ++cpp;
    std::string text = "/* XPM */\nstatic char *image[] = {\n/* columns rows colors chars-per-pixel */\n\"";
    text += std::to_string(bitmap.width) + " " + std::to_string(bitmap.height) + " " +
            std::to_string(table.size()) + " " + std::to_string(cpp) + " \",\n";
    for (size_t i = 0; i < table.size(); ++i) {
        text += '"';
        PutCode(text, i, cpp);
        if (table[i] == kNone) {
            text += " c None\",\n";
        } else {
            char hex[16];
            // Writes six upper-case hex digits for red, green and blue.
            std::snprintf(hex, sizeof hex, " c #%06X\",\n", table[i]);
            text += hex;
        }
    }
    text += "/* pixels */\n";
    // Each row takes width * cpp code characters plus its quotes, comma and newline.
    text.reserve(text.size() + (size_t(bitmap.width) * size_t(cpp) + 4) * size_t(bitmap.height) + 4);
    for (int y = 0; y < bitmap.height; ++y) {
        text += '"';
        const uint32_t *row = pixels.data() + size_t(y) * size_t(bitmap.width);
        for (int x = 0; x < bitmap.width; ++x)
            PutCode(text, row[x], cpp);
        // Only the last row has no trailing comma.
        text += y + 1 < bitmap.height ? "\",\n" : "\"\n";
    }
    text += "};\n";
    out.insert(out.end(), text.begin(), text.end());
    return SUCCESS;
}

} // namespace

// Registers reading and writing under FILE_XPM; saving is offered for 8, 16, 24 and 32-bit
// pictures, with 8-bit pictures read through the palette and the rest through RowToBgr.
extern const Codec kXpmCodec = {
    .format = FILE_XPM,
    .name = "XPM",
    .sniff = SniffXpm,
    .strong = true,
    .info = InfoXpm,
    .load = LoadXpm,
    .save = SaveXpm,
    .saveDepths = Depths({8, 16, 24, 32}),
};

} // namespace imaging::codec
