/*
 * Thumbnails come from three sources in turn: LoadThumbnail tries the disk cache, then the EXIF
 * thumbnail inside the file, then a scaled decode, and it stores what it made in the cache.
 * TThumbnailLoader keeps a FIFO deque of jobs under one mutex. Request appends a job and starts a
 * drain task on the pool while fewer than threads_ are running. Each drain task pops jobs until
 * the deque is empty or stopping_ is set, and emits Loaded for each result. KeepOnly and CancelAll
 * only prune the waiting jobs, and the destructor stops and waits for the tasks.
 */
#include "app/uThumbnailLoader.h"

#include "app/uDocument.h"
#include "app/uExifThumbnail.h"
#include "imaging/batch/Batch.h"
#include "imaging/codecs/Metadata.h"
#include "imaging/qt/QtBridge.h"
#include "imaging/transform/Transform.h"

#include <QFile>
#include <QThread>

#include <algorithm>

namespace ovo {

namespace {

// The camera's own thumbnail, when it can stand for the picture.
bool EmbeddedThumbnail(const QString &path, int maxSide, imaging::Bitmap &thumbnail, int &width,
                       int &height) {
    QFile file(path);
    // A file that cannot be opened returns false, so LoadThumbnail falls back to the full decode.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The EXIF block is one segment of at most 64 KB near the start.
    const QByteArray head = file.read(160 * 1024);
    const auto *bytes = reinterpret_cast<const uint8_t *>(head.constData());
    TJpegHead jpeg;
    // A file with no embedded thumbnail, or whose picture width is unknown, is left to the decode
    // path.
    if (!ScanJpegHead(bytes, size_t(head.size()), jpeg) || jpeg.thumbnailLength == 0 || jpeg.width <= 0)
        return false;
    imaging::Bitmap small;
    imaging::LoadOptions options;
    options.applyOrientation = false; // the thumbnail's own EXIF, if any, is not the picture's
    if (imaging::LoadBitmapMemory(bytes + jpeg.thumbnailOffset, jpeg.thumbnailLength, small, 24,
                                  imaging::ORDER_BGR, nullptr, &options) != imaging::SUCCESS)
        return false;
    // The fit is judged on the thumbnail's size before it is rotated, against the picture's size
    // from the header.
    if (!EmbeddedThumbnailFits(small.width, small.height, jpeg.width, jpeg.height, maxSide))
        return false;
    // Orientation 1 is the upright EXIF value, so only other values rotate the small bitmap.
    if (jpeg.orientation != 1 &&
        imaging::codec::ApplyOrientation(small, jpeg.orientation) != imaging::SUCCESS)
        return false;
    int w = 0, h = 0;
    imaging::ThumbnailSize(small.width, small.height, maxSide, w, h);
    // The bitmap is resized only when ThumbnailSize asks for a size other than its own.
    if ((w != small.width || h != small.height) &&
        imaging::SizeBitmap(small, w, h, imaging::SIZE_BICUBIC) != imaging::SUCCESS)
        return false;
    thumbnail = std::move(small);
    // The caller gets the picture's own size, not the thumbnail's, for the print-size captions.
    width = jpeg.width;
    height = jpeg.height;
    return true;
}

} // namespace

// Every failure path, thrown exceptions included, returns a default result: a null image, a 0 x 0
// size and source None.
TThumbnailResult LoadThumbnail(const QString &path, int maxSide, const TThumbnailCache *cache) {
    TThumbnailResult result;
    try {
        if (cache) {
            TCachedThumbnail cached;
            if (cache->Load(path, cached)) {
                result.image = std::move(cached.image);
                result.width = cached.width;
                result.height = cached.height;
                result.source = TThumbnailResult::Cache;
                return result;
            }
        }
        imaging::Bitmap thumbnail;
        int width = 0, height = 0;
        if (EmbeddedThumbnail(path, maxSide, thumbnail, width, height)) {
            result.source = TThumbnailResult::Embedded;
        } else {
            imaging::FileInfo info;
            // NativePath(path) is passed to the decoder, and if the decode fails the empty result
            // is returned with nothing cached.
            if (imaging::MakeThumbnail(NativePath(path), maxSide, thumbnail, &info) != imaging::SUCCESS)
                return result;
            width = info.width;
            height = info.height;
            result.source = TThumbnailResult::Decoded;
        }
        result.image = imaging::ToQImage(thumbnail);
        result.width = width;
        result.height = height;
        // A result read from the cache returned early, so only newly made thumbnails are written;
        // a failed Store is ignored.
        if (cache && !result.image.isNull())
            cache->Store(path, {result.image, width, height});
    } catch (...) {
        // Swallowing the exception keeps the pool thread's drain loop alive and reports the file
        // as unreadable.
        result = {};
    }
    return result;
}

TThumbnailLoader::TThumbnailLoader(int maxSide, std::optional<TThumbnailCache> cache, int threads,
                                   QObject *parent)
    : QObject(parent), maxSide_(maxSide), cache_(std::move(cache)) {
    // A non-positive count uses the core count clamped to 1..6; with 8 cores that gives 6, and
    // with 2 cores it gives 2.
    threads_ = threads > 0 ? threads : std::clamp(QThread::idealThreadCount(), 1, 6);
    pool_.setMaxThreadCount(threads_);
    pool_.setExpiryTimeout(5000);
}

TThumbnailLoader::~TThumbnailLoader() {
    // stopping_ is set before the deque is cleared, so running drains emit nothing more and end at
    // their next locked check.
    stopping_ = true;
    CancelAll();
    pool_.waitForDone();
}

void TThumbnailLoader::Request(quint64 generation, int row, const QString &path) {
    QMutexLocker lock(&mutex_);
    pending_.push_back({generation, row, path});
    // A new drain task starts only below the limit; with threads_ 4 and 4 running, a fifth job
    // just waits for one of them.
    if (running_ < threads_) {
        ++running_;
        pool_.start([this] { Drain(); });
    }
}

void TThumbnailLoader::KeepOnly(quint64 generation, int first, int last) {
    QMutexLocker lock(&mutex_);
    std::erase_if(pending_, [&](const Job &job) {
        return job.generation != generation || job.row < first || job.row > last;
    });
}

void TThumbnailLoader::CancelAll() {
    QMutexLocker lock(&mutex_);
    pending_.clear();
}

int TThumbnailLoader::PendingCount() const {
    QMutexLocker lock(&mutex_);
    return int(pending_.size());
}

void TThumbnailLoader::WaitForDone() {
    pool_.waitForDone();
}

// The empty check and the --running_ happen under the same lock as Request's push and its running_
// test, so a queued job always has a drain task that will take it.
void TThumbnailLoader::Drain() {
    const TThumbnailCache *cache = cache_ ? &*cache_ : nullptr;
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&mutex_);
            if (pending_.empty() || stopping_) {
                --running_;
                return;
            }
            job = std::move(pending_.front());
            pending_.pop_front();
        }
        // The load runs outside the lock, so other drains and Request are not blocked while a file
        // is read.
        const TThumbnailResult result = LoadThumbnail(job.path, maxSide_, cache);
        // continue returns to the locked check, which then ends the task because stopping_ is set.
        if (stopping_)
            continue;
        // Emitted from the pool thread; receivers connect with a queued connection, as the model
        // does.
        emit Loaded(job.generation, job.row, job.path, result.image, result.width, result.height);
    }
}

} // namespace ovo
