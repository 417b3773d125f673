#include "app/FrmMain.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    TMainForm window;
    window.showMaximized();
    return app.exec();
}
