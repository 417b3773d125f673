// Fetching one file from the photo service and waiting for it.
#pragma once

#include <QString>
#include <QUrl>

namespace ovo {

// Downloads `url` (http or https only) to `path`, waiting at most
// `timeoutMs`, while pending events other than user input are processed. The
// file is replaced only by a complete download of at most `maxBytes`; any
// failure (network, HTTP status, size, time) leaves an existing file as it was
// and returns false.
bool DownloadFile(const QUrl &url, const QString &path, int timeoutMs = 5000,
                  qint64 maxBytes = 16 * 1024 * 1024);

} // namespace ovo
