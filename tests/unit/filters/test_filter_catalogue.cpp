// The catalogue table and running its tags on a picture.
#include "FilterTestUtil.h"
#include "filters/core/FilterCatalogue.h"
#include "filters/core/uPixelEffects.h"
#include "filters/core/uRasterEffects.h"
#include "unit/imaging/effects/EffectTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace filters;
using namespace filtertest;

// Each catalogue entry is checked once: tags must be unique, the kind must follow from the tag's
// range, and only parametric entries may have a setup. The popup captions are gathered in table
// order for the comparisons below.
TEST(FilterCatalogue, TagsKindsAndPopups) {
    std::set<int> tags;
    std::vector<std::string> highPopup, autoPopup;
    for (const FilterEntry &e : FilterCatalogue()) {
        EXPECT_TRUE(tags.insert(e.tag).second) << "duplicate tag " << e.tag;
        // The range decides the kind: 0 is the original, 1 to 15 are quick, 16 to 108 are effects,
        // and anything higher is parametric. For example, tag 104 is an Effect and tag 111 is
        // Parametric.
        const FilterKind expected = e.tag == 0     ? FilterKind::Original
                                    : e.tag <= 15  ? FilterKind::Quick
                                    : e.tag <= 108 ? FilterKind::Effect
                                                   : FilterKind::Parametric;
        EXPECT_EQ(e.kind, expected) << e.tag;
        // FindParametric must succeed for parametric entries and return null for all others.
        EXPECT_EQ(e.kind == FilterKind::Parametric, FindParametric(e.tag) != nullptr) << e.tag;
        ASSERT_NE(e.hint, nullptr);
        // Every hint holds a title, then " - ", then its text.
        EXPECT_NE(std::strstr(e.hint, " - "), nullptr) << e.tag;
        // submenu may be null. The caption text is compared, so entries of other submenus are
        // skipped.
        if (e.submenu && std::string(e.submenu) == "고급 필터들")
            highPopup.push_back(e.popupCaption);
        if (e.autoPopup)
            autoPopup.push_back(e.popupCaption);
    }
    // These numbers are gaps in the table, so lookups return null.
    for (int missing : {13, 109, 110})
        EXPECT_EQ(FindFilter(missing), nullptr);
    // Counted, 24 tags from 0 to 24, 9 from 100 to 108 and 13 from 111 to 123 make 46.
    EXPECT_EQ(tags.size(), 46u); // 0-24 without 13, 100-108, 111-123
    const std::vector<std::string> expectedHigh = {
        "Auto 레벨",   "Auto 명도",    "Auto 대조",    "빛바랜사진", "건조한사진",  "주사위사진",
        "배경 날리기", "라이트 효과",  "바다 효과",    "선 테두리",  "타일 이미지", "웨이브",
        "고급회전",    "샤픈효과",     "고급모자이크", "스프레이",   "스플릿블러",  "수평효과",
        "수직효과",    "가우시안블러", "단색노이즈",   "컬러노이즈", "볼록효과",    "트위스트"};
    // The order must match, because the vector fills while the table is walked.
    EXPECT_EQ(highPopup, expectedHigh);
    // Only the three auto entries set autoPopup, and they also head the advanced submenu list
    // above.
    EXPECT_EQ(autoPopup, (std::vector<std::string>{"Auto 레벨", "Auto 명도", "Auto 대조"}));
    EXPECT_STREQ(FindFilter(10)->hint,
                 "날카롭게 - 사진을 날카롭게 하는 필터를 적용 합니다. 계속 누르면 더욱 날카롭게 됩니다.");
    EXPECT_STREQ(FindFilter(2)->menuCaption, "수묵화 (India ink) "); // trailing blank kept
}

// Each tag runs on a 64 x 48 photo. Tag 0 is refused as not a pixel filter; every other tag must
// report applied, keep the size and alter the pixels.
TEST(FilterCatalogue, EveryPixelTagChangesThePictureAndKeepsItsSize) {
    const Bitmap photo = effecttest::Photo(64, 48);
    for (const FilterEntry &e : FilterCatalogue()) {
        if (e.tag == 0) {
            Bitmap b = photo;
            EXPECT_EQ(ApplyFilterTag(b, 0), FILTER_NOT_PIXEL);
            continue;
        }
        FilterArgs args;
        args.s1 = 5, args.s2 = 20, args.s3 = 20; // the sliders' starts change nothing
        if (e.tag == 112)
            args.s1 = 300;
        // Tags 104 and 108 read their amount from the prompt answer, so each gets "3".
        if (e.tag == 104 || e.tag == 108)
            args.input = "3";
        Bitmap b = photo;
        EXPECT_EQ(ApplyFilterTag(b, e.tag, args), FILTER_APPLIED) << e.tag;
        EXPECT_EQ(b.width, 64) << e.tag;
        EXPECT_EQ(b.height, 48) << e.tag;
        // The region is taken from the photo, so the comparison below does not hinge on it.
        b.region = photo.region;
        EXPECT_NE(b, photo) << e.tag << " " << e.menuCaption;
    }
}

TEST(FilterCatalogue, PromptAnswers) {
    const Bitmap image = effecttest::Photo(300, 200);
    // Answers below 2, non-numbers and an empty answer give FILTER_NOTHING and leave the picture
    // as it was.
    for (const char *refused : {"1", "abc", "0", "-4", ""}) {
        Bitmap b = image;
        EXPECT_EQ(ApplyFilterTag(b, 108, {0, 0, 0, std::string(refused)}), FILTER_NOTHING) << refused;
        EXPECT_EQ(b, image);
    }
    // Tile 3: 100 x 66 tiles; the tile at (0, 198) shows the tile's top two rows.
    Bitmap tiled = image;
    // With "3", the tiles are 300 / 3 = 100 wide and 200 / 3 = 66 high.
    ASSERT_EQ(ApplyFilterTag(tiled, 108, {0, 0, 0, std::string("3")}), FILTER_APPLIED);
    for (int x = 0; x < 100; x += 9) {
        // (x, 0) and (x + 100, 66) are the same tile pixel, one tile to the right and one down.
        EXPECT_EQ(At(tiled, x, 0), At(tiled, x + 100, 66));
        // Row 199 is 199 - 198 = 1 row into the fourth row of tiles, and column x + 200 lies in
        // the third tile, so it matches tile row 1.
        EXPECT_EQ(At(tiled, x, 1), At(tiled, x + 200, 199));
    }
    // A count larger than the picture gives one-pixel tiles instead of none.
    Bitmap many = image;
    EXPECT_EQ(ApplyFilterTag(many, 108, {0, 0, 0, std::string("5000")}), FILTER_APPLIED);

    // Line frame: a non-number draws width 5; cancel changes nothing but counts.
    Bitmap text = image, five = image, cancelled = image;
    // The result of "abc" is compared with a direct LineFrame call at width 5 and strength 150.
    ApplyFilterTag(text, 104, {0, 0, 0, std::string("abc")});
    LineFrame(five, 5, 150);
    EXPECT_EQ(text, five);
    // An empty FilterArgs carries no answer. It is still reported as applied, yet the picture
    // stays equal.
    EXPECT_EQ(ApplyFilterTag(cancelled, 104, {}), FILTER_APPLIED);
    EXPECT_EQ(cancelled, image);
}

TEST(FilterCatalogue, ParametricCalls) {
    const TFastBMP reference(effecttest::Photo(40, 30));
    // Each call copies the reference, so every tag starts from the same 40 x 30 photo, with the
    // reference also passed as the source.
    auto run = [&](int tag, int s1) {
        TFastBMP working = reference;
        RunParametricFilter(tag, reference, working, s1, 0, 0);
        return working;
    };
    // Any s1 above 10 gives the same result as 10.
    EXPECT_EQ(run(119, 50), run(119, 10)); // blur strength limited to 10
    EXPECT_NE(run(119, 10), reference);
    EXPECT_EQ(run(119, 0), reference);
    EXPECT_EQ(run(123, 1000), reference); // amount 0: nothing written
    EXPECT_NE(run(123, 999), reference);
    EXPECT_EQ(run(122, 0), reference);
    // Tag 117 moves rows by 2 x s1.
    TFastBMP shifted = reference;
    RowShift(shifted, 6);
    EXPECT_EQ(run(117, 3), shifted);
    // Tag 110 has no parametric entry, so the call returns false.
    EXPECT_FALSE(RunParametricFilter(110, reference, shifted, 1, 1, 1));

    // Tag 123's setup holds its slider ranges: the first slider reaches 1000 in steps of 100, and
    // the second is hidden.
    const ParametricSetup *twist = FindParametric(123);
    ASSERT_NE(twist, nullptr);
    EXPECT_EQ(twist->sliders[0].max, 1000);
    EXPECT_EQ(twist->sliders[0].largeStep, 100);
    EXPECT_FALSE(twist->sliders[1].visible);
    // The info text uses \r\n line breaks and is compared byte for byte.
    EXPECT_STREQ(FindParametric(111)->info,
                 "사진을 물결무늬(Wave) 모양으로 만듭니다.\r\n\r\n마우스로 조정막대를 움직여 "
                 "원하는 만큼 조정합니다.\r\n[미세조정은 Up,Down 버튼을 이용합니다.]");
}
