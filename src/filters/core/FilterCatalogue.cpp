/*
 * Holds the filter table in menu order and the slider set-ups of the parametric filters, and turns
 * a tag into pixel work on a bitmap. ApplyFilterTag looks the tag up with FindFilter and then
 * takes one of three paths. It can chain library effects, where each step runs only while the
 * previous one returned SUCCESS and Check maps success to FILTER_APPLIED. It can hand the raster
 * to an own routine through OwnRoutine. Or, for a tag with a ParametricSetup, it wraps the bitmap
 * in a TFastBMP and dispatches through RunParametricFilter. Tags 104 and 108 read the caller's
 * prompt answer through ParseWhole.
 */
#include "filters/core/FilterCatalogue.h"

#include "filters/core/uPixelEffects.h"
#include "filters/core/uRasterEffects.h"
#include "imaging/color/ColorRes.h"
#include "imaging/effects/Effects.h"
#include "imaging/transform/Combine.h"
#include "imaging/transform/Transform.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace filters {

namespace {

using imaging::Bitmap;

// These are the submenu names shared by the entries below; FilterEntry.submenu points at them, and
// nullptr marks the menu's first item.
constexpr const char *kNormal = "일반";
constexpr const char *kArtist = "아티스트";
constexpr const char *kHigh = "고급 필터들";

// These one-letter aliases keep each table row short; the kind decides which dispatcher and dialog
// an entry belongs to.
constexpr FilterKind O = FilterKind::Original, Q = FilterKind::Quick, E = FilterKind::Effect,
                     P = FilterKind::Parametric;

// Tags are not in numeric order, because the row order is the menu order: the artist group starts
// at tag 1 after the normal group's 5-11 and 100-107. The last field is true only for 19-21, the
// entries that also go into the auto popup. FindFilter returns the first row with a tag, so each
// tag must appear once.
const FilterEntry kEntries[] = {
    {0, O, nullptr, "원본 이미지 (Original) 로...", nullptr,
     "원본으로 - 작업 내용을 무시하고 원본 사진으로 되돌립니다.", false},
    // 일반
    {5, Q, kNormal, "포스터 (Posterize)", "포스터", "포스터 - 사진에 포스터(Posterize) 필터를 적용 합니다.",
     false},
    {6, Q, kNormal, "빛노출 (Solarize)", "빛노출", "빛노출 - 사진에 빛노출(Solarize) 필터를 적용 합니다.",
     false},
    {7, Q, kNormal, "잡음 (Noise)", "잡음", "잡음 - 사진에 잡음(Noise) 필터를 적용 합니다.", false},
    {8, Q, kNormal, "반전 (Invert)", "반전", "반전 - 사진의 색상을 반전(Invert) 합니다.", false},
    {9, Q, kNormal, "흑색톤 (Black)", "흑백", "흑색톤 - 사진을 흑백 사진으로 만듭니다.", false},
    {10, Q, kNormal, "날카롭게 (Sharpen)", "날카롭게",
     "날카롭게 - 사진을 날카롭게 하는 필터를 적용 합니다. 계속 누르면 더욱 날카롭게 됩니다.", false},
    {11, Q, kNormal, "흐리게 (Muddy)", "흐리게",
     "흐리게 - 사진을 흐리게 하는 필터를 적용 합니다. 계속 누르면 더욱 부드럽게 됩니다.", false},
    {100, E, kNormal, "세피아 (Sepia)", "세피아", "세피아 - 사진을 세피아(Sepia) 색조로 만듭니다.", false},
    {101, E, kNormal, "블루색상 (Blue Tone)", "블루톤", "블루색상 - 사진을 푸른 색조로 만듭니다.", false},
    {102, E, kNormal, "바람 (Wind)", "바람(Wind)", "바람 - 사진에 바람(Wind) 효과를 적용합니다.", false},
    {103, E, kNormal, "바람 (대각선 방향 Wind)", "바람(대각선)",
     "바람 (대각선) - 사진에 대각선 방향의 바람 효과를 적용합니다.", false},
    {105, E, kNormal, "수평거울 (Horz Mirror)", "수평거울",
     "수평거울 - 사진의 위쪽 절반을 아래쪽에 거울처럼 비춥니다.", false},
    {106, E, kNormal, "수직 반대거울 (Vert Mirror)", "수직반대거울",
     "수직 반대거울 - 사진의 왼쪽 절반을 뒤집어 오른쪽에 비춥니다.", false},
    {107, E, kNormal, "네방향 거울 (Four Mirror)", "네방향거울",
     "네방향 거울 - 사진을 네 방향으로 거울처럼 비춥니다.", false},
    // 아티스트
    {1, Q, kArtist, "모자이크 (Mosaic)", "모자이크", "모자이크 - 사진에 모자이크(Mosaic) 필터를 적용 합니다.",
     false},
    {2, Q, kArtist, "수묵화 (India ink) ", "수묵화", "수묵화 - 사진을 수묵화처럼 만듭니다.", false},
    {3, Q, kArtist, "유화 (Oilify)", "유화", "유화 - 사진을 유화(Oilify)처럼 만듭니다.", false},
    {4, Q, kArtist, "음각 (Emboss)", "음각", "음각 - 사진에 음각(Emboss) 필터를 적용 합니다.", false},
    {12, Q, kArtist, "색연필 윤곽 효과 (Colored Pencil)", "색연필 윤곽",
     "색연필 윤곽 효과 - 사진을 색연필로 그린 윤곽처럼 만듭니다.", false},
    {14, Q, kArtist, "가장자리 효과  (The Edge)", "가장자리 효과",
     "가장자리 효과 - 사진의 가장자리(윤곽)를 살립니다.", false},
    {15, Q, kArtist, "유리 타일 효과", "유리 타일 효과",
     "유리 타일 효과 - 사진을 유리 타일 너머로 보이게 합니다.", false},
    // 고급 필터들
    {19, E, kHigh, "Auto 레벨 (Auto Level)", "Auto 레벨", "Auto 레벨 - 사진의 색상 레벨을 자동으로 맞춥니다.",
     true},
    {20, E, kHigh, "Auto 명도 (Auto Intensity)", "Auto 명도", "Auto 명도 - 사진의 밝기를 자동으로 맞춥니다.",
     true},
    {21, E, kHigh, "Auto 대조 (Auto Contrast)", "Auto 대조", "Auto 대조 - 사진의 대비를 자동으로 맞춥니다.",
     true},
    {22, E, kHigh, "빛바랜사진", "빛바랜사진", "빛바랜사진 - 사진을 오래되어 빛바랜 사진처럼 만듭니다.",
     false},
    {23, E, kHigh, "건조한사진 (Dray Effect)", "건조한사진",
     "건조한사진 - 사진에 건조한(Dry) 효과를 적용합니다.", false},
    {24, E, kHigh, "주사위사진 (Dice Effect)", "주사위사진", "주사위사진 - 사진을 주사위 조각처럼 나눕니다.",
     false},
    {16, E, kHigh, "배경 날리기 (Out Focusing)", "배경 날리기",
     "배경 날리기 - 사진의 가운데를 두고 배경을 흐리게 합니다.", false},
    {17, E, kHigh, "라이트 효과 (Light Effect)", "라이트 효과",
     "라이트 효과 - 사진에 렌즈 빛 효과를 적용합니다.", false},
    {18, E, kHigh, "바다효과 (Ocean Effect)", "바다 효과", "바다효과 - 사진을 물결 너머로 보이게 합니다.",
     false},
    {104, E, kHigh, "선 테두리 만들기 (Line Frame)", "선 테두리",
     "선 테두리 만들기 - 이미지에 간단한 선 테두리를 적용합니다.", false},
    {108, E, kHigh, "타일 이미지 만들기 (Tile)", "타일 이미지",
     "타일 이미지 만들기 - 이미지를 여러 장의 타일로 채웁니다.", false},
    {111, P, kHigh, "웨이브 효과 (Wave)", "웨이브", "웨이브 효과 (Wave) - 이미지에 물결 효과를 적용합니다.",
     false},
    {112, P, kHigh, "고급회전 (Rotate)", "고급회전",
     "고급회전 (Rotate) - 이미지를 한 점을 중심으로 회전합니다.", false},
    {113, P, kHigh, "샤픈효과 (High Sharpen)", "샤픈효과",
     "샤픈효과 (Sharpen) - 이미지의 윤곽을 선명하게 합니다.", false},
    {114, P, kHigh, "모자이크 (High Mosaic)", "고급모자이크",
     "모자이크 (Mosaic) - 이미지에 모자이크 효과를 적용합니다.", false},
    {115, P, kHigh, "스프레이 (Spray)", "스프레이", "스프레이 (Spray) - 이미지에 스프레이 효과를 적용합니다.",
     false},
    {116, P, kHigh, "스플릿 블러 (SplitBlur)", "스플릿블러",
     "스플릿 블러 (SplitBlur) - 이미지에 흐림 효과를 적용합니다.", false},
    {117, P, kHigh, "수평효과 (HorzShift)", "수평효과", "수평효과 (HorzShift) - 이미지를 밀어 이동합니다.",
     false},
    {118, P, kHigh, "수직효과 (VertShift)", "수직효과", "수직효과 (VertShift) - 이미지를 밀어 이동합니다.",
     false},
    {119, P, kHigh, "가우시안 블러 (GaussianBlur)", "가우시안블러",
     "가우시안 블러 (GaussianBlur) - 이미지에 가우시안 흐림 효과를 적용합니다.", false},
    {120, P, kHigh, "단색 노이즈 추가 (MonoNoise)", "단색노이즈",
     "단색 노이즈 (MonoNoise) - 이미지에 단색 노이즈를 추가합니다.", false},
    {121, P, kHigh, "컬러 노이즈 추가 (ColorNoise)", "컬러노이즈",
     "컬러 노이즈 (ColorNoise) - 이미지에 컬러 노이즈를 추가합니다.", false},
    {122, P, kHigh, "볼록 효과 (FishEye)", "볼록효과",
     "볼록 효과 (FishEye) - 이미지에 볼록 렌즈 효과를 적용합니다.", false},
    {123, P, kHigh, "트위스트 (High Twist)", "트위스트",
     "트위스트 (Twist) - 이미지에 트위스트 효과를 적용합니다.", false},
};

// This text is appended by string-literal concatenation to the information texts of tags 111-116
// and undefined right after the table.
#define OVO_ADJUST                                                                                           \
    "\r\n\r\n마우스로 조정막대를 움직여 원하는 만큼 조정합니다.\r\n[미세조정은 Up,Down 버튼을 이용합니다.]"
constexpr const char *kPreviewDiffers = "미리보기에서의 효과와 필터 적용후의 효과가\r\n다를수 있습니다.";
// A hidden slider has every number zero. kPercent is a visible slider from 0 to 100 that starts at
// 0 with a large step of 1.
constexpr SliderSetup kHidden{false, 0, 0, 0, 0};
constexpr SliderSetup kPercent{true, 0, 100, 0, 1};

// Each row gives, per slider, visible, min, max, start and large step. RunParametricFilter scales
// these positions. For 112 the first slider runs 0-3600 and is multiplied by 0.1, so position 900
// passes 90.0 as the rotation's last argument.
const ParametricSetup kParametric[] = {
    {111,
     {{true, 1, 100, 1, 10}, {true, 1, 100, 1, 10}, {true, 1, 100, 2, 10}},
     "사진을 물결무늬(Wave) 모양으로 만듭니다." OVO_ADJUST},
    {112,
     {{true, 0, 3600, 0, 10}, {true, 0, 100, 0, 10}, {true, 0, 100, 0, 10}},
     "한점을 중심으로 사진을 회전 시키거나 어떤 축방향으로\r\n이동 시킵니다." OVO_ADJUST},
    {113, {kPercent, kHidden, kHidden}, "사진의 물체 윤곽을 선명하게 조정합니다." OVO_ADJUST},
    {114,
     {kPercent, kHidden, kHidden},
     "사진을 모자이크 모양으로 만들어 모자이크 조각의\r\n크기를 조절합니다." OVO_ADJUST},
    {115, {kPercent, kHidden, kHidden}, "사진에 스프레이 (물분사) 효과를 줍니다." OVO_ADJUST},
    {116, {kPercent, kHidden, kHidden}, "사진의 물체를 조개어 사진 전체에 흐림효과를 줍니다." OVO_ADJUST},
    {117, {kPercent, kHidden, kHidden}, kPreviewDiffers},
    {118, {kPercent, kHidden, kHidden}, kPreviewDiffers},
    {119, {kPercent, kHidden, kHidden}, kPreviewDiffers},
    {120, {kPercent, kHidden, kHidden}, kPreviewDiffers},
    {121, {kPercent, kHidden, kHidden}, kPreviewDiffers},
    {122, {{true, 1, 10, 1, 1}, kHidden, kHidden}, kPreviewDiffers},
    {123, {{true, 1, 1000, 1, 100}, kHidden, kHidden}, kPreviewDiffers},
};
#undef OVO_ADJUST

// A whole number with optional surrounding blanks.
std::optional<int> ParseWhole(const std::string &text) {
    // Blanks are trimmed from both ends first, so "  12 " gives 12.
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    // One leading '+' is skipped by hand because std::from_chars accepts a minus sign but not a
    // plus.
    if (b < e && text[b] == '+')
        ++b;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, value);
    // This rejects empty or blank-only text, a value that overflows int, and anything left after
    // the number: "12px", "1 2" and "+" all give nullopt.
    if (b == e || ec != std::errc() || ptr != text.data() + e)
        return std::nullopt;
    return value;
}

// Converts to 8-bit grey scale, then back to 24 bits through a separate bitmap.
int GreyTo24(Bitmap &bitmap) {
    int r = imaging::GrayScaleBitmap(bitmap, 8);
    if (r != imaging::SUCCESS)
        return r;
    Bitmap colour;
    r = imaging::ColorResBitmap(bitmap, colour, 24, 0);
    // The bitmap is replaced only when the 24-bit conversion succeeds; on failure it keeps the
    // first step's grey-scale result and the code is returned.
    if (r == imaging::SUCCESS)
        bitmap = std::move(colour);
    return r;
}

// Runs an own routine that takes the raster over; the result replaces the bitmap.
template <typename Routine> int OwnRoutine(Bitmap &bitmap, Routine routine) {
    // An unallocated bitmap is refused before it is moved away, since the routine's result
    // replaces it unconditionally.
    if (!bitmap.allocated())
        return imaging::ERR_NO_BITMAP;
    // The raster is moved into the routine and replaced by what it returns, so this path never
    // reports a library failure.
    bitmap = routine(std::move(bitmap));
    return FILTER_APPLIED;
}

// Maps SUCCESS to FILTER_APPLIED and passes every failure code through unchanged.
int Check(int r) {
    return r == imaging::SUCCESS ? FILTER_APPLIED : r;
}

} // namespace

std::span<const FilterEntry> FilterCatalogue() {
    return kEntries;
}

bool FilterSeparatorBefore(int tag) {
    // 일반: before the own routines; 고급 필터들: before the library effects
    // and between the groups of the parametric filters.
    return tag == 100 || tag == 16 || tag == 111 || tag == 115 || tag == 119;
}

// This is a linear search in menu order; the first entry with the tag wins.
const FilterEntry *FindFilter(int tag) {
    for (const FilterEntry &e : kEntries)
        if (e.tag == tag)
            return &e;
    return nullptr;
}

// This is a linear search of kParametric; tags outside 111-123 give nullptr.
const ParametricSetup *FindParametric(int tag) {
    for (const ParametricSetup &p : kParametric)
        if (p.tag == tag)
            return &p;
    return nullptr;
}

bool RunParametricFilter(int tag, const TFastBMP &reference, TFastBMP &working, int s1, int s2, int s3,
                         uint32_t seed) {
    switch (tag) {
    // The wave takes half of each position in reverse order. The start positions 1, 1, 2 pass 1.0,
    // 0.5, 0.5.
    case 111: Wave(reference, working, float(s3) * 0.5f, float(s2) * 0.5f, float(s1) * 0.5f); return true;
    case 112: SmoothRotate(reference, working, float(s2), float(s3), float(s1) * 0.1f); return true;
    case 113: Sharpen(working, s1); return true;
    case 114: Mosaic(working, s1, s1); return true;
    case 115: Spray(reference, working, s1, seed); return true;
    case 116: SplitBlur(working, s1); return true;
    // Both shifts double the position, so position 100 passes 200.
    case 117: RowShift(working, 2 * s1); return true;
    case 118: ColumnShift(working, 2 * s1); return true;
    // The blur amount is clamped to 0-10 although the slider runs to 100.
    case 119: GaussianBlur(working, std::clamp(s1, 0, 10)); return true;
    case 120: MonoNoise(working, s1, seed); return true;
    case 121: ColorNoise(working, s1, seed); return true;
    case 122:
        // A strength of 0 leaves working untouched but still reports the tag as handled.
        if (s1 > 0)
            FishEye(reference, working, float(s1));
        return true;
    // Twist receives 1000 minus the position, so the slider's 1-1000 range passes 999 down to 0.
    case 123: Twist(reference, working, float(1000 - s1)); return true;
    // Returning false tells the caller the tag is not parametric.
    default: return false;
    }
}

int ApplyFilterTag(Bitmap &bitmap, int tag, const FilterArgs &args) {
    using namespace imaging;
    // Tag 0 and tags missing from the table return FILTER_NOT_PIXEL before the bitmap is checked,
    // so the caller can handle them even without a picture.
    if (!FindFilter(tag) || tag == 0)
        return FILTER_NOT_PIXEL;
    if (!bitmap.allocated())
        return ERR_NO_BITMAP;
    // Width and height are read before any step runs; the combine areas and centre points below
    // use these values.
    const int w = bitmap.width, h = bitmap.height;
    switch (tag) {
    case 1: return Check(MosaicBitmap(bitmap, 10));
    // India ink posterizes, softens, oilifies and then greys back to 24 bits, stopping at the
    // first failure.
    case 2: {
        int r = PosterizeBitmap(bitmap, 4);
        if (r == SUCCESS)
            r = SharpenBitmap(bitmap, -1000);
        if (r == SUCCESS)
            r = OilifyBitmap(bitmap, 6);
        if (r == SUCCESS)
            r = GreyTo24(bitmap);
        return Check(r);
    }
    case 3: return Check(OilifyBitmap(bitmap, 6));
    case 4: return Check(EmbossBitmap(bitmap, 1, 500));
    case 5: return Check(PosterizeBitmap(bitmap, 4));
    case 6: return Check(SolarizeBitmap(bitmap, 128));
    case 7: return Check(AddBitmapNoise(bitmap, 200, 0, args.seed));
    case 8: return Check(InvertBitmap(bitmap));
    case 9: return Check(GreyTo24(bitmap));
    case 10: return Check(SharpenBitmap(bitmap, 500));
    case 11: return Check(SharpenBitmap(bitmap, -1000));
    case 12: {
        // Edge detection runs on a copy, which is then combined onto the picture twice with the
        // same operation code.
        Bitmap edges;
        int r = CopyBitmap(edges, bitmap);
        if (r == SUCCESS)
            r = EdgeDetectorBitmap(edges, 15, 259);
        for (int i = 0; i < 2 && r == SUCCESS; ++i)
            r = CombineBitmap(bitmap, 0, 0, w, h, edges, 0, 0, 0x700);
        return Check(r);
    }
    case 14: return Check(ContourFilterBitmap(bitmap, 50, 35, 15, 0));
    case 15: {
        // A softened coarse mosaic of a copy is combined onto the picture. The picture is then
        // sharpened six times and given more contrast.
        Bitmap glass;
        int r = CopyBitmap(glass, bitmap);
        if (r == SUCCESS)
            r = MosaicBitmap(glass, 35);
        if (r == SUCCESS)
            r = SharpenBitmap(glass, -100);
        if (r == SUCCESS)
            r = CombineBitmap(bitmap, 0, 0, w, h, glass, 0, 0, 0x900);
        for (int i = 0; i < 6 && r == SUCCESS; ++i)
            r = SharpenBitmap(bitmap, 500);
        if (r == SUCCESS)
            r = ChangeBitmapContrast(bitmap, 150);
        return Check(r);
    }
    // Centre points come from the size read above. On a 640 x 480 picture the zoom blur centres on
    // (320, 240) and tag 17's flare sits at (160, 120).
    case 16: return Check(ZoomBlurBitmap(bitmap, 30, 1, w / 2, h / 2));
    case 17: return Check(LensFlareBitmap(bitmap, w / 4, h / 4, 100, 0, 0x0A9664));
    case 18: return Check(OceanBitmap(bitmap, 20, 6, -1));
    case 19:
    case 20:
    case 21: {
        ColorLevels levels;
        // One call serves tags 19-21, and only the last argument differs: 1 for 19, 3 for 20 and 2
        // for 21. The levels filled in are not read afterwards.
        return Check(AutoColorLevelBitmap(bitmap, &levels, 50, 50, tag == 19 ? 1 : tag == 20 ? 3 : 2));
    }
    case 22: {
        // The faded photo applies wind, then brightening, then aging; the wind and aging steps
        // take args.seed.
        int r = WindBitmap(bitmap, 10, 9000, 0, args.seed);
        if (r == SUCCESS)
            r = ChangeBitmapIntensity(bitmap, 150);
        if (r == SUCCESS)
            r = AgingBitmap(bitmap, 7, 7, 50, 2, 5, 6, 0x87EBEB, 0x9B9B9B, 0xE6E6E6, 0x49, args.seed);
        return Check(r);
    }
    case 23: return Check(DryBitmap(bitmap, 5));
    case 24: return Check(DiceEffectBitmap(bitmap, 128, 128, 0, 0x111, 0xFFFFFF, args.seed));
    // The own routines replace the bitmap with what they return. Tag 102 captures args by
    // reference to pass its seed.
    case 100: return OwnRoutine(bitmap, [](Bitmap b) { return SepiaTone(std::move(b)); });
    case 101: return OwnRoutine(bitmap, [](Bitmap b) { return BlueTone(std::move(b)); });
    case 102: return OwnRoutine(bitmap, [&](Bitmap b) { return WindJitter(std::move(b), args.seed); });
    case 103: return OwnRoutine(bitmap, [](Bitmap b) { return DiagonalWind(std::move(b)); });
    case 105: return OwnRoutine(bitmap, [](Bitmap b) { return HorzMirror(std::move(b)); });
    case 106: return OwnRoutine(bitmap, [](Bitmap b) { return VertMirror(std::move(b)); });
    case 107: return OwnRoutine(bitmap, [](Bitmap b) { return FourMirror(std::move(b)); });
    case 104: {
        if (!args.input) // cancelled: unchanged, still recorded
            return FILTER_APPLIED;
        // Unreadable input falls back to a width of 5. The value is then truncated to a byte, so
        // 300 becomes 44 and -1 becomes 255.
        const int width = ParseWhole(*args.input).value_or(5);
        // The frame is drawn on a 24-bit raster, and a failed conversion is reported as
        // ERR_NO_BITMAP.
        if (!MakeRaster24(bitmap))
            return ERR_NO_BITMAP;
        LineFrame(bitmap, uint8_t(width), 150);
        return FILTER_APPLIED;
    }
    case 108: {
        if (!args.input)
            return FILTER_APPLIED;
        // An unreadable answer becomes 0. Like any count of 1 or less, it returns FILTER_NOTHING
        // so no snapshot is recorded.
        int count = ParseWhole(*args.input).value_or(0);
        if (count <= 1)
            return FILTER_NOTHING;
        // For example, on 800 x 600 a count of 1000 is cut to 600, giving 1 x 1 tiles.
        count = std::min(count, std::min(w, h)); // tiles of at least one pixel
        Bitmap tile;
        int r = CopyBitmap(tile, bitmap);
        if (r == SUCCESS)
            r = SizeBitmap(tile, w / count, h / count, SIZE_BICUBIC);
        if (r != SUCCESS)
            return r;
        if (!MakeRaster24(bitmap))
            return ERR_NO_BITMAP;
        // The tile height comes before the tile width in this call.
        TileImage(std::move(tile), bitmap, h / count, w / count);
        return FILTER_APPLIED;
    }
    default: break;
    }
    // Any tag not handled by the switch but present in kParametric runs here at full size, with
    // reference built from working before the routine changes it.
    if (const ParametricSetup *setup = FindParametric(tag)) {
        (void)setup;
        TFastBMP working(bitmap);
        const TFastBMP reference = working;
        RunParametricFilter(tag, reference, working, args.s1, args.s2, args.s3, args.seed);
        // The result goes back through ToBitmap and always counts as applied.
        bitmap = working.ToBitmap();
        return FILTER_APPLIED;
    }
    return FILTER_NOT_PIXEL;
}

} // namespace filters
