// The thumbnail browser's load of a folder: 40 JPEG photos of 4000 x 3000
// through the browser's loader (its thread pool, 128-pixel thumbnails), with
// the desktop thumbnail cache empty (cold: decode and write the cache), full
// (warm: a second visit) and switched off (decode only).
//
// The photos are the comparison scripts' fixtures (/tmp/ovo-bench/folder,
// made by bench/compare) when present, else made here once into
// /tmp/ovo-bench-thumbnails. Never inside the repository.
#include "BenchPhoto.h"

#include "app/uThumbnailLoader.h"
#include "imaging/codecs/Codecs.h"

#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPhotos = 40;
constexpr int kSide = 128;

QStringList Photos() {
    static QStringList photos;
    if (!photos.isEmpty())
        return photos;
    QDir shared(QStringLiteral("/tmp/ovo-bench/folder"));
    QStringList names = shared.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (names.size() >= kPhotos) {
        for (int i = 0; i < kPhotos; ++i)
            photos.append(shared.filePath(names[i]));
        return photos;
    }
    const QString own = QStringLiteral("/tmp/ovo-bench-thumbnails");
    QDir().mkpath(own);
    for (int i = 0; i < kPhotos; ++i) {
        const QString path = own + QStringLiteral("/photo-%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(path))
            imaging::SaveBitmap(path.toStdString(), BenchPhoto(4000, 3000), imaging::FILE_JPEG, 24, 28);
        photos.append(path);
    }
    return photos;
}

QString CacheRoot() {
    return QStringLiteral("/tmp/ovo-bench-thumbnail-cache");
}

void LoadFolder(ovo::TThumbnailLoader &loader, const QStringList &photos) {
    for (int i = 0; i < photos.size(); ++i)
        loader.Request(1, i, photos[i]);
    loader.WaitForDone();
}

void BM_FolderColdCache(benchmark::State &state) {
    const QStringList photos = Photos();
    ovo::TThumbnailLoader loader(kSide, ovo::TThumbnailCache(kSide, CacheRoot()));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(CacheRoot()).removeRecursively();
        state.ResumeTiming();
        LoadFolder(loader, photos);
    }
    state.SetItemsProcessed(state.iterations() * photos.size());
}

void BM_FolderWarmCache(benchmark::State &state) {
    const QStringList photos = Photos();
    ovo::TThumbnailLoader loader(kSide, ovo::TThumbnailCache(kSide, CacheRoot()));
    LoadFolder(loader, photos); // the first visit
    for (auto _ : state)
        LoadFolder(loader, photos);
    state.SetItemsProcessed(state.iterations() * photos.size());
}

void BM_FolderNoCache(benchmark::State &state) {
    const QStringList photos = Photos();
    ovo::TThumbnailLoader loader(kSide, std::nullopt);
    for (auto _ : state)
        LoadFolder(loader, photos);
    state.SetItemsProcessed(state.iterations() * photos.size());
}

} // namespace

BENCHMARK(BM_FolderColdCache)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FolderWarmCache)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_FolderNoCache)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
