/*
 * Runs one HTTP(S) GET synchronously inside a local event loop. The body is collected in memory,
 * abandoned past maxBytes or on timeout, and written through QSaveFile only after a complete 2xx
 * reply.
 */
#include "app/uDownload.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

namespace ovo {

bool DownloadFile(const QUrl &url, const QString &path, int timeoutMs, qint64 maxBytes) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects are followed, except those that would lower security, such as https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The transfer timeout aborts a stalled transfer. The single-shot timer below caps the whole
    // request at timeoutMs even while data keeps arriving.
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager.get(request);
    QByteArray body;
    bool tooLarge = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        // The size is checked while reading, so an oversized body is cut off early rather than
        // fully buffered.
        if (body.size() > maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // If the reply already finished, its finished signal has been emitted and exec would never be
    // quit.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Collects any bytes that arrived after the last readyRead.
    body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply carries an error, so a timeout or oversize fails here too.
    const bool ok = reply->error() == QNetworkReply::NoError && !tooLarge && body.size() <= maxBytes &&
                    status >= 200 && status < 300;
    reply->deleteLater();
    if (!ok)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes a temporary file and replaces `path` only on commit, so a failed write
    // leaves the old file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(body);
    return file.commit();
}

} // namespace ovo
