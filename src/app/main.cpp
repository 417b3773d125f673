/*
 * Starts the Qt application, sets the organisation and application names and the Korean UI font,
 * then shows the main window with the command-line arguments that follow the program name.
 */
#include "app/FrmMain.h"
#include "platform/Folders.h"
#include "platform/UiFont.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QLatin1String(ovo::kOrganisationName));
    QCoreApplication::setApplicationName(QLatin1String(ovo::kApplicationName));
    ovo::ApplyKoreanUiFont();
    // [window id of the calling program] [image path]
    TMainForm window(QCoreApplication::arguments().mid(1));
    window.show();
    return app.exec();
}
