// A computation that a dialog asks for on every slider move and that runs
// off the GUI thread, one at a time, always for the newest request.
//
// Request() starts the job at once when nothing runs. While one runs, a new
// request waits in a single slot and replaces the one waiting there, which
// is never computed: a drag only costs the positions the worker can keep up
// with. Each finished result is handed to `done` on the GUI thread with
// `latest` telling whether it answers the newest request (a result of an
// older one is still newer than what the dialog shows, so it may show it,
// but must not take it as final). Flush() blocks until the newest request's
// result has been delivered; the destructor drops the waiting request and
// waits for the running one, so a job never outlives its dialog's data.
#pragma once

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace ovo {

template <typename Result> class TLatestJob {
public:
    using Job = std::function<Result()>;
    using Done = std::function<void(const Result &result, bool latest)>;

    explicit TLatestJob(Done done) : done_(std::move(done)) {
        QObject::connect(&watcher_, &QFutureWatcherBase::finished, &watcher_, [this] { Finished(); });
    }
    ~TLatestJob() { Abandon(); }
    TLatestJob(const TLatestJob &) = delete;
    TLatestJob &operator=(const TLatestJob &) = delete;

    void Request(Job job) {
        ++requested_;
        if (running_) {
            waiting_ = std::move(job);
            return;
        }
        Start(std::move(job));
    }

    // Waits for the running job and the one waiting, delivering their results.
    void Flush() {
        while (running_) {
            watcher_.waitForFinished();
            Finished();
        }
    }

    // Drops the waiting request and waits for the running job without
    // delivering its result; nothing is delivered afterwards.
    void Abandon() {
        waiting_.reset();
        watcher_.disconnect();
        watcher_.waitForFinished();
        running_ = false;
    }

    bool Busy() const { return running_; }
    // Requests made so far, and jobs actually started (tests, benchmarks).
    uint64_t Requested() const { return requested_; }
    uint64_t Started() const { return started_; }

private:
    void Start(Job job) {
        running_ = true;
        runningRequest_ = requested_;
        ++started_;
        watcher_.setFuture(QtConcurrent::run(std::move(job)));
    }

    // Runs from the watcher's signal or from Flush(); whichever comes second
    // for the same job finds nothing to do.
    void Finished() {
        if (!running_ || !watcher_.future().isFinished())
            return;
        running_ = false;
        const bool latest = runningRequest_ == requested_;
        const Result result = watcher_.future().result();
        if (waiting_) {
            Job next = std::move(*waiting_);
            waiting_.reset();
            Start(std::move(next));
        }
        done_(result, latest);
    }

    Done done_;
    QFutureWatcher<Result> watcher_;
    std::optional<Job> waiting_;
    bool running_ = false;
    uint64_t requested_ = 0, runningRequest_ = 0, started_ = 0;
};

} // namespace ovo
