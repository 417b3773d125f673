// The undo history: every changing command saves the new state of the
// working image as a JPEG snapshot file in the basket folder; Undo steps back
// through the files one per press and, past the oldest, starts again from the
// newest, so repeated presses cycle through the whole history.
//
// Files, names and index arithmetic:
// - Record appends the snapshot's path (basket folder + UniqueTimeName) and
//   sets the index to the number of entries - 1 (an unsigned byte: 255 when
//   the list is empty). With `Limit` (30) entries already, the oldest entry's
//   file is deleted and the entry dropped first.
// - Undo moves the index one back (0 wraps to the last entry) and loads the
//   file found there; a missing file leaves the image as it is (the index has
//   moved all the same).
// - DeleteFiles deletes every entry's file; the entries stay (they name
//   missing files from then on and leave the list as new ones push past the
//   limit).
// - Two snapshots within one millisecond get the same name: the second
//   overwrites the first and the list holds the path twice.
//
// The command does not wait for the JPEG encoding: Record copies the image
// and hands it to one background writer, which writes the snapshots in the
// order they were recorded. Undo waits only until the file it is about to
// load is written. A snapshot whose write fails leaves the list as soon as
// the failure is known (at the next call), as a failed save never entered it.
// At most a few snapshots wait at a time (see kMaxPendingBytes): a command
// recorded while they do waits for the oldest, so memory stays bounded.
//
// Not thread-safe itself: one thread (the window's) calls it.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovo {

class TSnapshotWriter;

class TUndoHistory {
public:
    // `folder` gives the folder snapshots go to, with a trailing "/" (default:
    // the basket folder, created when missing); `name` the file name of a new
    // snapshot (default: UniqueTimeName()).
    explicit TUndoHistory(std::function<QString()> folder = {}, std::function<QString()> name = {});
    // Waits for the snapshot being written; snapshots not yet started are
    // dropped. Files are not deleted here (DeleteFiles does that).
    ~TUndoHistory();
    TUndoHistory(const TUndoHistory &) = delete;
    TUndoHistory &operator=(const TUndoHistory &) = delete;

    // The most entries the list keeps.
    uint8_t Limit = 30;
    // Snapshots waiting to be written may hold up to this many bytes of
    // pixels (at least one snapshot always waits).
    static constexpr size_t kMaxPendingBytes = size_t(256) << 20;

    // RecordUndoSnapshot: nothing when the image holds no pixels. Returns
    // once the image is copied; the file is written in the background.
    void Record(const imaging::Bitmap &image);
    // One press of Undo: true when `image` was replaced by the snapshot.
    // A snapshot that cannot be read leaves `image` as it is.
    bool Undo(imaging::Bitmap &image);
    // Deletes every entry's file, last to first; the entries stay.
    void DeleteFiles();
    // Removes every entry (the files stay; DeleteFiles first to remove them).
    void Clear();

    // Full paths, oldest first.
    QStringList Files();
    // The entry the working image shows.
    uint8_t Index();

    // Blocks until every snapshot recorded so far is written (or failed).
    void WaitForWrites();

private:
    struct Entry {
        QString path;
        uint64_t job; // the writer's job number
    };
    // Drops the entries whose writes are known to have failed.
    void DropFailedEntries();
    // `path`, or the first free `<stem>_<n><ext>` when an entry or a file has it.
    QString DistinctPath(const QString &path) const;

    std::function<QString()> folder_;
    std::function<QString()> name_;
    std::unique_ptr<TSnapshotWriter> writer_;
    std::vector<Entry> entries_;
    uint8_t index_ = 0;
};

} // namespace ovo
