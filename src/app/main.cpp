#include "app/FrmMain.h"
#include "platform/Folders.h"
#include "platform/Settings.h"
#include "platform/UiFont.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QLatin1String(ovo::kOrganisationName));
    QCoreApplication::setApplicationName(QLatin1String(ovo::kApplicationName));
    ovo::ApplyKoreanUiFont();
    TMainForm window;
    ovo::RegisterProgramPath(QCoreApplication::applicationFilePath()); // a failure does not stop start-up
    window.show();
    return app.exec();
}
