#include "app/uUndoHistory.h"

#include "app/uDocument.h"
#include "common/uFunctions.h"
#include "imaging/bitmap/Parallel.h"
#include "imaging/codecs/Codecs.h"
#include "platform/Folders.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace ovo {

// Writes snapshot files on one thread, in the order they were queued. Jobs
// are numbered from 1; a job is "pending" from Enqueue until its file is
// written (or it failed or was cancelled).
class TSnapshotWriter {
public:
    ~TSnapshotWriter() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            for (const Job &job : queue_)
                pendingBytes_ -= job.bytes;
            queue_.clear();
        }
        wake_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

    // Queues the image (moved in) for `path`; waits first while the queued
    // pixels exceed the budget. Returns the job number.
    uint64_t Enqueue(const QString &path, std::unique_ptr<imaging::Bitmap> image) {
        const size_t bytes = image->data.size() + image->region.mask.size();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] {
            return pendingBytes_ == 0 || pendingBytes_ + bytes <= TUndoHistory::kMaxPendingBytes;
        });
        const uint64_t number = ++lastJob_;
        queue_.push_back(Job{number, path, NativePath(path), std::move(image), bytes, false});
        pendingBytes_ += bytes;
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
        lock.unlock();
        wake_.notify_one();
        return number;
    }

    // Blocks until job `number` is no longer pending.
    void Wait(uint64_t number) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return !PendingLocked(number); });
    }

    void WaitAll() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return queue_.empty() && running_ == 0; });
    }

    // Job `number` is not written: dropped when it has not started, its file
    // removed after writing when it is being written.
    void Cancel(uint64_t number) {
        std::lock_guard lock(mutex_);
        if (running_ == number) {
            runningCancelled_ = true;
            return;
        }
        const auto it =
            std::find_if(queue_.begin(), queue_.end(), [&](const Job &job) { return job.number == number; });
        if (it != queue_.end()) {
            pendingBytes_ -= it->bytes;
            queue_.erase(it);
            done_.notify_all();
        }
    }

    // A record whose pixel buffer a finished job left behind (null when none):
    // copying into memory already in use is several times faster than into
    // fresh pages.
    std::unique_ptr<imaging::Bitmap> TakeSpare() {
        std::lock_guard lock(mutex_);
        return std::move(spare_);
    }
    void DropSpare() { std::unique_ptr<imaging::Bitmap> spare = TakeSpare(); }

    // The jobs that failed since the last call.
    std::set<uint64_t> TakeFailures() {
        std::lock_guard lock(mutex_);
        return std::exchange(failed_, {});
    }

private:
    struct Job {
        uint64_t number;
        QString path;
        std::string nativePath;
        std::unique_ptr<imaging::Bitmap> image;
        size_t bytes;
        bool cancelled;
    };

    bool PendingLocked(uint64_t number) const {
        if (running_ == number)
            return true;
        return std::any_of(queue_.begin(), queue_.end(),
                           [&](const Job &job) { return job.number == number; });
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (queue_.empty())
                return; // stopping
            Job job = std::move(queue_.front());
            queue_.pop_front();
            running_ = job.number;
            runningCancelled_ = false;
            lock.unlock();

            int result = imaging::FAILURE;
            try {
                result = imaging::SaveBitmap(job.nativePath, *job.image, imaging::FILE_JPEG, 24, 2, 0);
            } catch (...) {
                result = imaging::FAILURE;
            }
            lock.lock();
            if (!spare_ && !stop_)
                spare_ = std::move(job.image);
            lock.unlock();
            job.image.reset();

            lock.lock();
            if (runningCancelled_) {
                // Deleted while it was being written: the file goes too.
                lock.unlock();
                QFile::remove(job.path);
                lock.lock();
            } else if (result != imaging::SUCCESS) {
                failed_.insert(job.number);
            }
            running_ = 0;
            pendingBytes_ -= job.bytes;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_; // the thread: work or stop
    std::condition_variable done_; // waiters: a job finished or left the queue
    std::deque<Job> queue_;
    std::set<uint64_t> failed_;
    std::unique_ptr<imaging::Bitmap> spare_;
    uint64_t lastJob_ = 0;
    uint64_t running_ = 0; // the job being written, 0 for none
    bool runningCancelled_ = false;
    size_t pendingBytes_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

namespace {

// target = source, reusing target's pixel buffer; the pixels are copied in
// bands on all cores.
void CopyInto(imaging::Bitmap &target, const imaging::Bitmap &source) {
    std::vector<uint8_t> buffer = std::move(target.data);
    target = imaging::Bitmap{};
    target.width = source.width;
    target.height = source.height;
    target.bitsPerPixel = source.bitsPerPixel;
    target.bytesPerLine = source.bytesPerLine;
    target.viewPerspective = source.viewPerspective;
    target.palette = source.palette;
    target.region = source.region;
    target.xResolution = source.xResolution;
    target.yResolution = source.yResolution;
    target.delay = source.delay;
    target.background = source.background;
    target.left = source.left;
    target.top = source.top;
    target.transparent = source.transparent;
    target.transparentColor = source.transparentColor;
    buffer.resize(source.data.size());
    constexpr size_t kBand = size_t(4) << 20;
    const size_t size = source.data.size();
    imaging::ParallelRows(0, int((size + kBand - 1) / kBand), [&](int band) {
        const size_t from = size_t(band) * kBand;
        std::memcpy(buffer.data() + from, source.data.data() + from, std::min(kBand, size - from));
    });
    target.data = std::move(buffer);
}

} // namespace

TUndoHistory::TUndoHistory(std::function<QString()> folder, std::function<QString()> name)
    : folder_(std::move(folder)), name_(std::move(name)), writer_(std::make_unique<TSnapshotWriter>()) {
    if (!folder_)
        folder_ = [] { return ShoppingBasketFolder(); };
    if (!name_)
        name_ = [] { return UniqueTimeName(); };
}

TUndoHistory::~TUndoHistory() = default;

void TUndoHistory::DropFailedEntries() {
    const std::set<uint64_t> failed = writer_->TakeFailures();
    if (failed.empty())
        return;
    const bool onNewest = !entries_.empty() && index_ == entries_.size() - 1;
    for (size_t i = entries_.size(); i-- > 0;) {
        if (!failed.count(entries_[i].job))
            continue;
        entries_.erase(entries_.begin() + ptrdiff_t(i));
        if (index_ > i)
            --index_;
    }
    if (onNewest || index_ >= entries_.size())
        index_ = uint8_t(entries_.size() - 1);
}

void TUndoHistory::Record(const imaging::Bitmap &image) {
    try {
        if (!image.allocated())
            return;
        DropFailedEntries();
        if (!entries_.empty() && entries_.size() >= Limit) {
            writer_->Cancel(entries_.front().job);
            QFile::remove(entries_.front().path);
            entries_.erase(entries_.begin());
        }
        const QString path = DistinctPath(folder_() + name_());
        std::unique_ptr<imaging::Bitmap> copy = writer_->TakeSpare();
        if (!copy)
            copy = std::make_unique<imaging::Bitmap>();
        CopyInto(*copy, image);
        entries_.push_back(Entry{path, writer_->Enqueue(path, std::move(copy))});
        index_ = uint8_t(entries_.size() - 1);
    } catch (...) {
        // Out of memory for the copy: no snapshot, as a failed save.
        index_ = uint8_t(entries_.size() - 1);
    }
}

QString TUndoHistory::DistinctPath(const QString &path) const {
    // Two snapshots within one millisecond get the same time name; the second
    // would overwrite the first (and a basket file of that name). A number
    // before the extension keeps every snapshot its own file.
    const auto inUse = [this](const QString &candidate) {
        for (const Entry &entry : entries_)
            if (entry.path == candidate)
                return true;
        return QFileInfo::exists(candidate);
    };
    if (!inUse(path))
        return path;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString stem = dot > slash ? path.left(dot) : path;
    const QString extension = dot > slash ? path.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = stem + QLatin1Char('_') + QString::number(n) + extension;
        if (!inUse(candidate))
            return candidate;
    }
}

bool TUndoHistory::Undo(imaging::Bitmap &image) {
    DropFailedEntries();
    if (entries_.empty())
        return false;
    index_ = index_ == 0 || index_ >= entries_.size() ? uint8_t(entries_.size() - 1) : uint8_t(index_ - 1);
    const Entry entry = entries_[index_];
    writer_->Wait(entry.job);
    if (!QFileInfo::exists(entry.path))
        return false;
    // Read into a record of its own: a file that cannot be read leaves the
    // working image as it was.
    imaging::Bitmap loaded;
    if (imaging::LoadBitmap(NativePath(entry.path), loaded, 0, imaging::ORDER_BGR) != imaging::SUCCESS)
        return false;
    imaging::ChangeBitmapViewPerspective(loaded, loaded, imaging::TOP_LEFT);
    image = std::move(loaded);
    return true;
}

void TUndoHistory::DeleteFiles() {
    for (size_t i = entries_.size(); i-- > 0;) {
        writer_->Cancel(entries_[i].job);
        if (QFileInfo::exists(entries_[i].path))
            QFile::remove(entries_[i].path);
    }
    writer_->DropSpare(); // another picture comes next
}

void TUndoHistory::Clear() {
    entries_.clear();
    index_ = 0;
}

QStringList TUndoHistory::Files() {
    DropFailedEntries();
    QStringList files;
    for (const Entry &entry : entries_)
        files << entry.path;
    return files;
}

uint8_t TUndoHistory::Index() {
    DropFailedEntries();
    return index_;
}

void TUndoHistory::WaitForWrites() {
    writer_->WaitAll();
}

} // namespace ovo
