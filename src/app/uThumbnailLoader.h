// Thumbnails made on background threads for the thumbnail grids.
//
// LoadThumbnail makes one thumbnail, on any thread: from the disk cache when
// it holds a fresh one, else from the camera's embedded EXIF thumbnail when it
// is big enough and of the picture's proportion, else by a scaled decode
// (imaging::MakeThumbnail); a thumbnail it made goes into the cache.
//
// TThumbnailLoader runs such jobs on a small thread pool of its own. Jobs run
// in the order they are asked for (the grid asks for what it paints, so what
// is on screen comes first); KeepOnly drops the waiting jobs of rows that are
// no longer near the screen. Results arrive on the loader's thread through the
// queued signal Loaded, tagged with the generation they were asked for, so a
// grid refilled meanwhile ignores what belongs to its former contents.
#pragma once

#include "app/uThumbnailCache.h"

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <optional>

namespace ovo {

struct TThumbnailResult {
    QImage image;  // null when the file could not be read
    int width = 0; // the picture's own size (0 when unknown)
    int height = 0;
    enum Source { None, Cache, Embedded, Decoded } source = None;
};

// One thumbnail of at most maxSide pixels. `cache` may be null (no disk cache).
TThumbnailResult LoadThumbnail(const QString &path, int maxSide, const TThumbnailCache *cache);

class TThumbnailLoader : public QObject {
    Q_OBJECT
public:
    // `threads` 0: as many as the machine has cores, at most 6. `cache`: the
    // disk cache to use (nullopt: none).
    TThumbnailLoader(int maxSide, std::optional<TThumbnailCache> cache, int threads = 0,
                     QObject *parent = nullptr);
    // Drops the waiting jobs and waits for the running ones.
    ~TThumbnailLoader() override;

    int MaxSide() const { return maxSide_; }
    void Request(quint64 generation, int row, const QString &path);
    // Drops the waiting jobs of other generations and of rows outside
    // first ... last.
    void KeepOnly(quint64 generation, int first, int last);
    void CancelAll();
    int PendingCount() const;
    // Waits until no job waits or runs (tests and benchmarks).
    void WaitForDone();

signals:
    void Loaded(quint64 generation, int row, const QString &path, const QImage &image, int width, int height);

private:
    struct Job {
        quint64 generation;
        int row;
        QString path;
    };
    void Drain();

    const int maxSide_;
    const std::optional<TThumbnailCache> cache_;
    mutable QMutex mutex_;
    std::deque<Job> pending_;
    int running_ = 0; // drain tasks started and not finished
    int threads_;
    std::atomic<bool> stopping_{false};
    QThreadPool pool_;
};

} // namespace ovo
