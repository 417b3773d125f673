// The on-disk thumbnail cache shared with the desktop's file managers: the
// freedesktop.org thumbnail layout.
//
//   $XDG_CACHE_HOME/thumbnails/normal/<md5 of the file URI>.png   (up to 128 pixels)
//   $XDG_CACHE_HOME/thumbnails/large/<md5 of the file URI>.png    (up to 256 pixels)
//
// ($XDG_CACHE_HOME defaults to ~/.cache.) Each PNG carries the text keys
// Thumb::URI (the file's URI) and Thumb::MTime (its modification time in whole
// seconds since the epoch); a thumbnail whose MTime differs from the file's is
// stale and is made again. We also write Thumb::Image::Width and
// Thumb::Image::Height (the picture's own size), which the browser needs for
// its print-size captions; a cached thumbnail without them counts as a miss.
//
// Files are written under a temporary name in the same folder and renamed
// into place, readable by the owner only, so a reader never sees half a file
// and several threads (or programs) may write at once. Thread-safe: every
// routine works on its arguments only.
#pragma once

#include <QImage>
#include <QString>

namespace ovo {

struct TCachedThumbnail {
    QImage image;
    int width = 0; // the picture's own size
    int height = 0;
};

class TThumbnailCache {
public:
    // `maxSide` 128 uses the "normal" folder, anything larger "large".
    // `root`: the thumbnails folder; empty = $XDG_CACHE_HOME/thumbnails (or
    // ~/.cache/thumbnails).
    explicit TThumbnailCache(int maxSide = 128, const QString &root = {});

    static QString DefaultRoot();
    // The folder of this size class, with a trailing "/".
    QString Folder() const { return folder_; }
    // The file URI ("file:///...", percent-encoded as the standard asks) and
    // the cache file of `path` (an absolute path).
    static QString FileUri(const QString &path);
    QString CacheFileFor(const QString &path) const;

    // The cached thumbnail of `path` when present and fresh (same MTime and
    // URI, our size keys present); false otherwise.
    bool Load(const QString &path, TCachedThumbnail &out) const;
    // Writes the thumbnail of `path`; false when it could not be written
    // (the browser then simply shows it without caching). Files inside the
    // cache folder itself are never cached.
    bool Store(const QString &path, const TCachedThumbnail &thumbnail) const;

private:
    QString folder_;
};

} // namespace ovo
