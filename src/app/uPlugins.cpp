/*
 * Finds plug-in libraries and calls their single exports. Each public call loads the first library
 * candidate that loads, resolves one symbol, calls it through withExport and unloads the library
 * before returning. No library stays loaded between calls.
 */
#include "app/uPlugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>

#include <memory>

namespace ovo {

namespace {

QStringList DefaultFolders() {
    // Without an application object the program's folder is unknown, so only the system path is
    // searched.
    if (!QCoreApplication::instance())
        return {};
    const QString bin = QCoreApplication::applicationDirPath();
    // ../lib is searched before the program's own folder.
    return {QDir::cleanPath(bin + QStringLiteral("/../lib")), bin};
}

} // namespace

PluginLoader::PluginLoader() : folders_(DefaultFolders()) {}

PluginLoader::PluginLoader(QStringList folders, bool systemPath)
    : folders_(std::move(folders)), systemPath_(systemPath) {}

namespace {

// Loads the first library that loads: each folder in turn, then (optionally)
// the bare name, which the system's loader looks up on its library path.
std::unique_ptr<QLibrary> Load(const QStringList &folders, bool systemPath, const QString &library) {
    QStringList candidates;
    for (const QString &folder : folders)
        if (!folder.isEmpty())
            candidates << QDir(folder).filePath(library);
    if (systemPath)
        candidates << library;
    for (const QString &candidate : candidates) {
        auto lib = std::make_unique<QLibrary>(candidate);
        // The first candidate that loads wins. A library that exists but fails to load falls
        // through to the next one.
        if (lib->load())
            return lib;
    }
    return nullptr;
}

} // namespace

template <typename Fn> int PluginLoader::withExport(const QString &library, const char *symbol, Fn fn) const {
    std::unique_ptr<QLibrary> lib = Load(folders_, systemPath_, library);
    if (!lib)
        return 0;
    int result = 0;
    // A missing symbol leaves the result 0, as with a missing library.
    if (QFunctionPointer entry = lib->resolve(symbol))
        result = fn(entry);
    // The library is unloaded right after the export returns, so nothing the plug-in created may
    // be used after the call.
    lib->unload();
    return result;
}

int PluginLoader::CreateDrawForm(const imaging::Bitmap *bitmap, const QString &path) const {
    // The encoded name is kept outside the lambda so its buffer lives through the plug-in call.
    const QByteArray name = QFile::encodeName(path);
    return withExport(QLatin1String(kDrawLibrary), "CreateDrawForm", [&](QFunctionPointer entry) {
        return reinterpret_cast<CreateDrawFormFunc>(entry)(bitmap, name.constData());
    });
}

int PluginLoader::ExecPrintImage(quintptr ownerWindow, const imaging::Bitmap *bitmap) const {
    return withExport(QLatin1String(kPrintLibrary), "ExecPrintImage", [&](QFunctionPointer entry) {
        return reinterpret_cast<ExecPrintImageFunc>(entry)(ownerWindow, bitmap);
    });
}

QString PluginLoader::locate(const QString &library) const {
    std::unique_ptr<QLibrary> lib = Load(folders_, systemPath_, library);
    if (!lib)
        return {};
    const QString file = lib->fileName();
    lib->unload();
    return file;
}

bool PluginLoader::hasExport(const QString &library, const char *symbol) const {
    // The callback returns 1 only once the symbol resolved, so 1 means the export exists.
    return withExport(library, symbol, [](QFunctionPointer) { return 1; }) == 1;
}

} // namespace ovo
