#include "app/FrmMain.h"

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("오보 이미지 에디터 ver 2.x"));
}
