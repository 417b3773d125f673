#include "common/uFunctions.h"

#include <QCoreApplication>
#include <QDir>

namespace ovo {

QString ProgramFolder() {
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace ovo
