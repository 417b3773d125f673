// Loading the plug-ins "OvoDrawImage" (paint board) and "OvoPrint" (print
// layout) by name for each use.
//
// Each call looks for the library in the program's ../lib folder, then in the
// program's own folder, then on the system's library path; resolves its one
// export, calls it and unloads the library again. A missing library or export
// does nothing and gives 0.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace ovo {

// The exports of the plug-ins.
using CreateDrawFormFunc = int (*)(const imaging::Bitmap *bitmap, const char *path);
using ExecPrintImageFunc = int (*)(quintptr ownerWindow, const imaging::Bitmap *bitmap);

inline constexpr const char *kDrawLibrary = "OvoDrawImage";
inline constexpr const char *kPrintLibrary = "OvoPrint";

class PluginLoader {
public:
    // Searches the program's ../lib folder and its own folder.
    PluginLoader();
    // Searches `folders` (in order) before the system's library path.
    explicit PluginLoader(QStringList folders, bool systemPath = true);

    const QStringList &folders() const { return folders_; }

    // The paint board on `bitmap`; its result file goes to `path`. The
    // plug-in's result (-1: a file was written), or 0.
    int CreateDrawForm(const imaging::Bitmap *bitmap, const QString &path) const;
    // The print window, owned by the native window `ownerWindow` (0: none).
    int ExecPrintImage(quintptr ownerWindow, const imaging::Bitmap *bitmap) const;

    // The full file name of the library that a call would load, empty when
    // none loads.
    QString locate(const QString &library) const;
    // Whether the library loads and exports `symbol` (loads and unloads it).
    bool hasExport(const QString &library, const char *symbol) const;

private:
    // Calls fn(resolved symbol) with the library loaded; 0 when missing.
    template <typename Fn> int withExport(const QString &library, const char *symbol, Fn fn) const;

    QStringList folders_;
    bool systemPath_ = true;
};

} // namespace ovo
