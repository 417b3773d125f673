// Work on many files: thumbnails for the browser and batch conversions.
//
// A batch runs its files on several threads at once (one file per thread, one
// thread per core by default): decoding and encoding a JPEG cannot be split
// over cores, files can. Results are the same whatever the number of threads.
// While a batch runs it installs its own status callback (so the pixel
// operations on the worker threads stop early when the batch is cancelled and
// never call the application's callback from a worker thread), and puts the
// previous one back at the end.
#pragma once

#include "imaging/bitmap/Bitmap.h"
#include "imaging/codecs/Codecs.h"

#include <functional>
#include <string>
#include <vector>

namespace imaging {

// Loads `path` scaled so that its longer side is `maxSide` pixels (1 ... 65536),
// upright by its EXIF orientation; a picture already that small keeps its
// size. JPEG files decode straight at 1/2, 1/4 or 1/8 of their size (DCT
// scaling, never below the wanted size) before the final bicubic reduction;
// other formats decode in full. The result has 24 bits (32 when the file has
// alpha). `info`, when given, receives the file's own size and format.
int MakeThumbnail(const std::string &path, int maxSide, Bitmap &thumbnail, FileInfo *info = nullptr);

// The size a picture of width x height gets as a thumbnail of maxSide: the
// longer side becomes maxSide, the other keeps the proportion (rounded, at
// least 1). Pictures within maxSide keep their size.
void ThumbnailSize(int width, int height, int maxSide, int &thumbWidth, int &thumbHeight);

// One file of a batch: read `source`, write `target`.
struct BatchItem {
    std::string source;
    std::string target;
};

// What to do with each picture between loading and saving. Runs on a worker
// thread, several at a time: it must only touch the bitmap it is given.
// Returns SUCCESS or a failure code (the file then counts as failed).
using BatchStep = std::function<int(Bitmap &bitmap)>;

struct BatchOptions {
    int format = FILE_JPEG; // save format of every target; FILE_UNKNOWN: the one its extension names
    int bitsPerPixel = 0;   // 0: the picture's own depth (JPEG: 24 bits, grey stays 8)
    int qualityFactor = 2;  // 2 (best) ... 255 (smallest), for JPEG
    int threads = 0;        // files at a time; 0 = ParallelThreadCount() (one per core)
    // Called on the calling thread at the start with 0 and as files finish
    // (done of total; files finishing together are reported at once); return
    // false to cancel. Files being worked on stop at their next progress
    // report; files not yet started are not touched.
    std::function<bool(int done, int total)> progress;
};

struct BatchResult {
    int succeeded = 0;
    int cancelled = 0;       // files not done because the batch was cancelled
    std::vector<int> failed; // indices into the items, in order
    std::vector<int> codes;  // one failure code per index in `failed`
};

// Loads every item's source, applies `step` (none: a conversion) and saves the
// target in options.format. A file that fails is recorded and the others go
// on. Returns SUCCESS when the batch ran through (see result.failed for the
// files that failed), ERR_USER_ABORT when a cancel left files undone, ERR_INV_PARAMETER
// for a format we cannot write, a depth it cannot hold, a quality factor
// outside 2 ... 255 or a negative thread count.
int ProcessFiles(const std::vector<BatchItem> &items, const BatchStep &step, const BatchOptions &options,
                 BatchResult &result);

// The batch the editor's "resize folder" runs: every picture to `percent` %
// (1 ... 1000) of its size with SizeBitmap's `sizeFlags`, saved as options say.
int BatchResize(const std::vector<BatchItem> &items, int percent, int sizeFlags, const BatchOptions &options,
                BatchResult &result);

// Thumbnails of at most maxSide pixels (MakeThumbnail), saved as options say.
int BatchThumbnails(const std::vector<BatchItem> &items, int maxSide, const BatchOptions &options,
                    BatchResult &result);

} // namespace imaging
