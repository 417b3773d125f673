// Row-parallel loops for the pixel operations.
//
// Work is split into bands of rows; each band is processed on its own thread
// (OpenMP), so results never depend on the number of threads as long as each
// row is computed from the input alone. The progress variant processes the
// rows in ten slices and reports after each one from the calling thread.
#pragma once

#include <functional>

namespace imaging {

// Calls body(y) for every y in [begin, end), rows in parallel.
void ParallelRows(int begin, int end, const std::function<void(int y)> &body);

// As ParallelRows, reporting progress between slices. Returns SUCCESS or
// ERR_USER_ABORT when the status callback asked to stop (the rows done so far
// stay done).
int ParallelRowsWithStatus(int begin, int end, const std::function<void(int y)> &body);

// Number of worker threads the loops use (for benchmarks and tests).
int ParallelThreadCount();
void SetParallelThreadCount(int threads); // 0 = one per core

} // namespace imaging
