// The workspace on a 6000 x 4000 photo.
//
//   build/bin/bench_view
//
// Snapshot: what a command adds before control returns to the user, i.e.
// RecordUndoSnapshot (the copy handed to the background writer), against
// SnapshotInline, the JPEG file written on the spot.
//
// ScrollFrame/<zoom>: one frame of scrolling a 1600 x 1000 view: the window
// system moves what is painted and the view paints the strip that came into
// sight (24 pixels a frame, zig-zagging over the whole picture, so new tiles
// are needed all along; between frames, as the view does while idle, the
// tiles around the visible part are made ahead); worst_ms is the slowest
// frame, over_16ms how many frames took longer than 16 ms. ScrollFrameFull
// repaints the whole view each frame from the cache; ZoomFirstPaint is the
// first paint after a zoom change (every tile made anew).
#include "BenchPhoto.h"
#include "app/uUndoHistory.h"
#include "app/uViewGeometry.h"
#include "app/uWorkspaceView.h"
#include "imaging/bitmap/Bitmap.h"
#include "imaging/codecs/Codecs.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>

using namespace imaging;

namespace {

const Bitmap &Photo() {
    return BenchPhoto();
}

QTemporaryDir &Scratch() {
    static QTemporaryDir dir;
    return dir;
}

void BM_Snapshot(benchmark::State &state) {
    const QString folder = Scratch().path() + QStringLiteral("/");
    int n = 0;
    ovo::TUndoHistory history([&] { return folder; }, [&] { return QStringLiteral("PIC%1.JPG").arg(++n); });
    for (auto _ : state) {
        history.Record(Photo());
        state.PauseTiming();
        history.WaitForWrites(); // the next command comes later
        state.ResumeTiming();
    }
    history.DeleteFiles();
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SnapshotInline(benchmark::State &state) {
    const std::string path = QDir(Scratch().path()).filePath(QStringLiteral("inline.jpg")).toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveBitmap(path, Photo(), FILE_JPEG, 24, 2, 0));
}
BENCHMARK(BM_SnapshotInline)->Unit(benchmark::kMillisecond)->UseRealTime();

// A view of 1600 x 1000 over the photo at a zoom, its "screen" and scroll position.
struct ViewSim {
    ovo::TViewGeometry g;
    ovo::TViewImageCache cache;
    QImage screen{1600, 1000, QImage::Format_RGB32};

    explicit ViewSim(int zoom) {
        g.hasImage = true;
        g.imageWidth = Photo().width;
        g.imageHeight = Photo().height;
        g.zoom = zoom;
        g.clientWidth = screen.width();
        g.clientHeight = screen.height();
        screen.fill(Qt::black);
    }
    QRect Target() const {
        const Rect r = g.ImageRect();
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    void Paint(const QRegion &region) {
        QPainter painter(&screen);
        painter.setClipRegion(region);
        cache.Paint(painter, Photo(), Target(), region, 1.0);
    }
    // What the idle time between two frames makes ahead (a few tiles).
    void Prefetch() { cache.Prefetch(Photo(), Target(), screen.rect(), 1.0, 4); }
    // Moves the view by (dx, dy) as the window system does: what is painted
    // moves, the strips that come into sight are painted.
    void ScrollBy(int dx, int dy) {
        g.scrollX += dx;
        g.scrollY += dy;
        const int w = screen.width(), h = screen.height();
        const QImage moved = screen.copy(QRect(dx, dy, w, h)); // outside: black, painted below
        {
            QPainter painter(&screen);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, moved);
        }
        QRegion exposed;
        if (dx)
            exposed += dx > 0 ? QRect(w - dx, 0, dx, h) : QRect(0, 0, -dx, h);
        if (dy)
            exposed += dy > 0 ? QRect(0, h - dy, w, dy) : QRect(0, 0, w, -dy);
        Paint(exposed);
    }
    // One frame of a zig-zag sweep over the whole picture: along a row of
    // the view, then a step down (or up at the bottom), then back.
    void Sweep(int step) {
        const int maxX = std::max(0, g.ScaledWidth() - g.clientWidth);
        const int maxY = std::max(0, g.ScaledHeight() - g.clientHeight);
        const int x = g.scrollX + across * step;
        if (x >= 0 && x <= maxX) {
            ScrollBy(across * step, 0);
            return;
        }
        across = -across;
        if (g.scrollY + down * step < 0 || g.scrollY + down * step > maxY)
            down = -down;
        ScrollBy(0, down * step);
    }
    int across = 1, down = 1;
};

void BM_ScrollFrame(benchmark::State &state) {
    ViewSim view(int(state.range(0)));
    view.Paint(QRegion(view.screen.rect()));
    double worst = 0;
    int slow = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        view.Sweep(24);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, took.count());
        slow += took.count() > 16.0;
        // Between frames the view makes the tiles around what it shows.
        state.PauseTiming();
        view.Prefetch();
        state.ResumeTiming();
    }
    state.counters["tiles"] = view.cache.TileCount();
    state.counters["worst_ms"] = worst;
    state.counters["over_16ms"] = slow;
}
BENCHMARK(BM_ScrollFrame)->Arg(33)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScrollFrameFull(benchmark::State &state) {
    ViewSim view(int(state.range(0)));
    view.g.scrollX = 500;
    view.g.scrollY = 300;
    view.Paint(QRegion(view.screen.rect()));
    for (auto _ : state)
        view.Paint(QRegion(view.screen.rect()));
}
BENCHMARK(BM_ScrollFrameFull)->Arg(33)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZoomFirstPaint(benchmark::State &state) {
    ViewSim view(int(state.range(0)));
    for (auto _ : state) {
        view.cache.Invalidate();
        view.Paint(QRegion(view.screen.rect()));
    }
}
BENCHMARK(BM_ZoomFirstPaint)
    ->Arg(20)
    ->Arg(33)
    ->Arg(100)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
