/*
 * Pins the exact numbers of the shared helpers. These cover fitting, centring, clamping and handle
 * geometry of rectangles, time-based names, file size texts, extension checks, text splitting and
 * replacing, transition codes and their step counts, and file listing, copying and opening. Most
 * tests trace edge cases, such as rounding halves, truncation toward zero, half-open handle boxes,
 * unsigned size comparison and injected random generators, so a changed helper fails on a specific
 * worked case. PrintTo and WriteFile only support the checks.
 */
#include "common/uFunctions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace ovo;

namespace imaging {
// GoogleTest finds PrintTo through the argument's namespace, so a failing rectangle comparison
// prints its four edges.
void PrintTo(const Rect &r, std::ostream *os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
} // namespace imaging

namespace {

void WriteFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    // A failed ASSERT in a void helper only returns from the helper, so the calling test goes on
    // with the file missing.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// The scale keeps the aspect ratio and comes from the tighter limit. For example, 800x600 into
// 400x400 scales by 0.5 to give 400x300. Left and top stay put, and right and bottom become left
// and top plus the rounded sizes.
TEST(Rectangles, FitRectIntoShrinksRoundingHalvesToEven) {
    struct Case {
        Rect r;
        int maxW, maxH;
        Rect expected;
    };
    const Case cases[] = {
        {{0, 0, 800, 600}, 400, 400, {0, 0, 400, 300}},
        {{10, 20, 310, 220}, 400, 400, {10, 20, 310, 220}}, // fits: unchanged
        {{0, 0, 400, 400}, 400, 400, {0, 0, 400, 400}},
        {{0, 0, 5, 10}, 100, 5, {0, 0, 2, 5}},    // 2.5 -> 2
        {{0, 0, 7, 10}, 100, 5, {0, 0, 4, 5}},    // 3.5 -> 4
        {{0, 0, 3, 10}, 100, 5, {0, 0, 2, 5}},    // 1.5 -> 2
        {{5, 5, 0, 0}, 2, 100, {5, 5, 7, 7}},     // width is |right - left|
        {{0, 0, 0, 50}, 10, 10, {0, 0, 0, 10}},   // zero width stays zero
        {{0, 0, 100, 100}, -5, 50, {0, 0, 0, 0}}, // nothing fits a negative limit
    };
    for (const Case &c : cases)
        EXPECT_EQ(FitRectInto(c.r, c.maxW, c.maxH), c.expected) << c.maxW << "x" << c.maxH;
}

// Left is outer.left + (outer width - inner width) / 2, and top works the same way. In the second
// case the inner 100x50 goes into a 200x200 at (50, 100): 50 + 50 = 100 and 100 + 75 = 175.
TEST(Rectangles, CentreRectInTruncatesTowardZero) {
    EXPECT_EQ(CentreRectIn(Rect{0, 0, 101, 10}, Rect{0, 0, 200, 10}), (Rect{49, 0, 150, 10}));
    EXPECT_EQ(CentreRectIn(Rect{7, 7, 107, 57}, Rect{50, 100, 250, 300}), (Rect{100, 175, 200, 225}));
    // Larger than the outer rectangle: (100 - 201) div 2 = -50, not -51.
    EXPECT_EQ(CentreRectIn(Rect{0, 0, 201, 1}, Rect{0, 0, 100, 1}), (Rect{-50, 0, 151, 1}));
}

TEST(Rectangles, NormaliseAndClamp) {
    EXPECT_EQ(NormaliseRect(Rect{30, 40, 10, 20}), (Rect{10, 20, 30, 40}));
    // Every edge is clamped at 0. Only right and bottom are also limited by the width and height.
    EXPECT_EQ(ClampRectToImage(Rect{-5, -6, 120, 90}, 100, 80), (Rect{0, 0, 100, 80}));
    EXPECT_EQ(ClampRectToImage(Rect{-5, -6, -1, -2}, 100, 80), (Rect{0, 0, 0, 0}));
    // Left and top are not limited from above.
    EXPECT_EQ(ClampRectToImage(Rect{150, 90, 160, 95}, 100, 80), (Rect{150, 90, 100, 80}));
}

// Handles are numbered 1 to 8 clockwise from top-left, alternating corner and edge midpoint. Each
// is a 10x10 box around its point. Numbers outside 1 to 8 give an empty rectangle.
TEST(Rectangles, HandlesAroundTheNormalisedRectangle) {
    const Rect r{100, 50, 20, 10}; // unnormalised: (20, 10) - (100, 50), centre (60, 30)
    const Point centres[] = {{20, 10},  {60, 10}, {100, 10}, {100, 30},
                             {100, 50}, {60, 50}, {20, 50},  {20, 30}};
    for (int i = 1; i <= 8; ++i) {
        const Point c = centres[i - 1];
        EXPECT_EQ(HandleRect(r, i), (Rect{c.x - 5, c.y - 5, c.x + 5, c.y + 5})) << i;
        EXPECT_EQ(HandleHitTest(r, c), i);
    }
    EXPECT_EQ(HandleRect(r, 0), Rect{});
    EXPECT_EQ(HandleRect(r, 9), Rect{});
    // Odd sizes: the centre is left + (right - left) div 2.
    EXPECT_EQ(HandleRect(Rect{0, 0, 11, 11}, 2), (Rect{0, -5, 10, 5}));
}

// Handle 1 of this rectangle centres on (20, 10), so it covers x 15 to 24 and y 5 to 14, half-open
// at 25 and 15.
TEST(Rectangles, HandleHitTestExcludesRightAndBottomEdges) {
    const Rect r{20, 10, 100, 50};
    EXPECT_EQ(HandleHitTest(r, Point{15, 5}), 1);  // top-left corner of handle 1
    EXPECT_EQ(HandleHitTest(r, Point{24, 14}), 1); // last pixel inside
    EXPECT_EQ(HandleHitTest(r, Point{25, 10}), 0); // on its right edge
    EXPECT_EQ(HandleHitTest(r, Point{20, 15}), 0); // on its bottom edge
    EXPECT_EQ(HandleHitTest(r, Point{60, 30}), 0); // inside the rectangle, no handle
    // Overlapping handles of a tiny rectangle: the first wins.
    EXPECT_EQ(HandleHitTest(Rect{0, 0, 4, 4}, Point{2, 2}), 1);
}

// The drag (3, -4) moves only the edges a handle touches: corners move two edges and midpoints
// one. Handle 0 leaves the rectangle unchanged.
TEST(Rectangles, ApplyHandleDragMovesTheHandlesEdges) {
    const Rect r{10, 20, 30, 40};
    const Point d{3, -4};
    const Rect expected[] = {{13, 16, 30, 40}, {10, 16, 30, 40}, {10, 16, 33, 40}, {10, 20, 33, 40},
                             {10, 20, 33, 36}, {10, 20, 30, 36}, {13, 20, 30, 36}, {13, 20, 30, 40}};
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(ApplyHandleDrag(r, d, i), expected[i - 1]) << i;
    EXPECT_EQ(ApplyHandleDrag(r, d, 0), r);
}

// The name is "PIC", then year, month and day with no zero padding, then "_", then hour, minute,
// second and milliseconds, also unpadded: 2005-3-7 9:58:45.012 gives "200537_9584512".
TEST(Names, UniqueTimeNameHasNoLeadingZeros) {
    const QDateTime t(QDate(2005, 3, 7), QTime(9, 58, 45, 12));
    EXPECT_EQ(UniqueTimeName(t), QStringLiteral("PIC200537_9584512.JPG"));
    const QDateTime midnight(QDate(2024, 12, 31), QTime(0, 0, 0, 0));
    EXPECT_EQ(UniqueTimeName(midnight), QStringLiteral("PIC20241231_0000.JPG"));
    EXPECT_TRUE(UniqueTimeName().startsWith(QStringLiteral("PIC")));
}

// Under 1000, the size is shown in bytes. Under 1000000, it is whole kibibytes, truncated (999999
// / 1024 = 976). Otherwise it is mebibytes with one decimal: 2500000 / 1048576 = 2.38, shown as
// 2.4.
TEST(Names, FormatFileSize) {
    const std::pair<int64_t, const char *> cases[] = {
        {0, "0 Byte"},       {999, "999 Byte"},
        {1000, "0 KB"},      {1023, "0 KB"},
        {1024, "1 KB"},      {1500, "1 KB"},
        {999999, "976 KB"},  {1000000, "1.0 MB"},
        {2500000, "2.4 MB"}, {5368709120, "5120.0 MB"}, // 5 GiB
        {-1, "-0.0 MB"},                                // compared unsigned, as a missing file's size shows
    };
    for (const auto &[n, text] : cases)
        EXPECT_EQ(FormatFileSize(n), QString::fromUtf8(text)) << n;
}

// Extensions are upper-cased before comparing. The slide show takes only JPG, BMP, GIF and TIF,
// found in the last path part, so "dir.jpg/readme" and a bare "jpg" have none. ExtractFileExt also
// treats "\" as a separator and keeps the dot.
TEST(Names, FileTypesByUpperCasedExtension) {
    EXPECT_TRUE(IsCameraRaw(QStringLiteral("/a/IMG_1.cr2")));
    EXPECT_TRUE(IsCameraRaw(QStringLiteral("x.RaF")));
    EXPECT_FALSE(IsCameraRaw(QStringLiteral("x.nef")));
    for (const char *name : {"a.jpg", "b.BMP", "c.Gif", "d.tif", "dir.x/e.JPG"})
        EXPECT_TRUE(IsSlideShowImage(QString::fromUtf8(name))) << name;
    for (const char *name : {"a.jpeg", "b.tiff", "c.png", "jpg", "dir.jpg/readme", ""})
        EXPECT_FALSE(IsSlideShowImage(QString::fromUtf8(name))) << name;
    EXPECT_EQ(ExtractFileExt(QStringLiteral("c:\\photos.old\\a.b.jpg")), QStringLiteral(".jpg"));
    EXPECT_EQ(ExtractFileExt(QStringLiteral("photos.old/readme")), QString());
}

// The head gets the text before the first separator, and the text keeps what follows it. With no
// match, the head takes everything and the text becomes empty.
TEST(Texts, SplitAtSeparator) {
    QString text = QStringLiteral("a/b/c"), head;
    SplitAtSeparator(text, QStringLiteral("/"), head);
    EXPECT_EQ(head, QStringLiteral("a"));
    EXPECT_EQ(text, QStringLiteral("b/c"));

    text = QStringLiteral("key=>value=>x");
    SplitAtSeparator(text, QStringLiteral("=>"), head);
    EXPECT_EQ(head, QStringLiteral("key"));
    EXPECT_EQ(text, QStringLiteral("value=>x"));

    text = QStringLiteral("aXb"); // case-sensitive: "x" does not occur
    SplitAtSeparator(text, QStringLiteral("x"), head);
    EXPECT_EQ(head, QStringLiteral("aXb"));
    EXPECT_TRUE(text.isEmpty());

    text = QStringLiteral("/lead");
    SplitAtSeparator(text, QStringLiteral("/"), head);
    EXPECT_TRUE(head.isEmpty());
    EXPECT_EQ(text, QStringLiteral("lead"));
}

// Scanning resumes after each replacement, so replaced text is never matched again: "aaa" becomes
// "a" plus the leftover "a". An empty pattern leaves the text unchanged.
TEST(Texts, ReplaceAllIsNonOverlappingLeftToRight) {
    EXPECT_EQ(ReplaceAll(QStringLiteral("2.2.0.5"), QStringLiteral("."), QString()), QStringLiteral("2205"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("aaaa"), QStringLiteral("aa"), QStringLiteral("b")),
              QStringLiteral("bb"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("a")),
              QStringLiteral("aa"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("PIC1.JPG"), QStringLiteral(".JPG"), QStringLiteral(".bmp")),
              QStringLiteral("PIC1.bmp"));
    EXPECT_EQ(ReplaceAll(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
}

// The generator is called with n and must return a value from 0 to n-1. Ranges here are half-open.
TEST(Transitions, RandomTransitionStaysInItsGroups) {
    auto valid = [](int code) {
        const std::pair<int, int> ranges[] = {{2000, 2554},   {3000, 3005},   {4000, 4029},   {5000, 5263},
                                              {6000, 6525},   {7000, 7263},   {9000, 9001},   {13000, 13007},
                                              {15000, 15035}, {16000, 16035}, {19000, 19021}, {20000, 20004},
                                              {24000, 24002}, {21000, 21004}};
        for (auto [first, last] : ranges)
            if (code >= first && code < last)
                return true;
        return false;
    };
    for (int i = 0; i < 2000; ++i) {
        const int code = RandomTransition();
        ASSERT_TRUE(valid(code)) << code;
    }
    // Upper bounds are exclusive: the largest draw of each group.
    std::set<int> last;
    for (int group = 0; group < 13; ++group) {
        int calls = 0;
        // The first call picks the group and later calls return n-1, so each draw is the top code
        // of group 0 to 12. The expected set shows each upper bound is exclusive.
        last.insert(RandomTransition([&](int n) { return calls++ == 0 ? group : n - 1; }));
    }
    EXPECT_EQ(last, (std::set<int>{2553, 3004, 4028, 5262, 6524, 7262, 9000, 13006, 15034, 16034, 19020,
                                   20003, 21003}));
    // A generator out of range counts as an error.
    EXPECT_EQ(RandomTransition([](int n) { return n; }), 0);
}

TEST(Transitions, StepCountAndOverride) {
    // The count grows with the larger of |width| and |height|: 179 gives 1, 180 gives 2, and a
    // height of -1000 gives 11.
    EXPECT_EQ(TransitionStepCount(Rect{0, 0, 0, 0}), 1);
    EXPECT_EQ(TransitionStepCount(Rect{0, 0, 179, 10}), 1);
    EXPECT_EQ(TransitionStepCount(Rect{0, 0, 180, 10}), 2);
    EXPECT_EQ(TransitionStepCount(Rect{0, 1000, 800, 0}), 11); // |height| counts
    // Only codes 10000 to 10003, 12000 to 12009 and 14000 to 14007 force one step. Every other
    // code keeps the step count passed in.
    for (int code : {10000, 10003, 12000, 12009, 14000, 14007})
        EXPECT_EQ(TransitionOverride(code, 10), 1) << code;
    for (int code : {9999, 10004, 11999, 12010, 13999, 14008, 2000})
        EXPECT_EQ(TransitionOverride(code, 10), 10) << code;
}

TEST(Files, SizesListingAndCopy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path() + QLatin1Char('/');
    WriteFile(base + QStringLiteral("b.JPG"), QByteArray(1234, 'x'));
    WriteFile(base + QStringLiteral("a.bmp"), "bm");
    WriteFile(base + QStringLiteral(".hidden.gif"), "g");
    WriteFile(base + QStringLiteral("c.png"), "p");
    WriteFile(base + QStringLiteral("C.tif"), "t");
    QDir(base).mkdir(QStringLiteral("sub.jpg"));

    EXPECT_EQ(GetFileSize(base + QStringLiteral("b.JPG")), 1234);
    EXPECT_EQ(GetFileSize(base + QStringLiteral("missing.jpg")), -1);
    // A folder counts as missing, just like an absent file.
    EXPECT_EQ(GetFileSize(base + QStringLiteral("sub.jpg")), -1);

    QStringList list{QStringLiteral("stale")};
    // The list is emptied first. Hidden files are included, while PNG files and folders with
    // image-like names are left out. The order ignores case, which is why "C.tif" follows "b.JPG".
    ListImageFiles(list, dir.path()); // no trailing "/": added
    EXPECT_EQ(list, (QStringList{base + QStringLiteral(".hidden.gif"), base + QStringLiteral("a.bmp"),
                                 base + QStringLiteral("b.JPG"), base + QStringLiteral("C.tif")}));
    ListImageFiles(list, base + QStringLiteral("missing"));
    EXPECT_TRUE(list.isEmpty());

    CopyFileShell(base + QStringLiteral("b.JPG"), base + QStringLiteral("copy.jpg"));
    EXPECT_EQ(GetFileSize(base + QStringLiteral("copy.jpg")), 1234);
    // An existing target is not overwritten, and no error is raised.
    CopyFileShell(base + QStringLiteral("a.bmp"), base + QStringLiteral("copy.jpg")); // kept, no error
    EXPECT_EQ(GetFileSize(base + QStringLiteral("copy.jpg")), 1234);
    CopyFileShell(base + QStringLiteral("missing"), base + QStringLiteral("x")); // swallowed
    EXPECT_EQ(GetFileSize(base + QStringLiteral("x")), -1);

    const QString version = ProgramVersion(base + QStringLiteral("b.JPG"));
    // Any existing file yields a four-part version, and a missing one yields an empty string.
    EXPECT_EQ(version.split(QLatin1Char('.')).size(), 4) << version.toStdString();
    EXPECT_TRUE(ProgramVersion(base + QStringLiteral("missing")).isEmpty());
}

TEST(Browser, OnlyWebAddressesAreOpened) {
    // Only web addresses are opened. Empty text, file URLs and bare paths are refused.
    EXPECT_FALSE(OpenInBrowser(QString()));
    EXPECT_FALSE(OpenInBrowser(QStringLiteral("file:///bin/sh")));
    EXPECT_FALSE(OpenInBrowser(QStringLiteral("/usr/bin/xterm")));
}
