/*
 * Implements the stateless helpers: rectangle arithmetic, file and folder queries, text splitting,
 * the browser launcher, bitmap painting and the slide show's transition choices. Rectangle
 * routines widen to int64_t and pass results through Saturate, so extreme coordinates clamp to the
 * int32_t range instead of wrapping. Three routines work together on selection handles: HandleRect
 * places the squares on the normalised rectangle, HandleHitTest finds the square a point lies in,
 * and ApplyHandleDrag moves that handle's edges.
 */
#include "common/uFunctions.h"

#include "imaging/qt/QtBridge.h"
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ovo {

namespace {

// Nearest integer, halves to the even neighbour.
int64_t RoundHalfEven(double v) {
    const double f = std::floor(v);
    const double d = v - f;
    auto i = int64_t(f);
    // floor keeps d in [0, 1), negatives included. 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2,
    // since floor is -3, which is odd.
    if (d > 0.5 || (d == 0.5 && (i & 1) != 0))
        ++i;
    return i;
}

int32_t Saturate(int64_t v) {
    return int32_t(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

// ---------------------------------------------------------------- rectangles

int RectWidth(const Rect &r) {
    // The difference is taken in int64_t. Left INT32_MIN and right INT32_MAX differ by 2^32 - 1,
    // which saturates to INT32_MAX.
    return Saturate(std::llabs(int64_t(r.right) - r.left));
}

int RectHeight(const Rect &r) {
    return Saturate(std::llabs(int64_t(r.bottom) - r.top));
}

Rect FitRectInto(const Rect &r, int maxWidth, int maxHeight) {
    const int w = RectWidth(r), h = RectHeight(r);
    if (maxWidth >= w && maxHeight >= h)
        return r;
    const double inf = std::numeric_limits<double>::infinity();
    // A zero dimension puts no limit on the scale, so the other dimension decides. For 200 x 100
    // into 100 x 100, sx = 0.5 and sy = 1, so s = 0.5 and the result is 100 x 50.
    const double sx = w > 0 ? double(maxWidth) / w : inf;
    const double sy = h > 0 ? double(maxHeight) / h : inf;
    const double s = std::max(0.0, std::min(sx, sy)); // a negative limit fits nothing
    Rect out = r;
    out.right = Saturate(int64_t(r.left) + RoundHalfEven(w * s));
    out.bottom = Saturate(int64_t(r.top) + RoundHalfEven(h * s));
    return out;
}

Rect CentreRectIn(const Rect &r, const Rect &outer) {
    const int64_t w = RectWidth(r), h = RectHeight(r);
    Rect out;
    // Integer division truncates toward zero, as "div" does.
    out.left = Saturate(outer.left + (int64_t(RectWidth(outer)) - w) / 2);
    out.top = Saturate(outer.top + (int64_t(RectHeight(outer)) - h) / 2);
    out.right = Saturate(out.left + w);
    out.bottom = Saturate(out.top + h);
    return out;
}

Rect NormaliseRect(const Rect &r) {
    return Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

Rect ClampRectToImage(const Rect &r, int width, int height) {
    Rect out = r;
    if (out.left < 0)
        out.left = 0;
    if (out.right < 0)
        out.right = 0;
    if (out.right > width)
        out.right = width;
    if (out.top < 0)
        out.top = 0;
    if (out.bottom < 0)
        out.bottom = 0;
    if (out.bottom > height)
        out.bottom = height;
    return out;
}

Rect HandleRect(const Rect &r, int i) {
    const Rect n = NormaliseRect(r);
    // For (10, 10, 30, 50), cx is 20 and cy is 30, so handle 4 at (30, 30) gets the square (25,
    // 25, 35, 35).
    const int cx = Saturate(n.left + (int64_t(n.right) - n.left) / 2);
    const int cy = Saturate(n.top + (int64_t(n.bottom) - n.top) / 2);
    Point p;
    switch (i) {
    case 1: p = {n.left, n.top}; break;
    case 2: p = {cx, n.top}; break;
    case 3: p = {n.right, n.top}; break;
    case 4: p = {n.right, cy}; break;
    case 5: p = {n.right, n.bottom}; break;
    case 6: p = {cx, n.bottom}; break;
    case 7: p = {n.left, n.bottom}; break;
    case 8: p = {n.left, cy}; break;
    default: return Rect{};
    }
    return Rect{Saturate(int64_t(p.x) - 5), Saturate(int64_t(p.y) - 5), Saturate(int64_t(p.x) + 5),
                Saturate(int64_t(p.y) + 5)};
}

int HandleHitTest(const Rect &r, const Point &point) {
    // On a rectangle narrower than 10, neighbouring squares overlap, and the lower handle number
    // wins.
    for (int i = 1; i <= 8; ++i) {
        const Rect h = HandleRect(r, i);
        if (point.x >= h.left && point.x < h.right && point.y >= h.top && point.y < h.bottom)
            return i;
    }
    return 0;
}

Rect ApplyHandleDrag(const Rect &r, const Point &delta, int i) {
    // The edges move as r stores them, without normalising. Dragging past the opposite edge gives
    // right < left or bottom < top.
    Rect out = r;
    auto add = [](int32_t &edge, int32_t d) { edge = Saturate(int64_t(edge) + d); };
    switch (i) {
    case 1: add(out.left, delta.x), add(out.top, delta.y); break;
    case 2: add(out.top, delta.y); break;
    case 3: add(out.right, delta.x), add(out.top, delta.y); break;
    case 4: add(out.right, delta.x); break;
    case 5: add(out.right, delta.x), add(out.bottom, delta.y); break;
    case 6: add(out.bottom, delta.y); break;
    case 7: add(out.left, delta.x), add(out.bottom, delta.y); break;
    case 8: add(out.left, delta.x); break;
    default: break;
    }
    return out;
}

// ---------------------------------------------------------------- folders and files

QString ProgramFolder() {
    // applicationDirPath needs an application object, so none yields an empty string.
    if (!QCoreApplication::instance())
        return {};
    return WithTrailingSlash(QCoreApplication::applicationDirPath());
}

QString SystemFolder() {
    return DataFolder();
}

QString ProgramFilesFolder() {
    return DataFolder();
}

QString UniqueTimeName(const QDateTime &now) {
    const QDate d = now.date();
    const QTime t = now.time();
    return QStringLiteral("PIC%1%2%3_%4%5%6%7.JPG")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second())
        .arg(t.msec());
}

QString UniqueTimeName() {
    return UniqueTimeName(QDateTime::currentDateTime());
}

int64_t GetFileSize(const QString &name) {
    if (name.isEmpty())
        return -1;
    // Made absolute and cleaned first, so relative names resolve against the current folder. A
    // folder counts as no file.
    const QFileInfo info(QDir::cleanPath(QFileInfo(name).absoluteFilePath()));
    if (!info.exists() || info.isDir())
        return -1;
    return info.size();
}

QString FormatFileSize(int64_t n) {
    // A negative n, such as GetFileSize's -1, becomes a huge unsigned value and takes the MB
    // branch. 2048 gives "2 KB" and 1536000 gives "1.5 MB".
    const auto u = uint64_t(n);
    if (u < 1000)
        return QStringLiteral("%1 Byte").arg(n);
    if (u < 1000000)
        return QStringLiteral("%1 KB").arg(n / 1024);
    return QString::asprintf("%.1f MB", double(n) / 1024.0 / 1024.0);
}

QString ExtractFileExt(const QString &name) {
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "dir.d/file" has its last dot before the last separator and gives an empty result. "a.b.c"
    // gives ".c".
    if (dot < 0 || dot < slash)
        return {};
    return name.mid(dot);
}

bool IsCameraRaw(const QString &name) {
    const QString ext = ExtractFileExt(name).toUpper();
    return ext == QLatin1String(".RAF") || ext == QLatin1String(".CR2");
}

bool IsSlideShowImage(const QString &name) {
    const QString ext = ExtractFileExt(name).toUpper();
    return ext == QLatin1String(".JPG") || ext == QLatin1String(".BMP") || ext == QLatin1String(".GIF") ||
           ext == QLatin1String(".TIF");
}

void ListImageFiles(QStringList &list, const QString &folder) {
    list.clear();
    const QString base = WithTrailingSlash(folder);
    // The list is already cleared, so an empty folder name returns an empty list.
    if (base.isEmpty())
        return;
    const QDir dir(base);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        if (IsSlideShowImage(name))
            list << base + name;
}

void CopyFileShell(const QString &source, const QString &destination) {
    if (source.isEmpty() || destination.isEmpty() || QFileInfo::exists(destination))
        return;
    QFile::copy(source, destination);
}

QString ProgramVersion(const QString &name) {
    if (name.isEmpty() || !QFileInfo::exists(name))
        return {};
    QStringList parts = QString::fromLatin1(OVO_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

// ---------------------------------------------------------------- texts

QString ReplaceAll(const QString &text, const QString &find, const QString &replacement) {
    // An empty find returns the text unchanged.
    if (find.isEmpty())
        return text;
    QString out = text;
    out.replace(find, replacement, Qt::CaseSensitive);
    return out;
}

void SplitAtSeparator(QString &text, const QString &separator, QString &head) {
    // "a,b,c" with "," leaves head "a" and text "b,c". Repeated calls take one field at a time
    // until text is empty.
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator, 0, Qt::CaseSensitive);
    if (at < 0) {
        head = text;
        text.clear();
        return;
    }
    head = text.left(at);
    text = text.mid(at + separator.size());
}

// ---------------------------------------------------------------- other

bool OpenInBrowser(const QString &address) {
    // Web pages only: an address never starts a local program or file.
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    // fromUserInput turns a bare host into an http address; file and other schemes are refused
    // here.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

void PaintBitmapRecord(QPainter &painter, const imaging::Bitmap &bitmap, const Rect *source,
                       const Rect &destination) {
    QRect box;
    // The clip or device rectangle becomes painter coordinates through the inverse transform. With
    // neither, box stays an empty QRect and nothing is painted.
    if (painter.hasClipping())
        box = painter.clipBoundingRect().toAlignedRect();
    else if (painter.device())
        box = painter.transform().inverted().mapRect(
            QRect(0, 0, painter.device()->width(), painter.device()->height()));
    if (box.isEmpty())
        return;
    // QRect's right() and bottom() are inclusive, so +1 makes exclusive edges. QRect(0, 0, 100,
    // 50) gives (0, 0, 100, 50).
    const Rect clip{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    imaging::PaintDC(painter, bitmap, source, nullptr, destination, &clip);
}

int RandomTransition(const std::function<int(int)> &random) {
    struct Group {
        int first, last; // last exclusive
    };
    static constexpr std::array<Group, 11> kRanges{{{2000, 2554},
                                                    {3000, 3005},
                                                    {4000, 4029},
                                                    {5000, 5263},
                                                    {6000, 6525},
                                                    {7000, 7263},
                                                    {9000, 9001},
                                                    {13000, 13007},
                                                    {15000, 15035},
                                                    {16000, 16035},
                                                    {19000, 19021}}};
    static constexpr std::array<int, 4> kGroup11{20000, 20001, 20002, 20003};
    static constexpr std::array<int, 6> kGroup12{24000, 24001, 21000, 21001, 21002, 21003};
    auto draw = [&](int n) {
        const int v = random ? random(n) : int(QRandomGenerator::global()->bounded(n));
        // An out-of-range draw becomes -1, and every caller turns -1 into the result 0.
        return v >= 0 && v < n ? v : -1;
    };
    // Groups are drawn uniformly, not by size, so the single code 9000 comes up about one time in
    // 13. A generator returning 0 always gives 2000.
    const int group = draw(13);
    if (group < 0)
        return 0;
    if (group < int(kRanges.size())) {
        const Group g = kRanges[size_t(group)];
        const int i = draw(g.last - g.first);
        return i < 0 ? 0 : g.first + i;
    }
    if (group == 11) {
        const int i = draw(int(kGroup11.size()));
        return i < 0 ? 0 : kGroup11[size_t(i)];
    }
    const int i = draw(int(kGroup12.size()));
    return i < 0 ? 0 : kGroup12[size_t(i)];
}

int TransitionStepCount(const Rect &r) {
    // 1000 x 400 gives 1000 / 90 = 11 steps, and 50 x 50 gives 0, raised to 1.
    return std::max(1, std::max(RectWidth(r), RectHeight(r)) / 90);
}

int TransitionOverride(int code, int value) {
    // All bounds are inclusive, so 12009 gives 1 and 12010 keeps value.
    if ((code >= 12000 && code <= 12009) || (code >= 14000 && code <= 14007) ||
        (code >= 10000 && code <= 10003))
        return 1;
    return value;
}

} // namespace ovo
