// The work history: the images the user recently opened or saved, kept in
// "OvoEditor_History.DAT" in the program's data folder so that they survive
// between runs.
//
// The file is plain text, one full path a line, each line ended by CR LF,
// oldest first; at most seven lines, each path at most once (exact,
// case-sensitive comparison of whole lines). No widgets: the main window
// builds its "히스토리 (History)" submenu from MenuEntries().
#pragma once

#include <QString>
#include <QStringList>

namespace ovo {

class TWorkHistory {
public:
    static constexpr int Limit = 7;

    // The history file in the program's data folder.
    static QString DefaultFileName();

    explicit TWorkHistory(QString fileName = DefaultFileName());

    const QString &fileName() const { return fileName_; }
    bool Exists() const;

    // The stored paths, oldest first (empty when the file is missing or
    // cannot be read).
    QStringList Lines() const;
    // The paths newest first, as the submenu lists them.
    QStringList MenuEntries() const;

    // Appends `path` unless it is blank or already listed (a listed path keeps
    // its place); the oldest entries give way so that at most Limit remain.
    // Creates the file when missing. False when the file cannot be written.
    bool AddToHistory(const QString &path);

private:
    QString fileName_;
};

} // namespace ovo
