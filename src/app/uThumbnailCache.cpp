#include "app/uThumbnailCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QUrl>

namespace ovo {

namespace {

const QString kUri = QStringLiteral("Thumb::URI");
const QString kMTime = QStringLiteral("Thumb::MTime");
const QString kWidth = QStringLiteral("Thumb::Image::Width");
const QString kHeight = QStringLiteral("Thumb::Image::Height");

QString MTimeOf(const QFileInfo &info) {
    return QString::number(info.lastModified().toSecsSinceEpoch());
}

} // namespace

TThumbnailCache::TThumbnailCache(int maxSide, const QString &root) {
    QString base = root.isEmpty() ? DefaultRoot() : root;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    folder_ = base + (maxSide <= 128 ? QStringLiteral("normal/") : QStringLiteral("large/"));
}

QString TThumbnailCache::DefaultRoot() {
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/thumbnails/");
}

QString TThumbnailCache::FileUri(const QString &path) {
    return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
}

QString TThumbnailCache::CacheFileFor(const QString &path) const {
    const QByteArray md5 = QCryptographicHash::hash(FileUri(path).toUtf8(), QCryptographicHash::Md5);
    return folder_ + QString::fromLatin1(md5.toHex()) + QStringLiteral(".png");
}

bool TThumbnailCache::Load(const QString &path, TCachedThumbnail &out) const {
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    // The keys are read from the decoded image: the reader's own text()
    // splits keys at their first ':'. A thumbnail is small; decoding it is cheap.
    QImageReader reader(CacheFileFor(path), "png");
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return false;
    if (image.text(kMTime) != MTimeOf(file) || image.text(kUri) != FileUri(path))
        return false;
    bool okW = false, okH = false;
    const int width = image.text(kWidth).toInt(&okW);
    const int height = image.text(kHeight).toInt(&okH);
    if (!okW || !okH || width <= 0 || height <= 0)
        return false;
    out.image = std::move(image);
    out.width = width;
    out.height = height;
    return true;
}

bool TThumbnailCache::Store(const QString &path, const TCachedThumbnail &thumbnail) const {
    const QFileInfo file(path);
    if (thumbnail.image.isNull() || !file.isFile() || file.absoluteFilePath().startsWith(folder_))
        return false;
    if (!QDir().mkpath(folder_))
        return false;
    // The standard asks for folders and files private to the user.
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // In a format the PNG writer takes as it is (a conversion on its side
    // would lose the text keys).
    QImage image = thumbnail.image.convertToFormat(thumbnail.image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                                     : QImage::Format_RGB888);
    image.setText(kUri, FileUri(path));
    image.setText(kMTime, MTimeOf(file));
    image.setText(kWidth, QString::number(thumbnail.width));
    image.setText(kHeight, QString::number(thumbnail.height));
    image.setText(QStringLiteral("Software"), QStringLiteral("Ovo Image Editor"));
    const QString target = CacheFileFor(path);
    // Written beside the target and renamed over it when complete.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&out, "png");
    writer.setCompression(1); // small pictures: speed matters more than bytes
    if (!writer.write(image) || !out.commit())
        return false;
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace ovo
