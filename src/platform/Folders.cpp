/*
 * Builds the program's folder paths. DataFolder picks $OVO_HOME, or else a folder named after the
 * organisation and application under the per-user generic data location. AlbumFolder appends a
 * content name to that, and the named helpers each pass one fixed name. Every such path goes
 * through EnsureFolder, which creates it with its parents and gives it a trailing "/". The starter
 * folder beside the program is only checked, never created.
 */
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ovo {

namespace {

QString EnsureFolder(const QString &path) {
    QDir().mkpath(path); // failures show up later when the folder is used
    return WithTrailingSlash(path);
}

} // namespace

QString WithTrailingSlash(const QString &folder) {
    // An empty folder stays empty rather than becoming a bare "/", which would name the root.
    if (folder.isEmpty())
        return folder;
    if (folder.endsWith(QLatin1Char('/')))
        return folder;
    // Only the last backslash is swapped: "C:\data\" becomes "C:\data/".
    if (folder.endsWith(QLatin1Char('\\')))
        return folder.left(folder.size() - 1) + QLatin1Char('/');
    return folder + QLatin1Char('/');
}

QString DataFolder() {
    const QString home = qEnvironmentVariable("OVO_HOME");
    // The value is cleaned first, so "/tmp/x/../y/" becomes "/tmp/y" and then "/tmp/y/".
    if (!home.isEmpty())
        return EnsureFolder(QDir::cleanPath(home));
    // AppDataLocation of our own names, whatever names the running program
    // registered (plug-ins and tools share the folder with the editor).
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return EnsureFolder(base + QLatin1Char('/') + QLatin1String(kOrganisationName) + QLatin1Char('/') +
                        QLatin1String(kApplicationName));
}

QString AlbumFolder(const QString &name) {
    // DataFolder already ends with "/", so "Frame" gives "<data>/Frame/".
    return EnsureFolder(DataFolder() + name);
}

QString ShoppingBasketFolder() {
    return AlbumFolder(QStringLiteral("ShoppingBasket"));
}

QString FrameFolder() {
    return AlbumFolder(QStringLiteral("Frame"));
}

QString BorderFolder() {
    return AlbumFolder(QStringLiteral("Border"));
}

QString IconFolder() {
    return AlbumFolder(QStringLiteral("Icon"));
}

QString HighClassGifFolder() {
    return AlbumFolder(QStringLiteral("OVOHighClassGif"));
}

QString StarterContentFolder(const QString &name) {
    // Without an application object there is no program folder to look beside, so no starter
    // content is reported.
    if (!QCoreApplication::instance())
        return {};
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                           QStringLiteral("/../share/ovoalbum/") + name);
    return QFileInfo(folder).isDir() ? WithTrailingSlash(folder) : QString();
}

QStringList ContentFolders(const QString &name) {
    // The user's folder is always listed, even when it holds nothing.
    QStringList folders{AlbumFolder(name)};
    const QString starter = StarterContentFolder(name);
    if (!starter.isEmpty())
        folders << starter;
    return folders;
}

} // namespace ovo
