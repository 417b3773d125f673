/*
 * Builds thumbnails and runs batches that load, transform and save many files. MakeThumbnail maps
 * a file, reads its header, picks a coarse decode scale and finishes with a bicubic reduction to
 * the size ThumbnailSize computes. ProcessFiles, BatchResize and BatchThumbnails each wrap a
 * producer lambda and hand it to RunBatch. RunBatch checks the options, processes the items on
 * this thread or on an OpenMP team, and tallies each item's code into a BatchResult. For the
 * batch's lifetime StatusGuard installs BatchStatus as the status callback, and CancelScope points
 * each working thread at the batch's cancel flag, so pixel operations stop once the progress
 * callback returns false.
 */
#include "imaging/batch/Batch.h"

#include "imaging/bitmap/Parallel.h"
#include "imaging/bitmap/Status.h"
#include "imaging/codecs/FileMap.h"
#include "imaging/transform/Transform.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <new>

namespace imaging {

// ---------------------------------------------------------------- thumbnails

void ThumbnailSize(int width, int height, int maxSide, int &thumbWidth, int &thumbHeight) {
    // The inputs are copied first, so every early return below leaves the size unchanged: a
    // non-positive size, a non-positive maxSide, or a picture already within maxSide.
    thumbWidth = width;
    thumbHeight = height;
    if (width <= 0 || height <= 0 || maxSide <= 0 || std::max(width, height) <= maxSide)
        return;
    // The longer side (width on a tie) becomes maxSide, and the other is scaled and rounded, at
    // least 1. Example: 4000 x 3000 at 256 gives 256 x lround(3000 * 256 / 4000) = 256 x 192; 1000
    // x 3 at 100 gives 100 x max(1, lround(0.3)) = 100 x 1.
    if (width >= height) {
        thumbWidth = maxSide;
        thumbHeight = std::max(1, int(std::lround(double(height) * maxSide / width)));
    } else {
        thumbHeight = maxSide;
        thumbWidth = std::max(1, int(std::lround(double(width) * maxSide / height)));
    }
}

int MakeThumbnail(const std::string &path, int maxSide, Bitmap &thumbnail, FileInfo *info) {
    // Same bounds as BatchThumbnails checks; they are repeated because MakeThumbnail is also
    // called on its own.
    if (maxSide < 1 || maxSide > 65536)
        return ERR_INV_PARAMETER;
    codec::FileBytes bytes;
    int rc = bytes.open(path);
    if (rc != SUCCESS)
        return rc;
    FileInfo fi;
    // The header alone gives the file's size and depth, which choose the decode scale and the
    // loaded depth before any pixels are decoded.
    rc = GetFileInfoMemory(bytes.data(), bytes.size(), fi);
    if (rc != SUCCESS)
        return rc;
    // The coarsest DCT scale that still leaves at least maxSide pixels on the
    // longer side; the bicubic reduction does the rest.
    const int longer = std::max(fi.width, fi.height);
    LoadOptions options;
    // Tried from coarsest to finest; the first denominator whose rounded-up reduced side still
    // reaches maxSide wins. Example: longer side 4000 with maxSide 256 gives ceil(4000 / 8) = 500
    // >= 256, so 8; with maxSide 600, 500 falls short but ceil(4000 / 4) = 1000 does not, so 4. If
    // none fits, the option keeps its default.
    for (int s : {8, 4, 2})
        if ((longer + s - 1) / s >= maxSide) {
            options.scaleDenominator = s;
            break;
        }
    Bitmap loaded;
    // Only a 32-bit file is loaded with 32 bits, which keeps its alpha; every other file is loaded
    // as 24-bit BGR.
    rc = LoadBitmapMemory(bytes.data(), bytes.size(), loaded, fi.bitsPerPixel == 32 ? 32 : 24, ORDER_BGR,
                          nullptr, &options);
    // A decode that reported success is still refused when the mapped file changed during the
    // read, since the pixels may then come from bytes that are gone.
    if (rc == SUCCESS && bytes.damaged())
        rc = ERR_FILE_READ; // shortened while we read it
    if (rc != SUCCESS)
        return rc;
    // The mapping is released before the resize, so the file is not held during the bicubic pass.
    bytes.close();
    int w = 0, h = 0;
    // The proportion of the file, not of the scaled decode (which rounds up).
    ThumbnailSize(fi.width, fi.height, maxSide, w, h);
    // A picture already within maxSide keeps whatever size the decode produced, so no resize runs.
    if (std::max(fi.width, fi.height) <= maxSide)
        w = loaded.width, h = loaded.height;
    if (w != loaded.width || h != loaded.height) {
        rc = SizeBitmap(loaded, w, h, SIZE_BICUBIC);
        if (rc != SUCCESS)
            return rc;
    }
    // The thumbnail is replaced only on success; every failure above returns before touching it or
    // info.
    thumbnail = std::move(loaded);
    if (info)
        *info = fi;
    return SUCCESS;
}

// ---------------------------------------------------------------- batches

namespace {

// While batches run, the status callback is BatchStatus: on a batch's worker
// thread it answers from that batch's cancel flag; on any other thread it
// passes the call on to the callback installed before.
thread_local const std::atomic<bool> *t_cancel = nullptr;
std::mutex g_installMutex;
int g_activeBatches = 0;
std::atomic<StatusCallback> g_previous{nullptr};
std::atomic<void *> g_previousData{nullptr};

// Returns 0 to stop and 1 to go on. A thread inside a CancelScope answers from its batch's flag
// and calls no application callback. Other threads forward to the saved callback with its own
// data, and go on when there was none.
int BatchStatus(int percent, void *) {
    if (t_cancel)
        return t_cancel->load() ? 0 : 1;
    const StatusCallback previous = g_previous.load();
    return previous ? previous(percent, g_previousData.load()) : 1;
}

class StatusGuard {
public:
    // Counted under g_installMutex: only the first of overlapping batches installs BatchStatus and
    // saves what was there, so a second batch never saves BatchStatus as the previous callback.
    StatusGuard() {
        std::lock_guard lock(g_installMutex);
        if (g_activeBatches++ == 0) {
            StatusCallback previous = nullptr;
            void *data = nullptr;
            SetStatusCallBack(BatchStatus, nullptr, &previous, &data);
            // Kept in atomics because BatchStatus reads them from any thread without taking the
            // mutex.
            g_previous = previous;
            g_previousData = data;
        }
    }
    ~StatusGuard() {
        std::lock_guard lock(g_installMutex);
        // Only the last batch to finish restores the saved callback; SetStatusCallBack hands back
        // the one it replaced, which shows whether BatchStatus was still installed.
        if (--g_activeBatches == 0) {
            StatusCallback current = nullptr;
            void *data = nullptr;
            SetStatusCallBack(g_previous.load(), g_previousData.load(), &current, &data);
            // Someone installed a callback of their own meanwhile: theirs stays.
            if (current != BatchStatus)
                SetStatusCallBack(current, data);
        }
    }
    StatusGuard(const StatusGuard &) = delete;
    StatusGuard &operator=(const StatusGuard &) = delete;
};

class CancelScope {
public:
    // Saves the thread's previous flag and restores it on exit, so nested scopes work and a pooled
    // OpenMP thread does not keep pointing at a finished batch's flag.
    explicit CancelScope(const std::atomic<bool> &cancel) : saved_(t_cancel) { t_cancel = &cancel; }
    ~CancelScope() { t_cancel = saved_; }
    CancelScope(const CancelScope &) = delete;
    CancelScope &operator=(const CancelScope &) = delete;

private:
    const std::atomic<bool> *saved_;
};

// True only for 8 bits with exactly 256 entries, where entry i is grey level i.
bool IsGreyRamp(const Bitmap &bitmap) {
    if (bitmap.bitsPerPixel != 8 || bitmap.palette.size() != 256)
        return false;
    for (int i = 0; i < 256; ++i)
        if (bitmap.palette[size_t(i)] != MakeQuad(uint8_t(i), uint8_t(i), uint8_t(i)))
            return false;
    return true;
}

// An explicit depth always wins. For JPEG a grey-ramp 8-bit picture stays 8 and anything else
// becomes 24; other formats keep the bitmap's own depth.
int SaveDepth(const Bitmap &bitmap, int format, const BatchOptions &options) {
    if (options.bitsPerPixel != 0)
        return options.bitsPerPixel;
    if (format == FILE_JPEG)
        return IsGreyRamp(bitmap) ? 8 : 24;
    return bitmap.bitsPerPixel;
}

// The save format of a target: the batch's, or the one its extension names.
int TargetFormat(const BatchItem &item, const BatchOptions &options) {
    // Otherwise the text after the last dot counts only when that dot follows the last slash or
    // backslash: photo.PNG passes .PNG, while dir.v2/photo has no dot in its file name and gives
    // FILE_UNKNOWN.
    if (options.format != FILE_UNKNOWN)
        return options.format;
    const size_t slash = item.target.find_last_of("/\\"), dot = item.target.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return FILE_UNKNOWN;
    return FormatFromExtension(item.target.substr(dot));
}

using Producer = std::function<int(const BatchItem &item, Bitmap &bitmap)>;

int RunBatch(const std::vector<BatchItem> &items, const Producer &produce, const BatchOptions &options,
             BatchResult &result) {
    // A depth of 0 from SavedDepth is read as a format that cannot be written; the first test asks
    // at 24 bits, the second at the requested depth.
    if (options.threads < 0 || (options.format != FILE_UNKNOWN && SavedDepth(options.format, 24) == 0))
        return ERR_INV_PARAMETER;
    if (options.bitsPerPixel != 0 && options.format != FILE_UNKNOWN &&
        SavedDepth(options.format, options.bitsPerPixel) == 0)
        return ERR_INV_PARAMETER;
    if (options.qualityFactor < 2 || options.qualityFactor > 255)
        return ERR_INV_PARAMETER;
    // The result is reset only after the argument checks, so an invalid call leaves it as it was.
    result = BatchResult{};
    const int total = int(items.size());
    // Each slot is written by exactly one thread, the one that took that index, and is read only
    // after all threads finish.
    std::vector<int> codes(items.size(), 0); // 0: not done
    std::atomic<bool> cancel{false};
    StatusGuard statusGuard;

    // Called with the calling thread only.
    auto report = [&](int done) {
        // Once cancelled, progress is never called again. An exception thrown by the callback
        // leaves goOn false and so cancels the batch.
        if (!options.progress || cancel.load())
            return;
        bool goOn = false;
        try {
            goOn = options.progress(done, total);
        } catch (...) {
        }
        if (!goOn)
            cancel = true;
    };
    auto processOne = [&](size_t i) {
        // Set for the whole item, so status reports from the load, the step and the save all see
        // this batch's cancel flag.
        CancelScope scope(cancel);
        int rc;
        try {
            const int format = TargetFormat(items[i], options);
            Bitmap bitmap;
            // A target whose format cannot be written fails at once, before its source is loaded.
            rc = SavedDepth(format, 24) == 0 ? ERR_FORMAT_UNSUPPORTED : produce(items[i], bitmap);
            if (rc == SUCCESS)
                rc = SaveBitmap(items[i].target, bitmap, format, SaveDepth(bitmap, format, options),
                                options.qualityFactor, 0);
        } catch (const std::bad_alloc &) {
            rc = ERR_NO_MEMORY;
        } catch (...) {
            rc = FAILURE;
        }
        codes[i] = rc;
    };

    report(0);
    // There are never more workers than items. An empty batch gets none and goes through the
    // sequential loop, which then does nothing.
    int workers = options.threads > 0 ? options.threads : ParallelThreadCount();
    workers = std::min(workers, total);
    if (workers <= 1) {
        // One at a time on this thread; each operation may use every core.
        for (size_t i = 0; i < items.size() && !cancel.load(); ++i) {
            processOne(i);
            report(int(i) + 1);
        }
    } else {
        // One file per worker thread. The pixel operations inside run on
        // their worker alone (nested parallel regions are inactive), so the
        // cores are not oversubscribed. Thread 0 (the caller) only reports.
        std::atomic<size_t> next{0};
        std::mutex mutex;
        std::condition_variable changed;
        // done counts finished files and running counts workers still in their loop; started lets
        // the coordinator tell a team that has not yet begun from one that has ended.
        int done = 0, running = 0;
        bool started = false;
#pragma omp parallel num_threads(workers + 1)
        {
            // Thread 0 is the thread that called RunBatch, so the progress callback stays on the
            // caller's thread. When the runtime gives a team of one, that thread works instead.
            const bool coordinator = omp_get_thread_num() == 0 && omp_get_num_threads() > 1;
            if (!coordinator) {
                {
                    std::lock_guard lock(mutex);
                    ++running;
                    started = true;
                }
                const bool alone = omp_get_num_threads() == 1; // the runtime gave no team
                // The atomic post-increment hands out each index once. The cancel flag is checked
                // before taking the next, so files never taken stay 0 and count as cancelled.
                for (size_t i; !cancel.load() && (i = next++) < items.size();) {
                    processOne(i);
                    std::unique_lock lock(mutex);
                    ++done;
                    changed.notify_all();
                    // With no coordinator, the lone worker reports its own progress after dropping
                    // the lock, so the callback never runs under it.
                    if (alone) {
                        lock.unlock();
                        report(done);
                    }
                }
                std::lock_guard lock(mutex);
                --running;
                changed.notify_all();
            } else {
                std::unique_lock lock(mutex);
                int reported = 0;
                for (;;) {
                    // Wakes on new progress, or when every worker that started has left its loop.
                    // Progress wins, and the loop ends only when nothing is left to report.
                    // Several files that finish between wakeups are reported as one count.
                    changed.wait(lock, [&] { return done != reported || (started && running == 0); });
                    if (done == reported)
                        break;
                    reported = done;
                    // The lock is dropped around the callback so workers are not blocked while it
                    // runs.
                    lock.unlock();
                    report(reported);
                    lock.lock();
                }
            }
        }
    }

    for (size_t i = 0; i < codes.size(); ++i) {
        // Code 0 means the file was never processed. It counts as cancelled, as does
        // ERR_USER_ABORT, which a pixel operation returns when BatchStatus stops it. Any other
        // code is a failure, recorded with its index in item order.
        if (codes[i] == SUCCESS) {
            ++result.succeeded;
        } else if (codes[i] == 0 || codes[i] == ERR_USER_ABORT) {
            ++result.cancelled;
        } else {
            result.failed.push_back(int(i));
            result.codes.push_back(codes[i]);
        }
    }
    // A cancel that came after the last file finished leaves no cancelled files, so the call still
    // returns SUCCESS.
    return result.cancelled > 0 ? ERR_USER_ABORT : SUCCESS;
}

} // namespace

int ProcessFiles(const std::vector<BatchItem> &items, const BatchStep &step, const BatchOptions &options,
                 BatchResult &result) {
    return RunBatch(
        items,
        [&](const BatchItem &item, Bitmap &bitmap) {
            // A null step makes this a plain load and save, a format conversion.
            int rc = LoadBitmap(item.source, bitmap);
            if (rc == SUCCESS && step)
                rc = step(bitmap);
            return rc;
        },
        options, result);
}

int BatchResize(const std::vector<BatchItem> &items, int percent, int sizeFlags, const BatchOptions &options,
                BatchResult &result) {
    // Checked once up front, so a bad percentage fails the whole call instead of every file.
    if (percent < 1 || percent > 1000)
        return ERR_INV_PARAMETER;
    return ProcessFiles(
        items,
        [=](Bitmap &bitmap) {
            // Each side is scaled and rounded, at least 1: 1000 x 750 at 33 % gives 330 x 248
            // (247.5 rounds up); 40 pixels at 1 % gives max(1, 0) = 1.
            const int w = std::max(1, int(std::lround(double(bitmap.width) * percent / 100)));
            const int h = std::max(1, int(std::lround(double(bitmap.height) * percent / 100)));
            return SizeBitmap(bitmap, w, h, sizeFlags);
        },
        options, result);
}

int BatchThumbnails(const std::vector<BatchItem> &items, int maxSide, const BatchOptions &options,
                    BatchResult &result) {
    // Checked up front as in BatchResize, so a bad size returns ERR_INV_PARAMETER once instead of
    // failing each file.
    if (maxSide < 1 || maxSide > 65536)
        return ERR_INV_PARAMETER;
    return RunBatch(
        items,
        [=](const BatchItem &item, Bitmap &bitmap) { return MakeThumbnail(item.source, maxSide, bitmap); },
        options, result);
}

} // namespace imaging
