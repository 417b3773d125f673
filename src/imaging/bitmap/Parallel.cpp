/*
 * Runs per-row work over a range, inline or across OpenMP threads, using a process-wide thread
 * count where 0 means one per core. The progress variant runs the range as ten consecutive
 * parallel slices and reports from the calling thread between them.
 */
#include "imaging/bitmap/Parallel.h"

#include "imaging/bitmap/Status.h"
#include "imaging/bitmap/Types.h"

#include <omp.h>

#include <atomic>

namespace imaging {

namespace {
std::atomic<int> g_threads{0};

int Threads() {
    const int t = g_threads.load();
    return t > 0 ? t : omp_get_num_procs();
}
} // namespace

int ParallelThreadCount() {
    return Threads();
}
void SetParallelThreadCount(int threads) {
    g_threads = threads < 0 ? 0 : threads;
}

void ParallelRows(int begin, int end, const std::function<void(int y)> &body) {
    if (end <= begin)
        return;
    const int threads = Threads();
    // A single thread or a single row runs inline, without opening a parallel region.
    if (threads <= 1 || end - begin < 2) {
        for (int y = begin; y < end; ++y)
            body(y);
        return;
    }
#pragma omp parallel for schedule(dynamic, 8) num_threads(threads)
    for (int y = begin; y < end; ++y)
        body(y);
}

int ParallelRowsWithStatus(int begin, int end, const std::function<void(int y)> &body) {
    constexpr int kSlices = 10;
    const int rows = end - begin;
    if (rows <= 0)
        return SUCCESS;
    for (int s = 0; s < kSlices; ++s) {
        // 64-bit products keep the bounds exact on tall ranges; 25 rows give slices 0-2, 2-5, 5-7
        // and so on, ending at 25.
        const int a = begin + int(int64_t(rows) * s / kSlices);
        const int b = begin + int(int64_t(rows) * (s + 1) / kSlices);
        ParallelRows(a, b, body);
        if (!ReportStatus((s + 1) * 100 / kSlices))
            return ERR_USER_ABORT;
    }
    return SUCCESS;
}

} // namespace imaging
