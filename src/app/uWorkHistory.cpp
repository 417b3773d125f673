/*
 * Keeps the list of recent paths in a text file: Lines reads and splits it, MenuEntries reverses
 * that list for display, and AddToHistory reads the current list, drops the oldest entries and
 * writes the whole file back through QSaveFile. The file on disk is replaced only when commit
 * succeeds, so a failed write leaves the previous history as it was.
 */
#include "app/uWorkHistory.h"

#include "common/uFunctions.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace ovo {

QString TWorkHistory::DefaultFileName() {
    return SystemFolder() + QStringLiteral("OvoEditor_History.DAT");
}

TWorkHistory::TWorkHistory(QString fileName) : fileName_(std::move(fileName)) {}

bool TWorkHistory::Exists() const {
    return QFile::exists(fileName_);
}

QStringList TWorkHistory::Lines() const {
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromLocal8Bit(file.readAll());
    // CR LF pairs are folded to LF first, so files ended either way split into the same lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList TWorkHistory::MenuEntries() const {
    QStringList entries = Lines();
    std::reverse(entries.begin(), entries.end());
    return entries;
}

bool TWorkHistory::AddToHistory(const QString &path) {
    if (path.trimmed().isEmpty())
        return true;
    QStringList lines = Lines();
    if (Exists() && lines.contains(path, Qt::CaseSensitive))
        return true;
    // Trims to Limit - 1 so that appending brings the count to exactly Limit: seven stored paths
    // drop to six, oldest first, then the new one makes seven.
    while (lines.size() > Limit - 1)
        lines.removeFirst();
    lines << path;
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString &line : lines)
        file.write(line.toLocal8Bit() + "\r\n");
    // commit renames the temporary file over the old one only if every write succeeded; otherwise
    // it returns false and the old file stays.
    return file.commit();
}

} // namespace ovo
