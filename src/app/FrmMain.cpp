#include "app/FrmMain.h"

#include "common/uFunctions.h"
#include "platform/Folders.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>

namespace {

// A colour ramp to try the plug-ins on until pictures can be opened.
imaging::Bitmap SamplePicture() {
    imaging::Bitmap bitmap;
    if (imaging::CreateBitmap(bitmap, 640, 480, 24) != imaging::SUCCESS)
        return bitmap;
    for (int y = 0; y < bitmap.height; ++y) {
        uint8_t *row = bitmap.row(y);
        for (int x = 0; x < bitmap.width; ++x) {
            row[3 * x] = uint8_t(255 * y / (bitmap.height - 1));
            row[3 * x + 1] = uint8_t(128 + 127 * (x - y) / 640);
            row[3 * x + 2] = uint8_t(255 * x / (bitmap.width - 1));
        }
    }
    return bitmap;
}

// Shows the working picture shrunk to fit and centred.
class TWorkView : public QWidget {
public:
    TWorkView(const imaging::Bitmap &picture, QWidget *parent) : QWidget(parent), picture_(picture) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0xD6, 0xD6, 0xD6));
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        if (!picture_.allocated())
            return;
        QPainter painter(this);
        const ovo::Rect client{0, 0, width(), height()};
        ovo::Rect r =
            ovo::FitRectInto(ovo::Rect{0, 0, picture_.width, picture_.height}, width() - 20, height() - 20);
        r = ovo::CentreRectIn(r, client);
        ovo::PaintBitmapRecord(painter, picture_, nullptr, r);
    }

private:
    const imaging::Bitmap &picture_;
};

} // namespace

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent) {
    setWindowTitle(MainCaption());
    resize(1014, 746);
    setWindowState(windowState() | Qt::WindowMaximized);
    WorkImage = SamplePicture();
    setCentralWidget(new TWorkView(WorkImage, this));
    CreateActions();
}

QString TMainForm::MainCaption() {
    return QStringLiteral("오보 이미지 에디터 ver 2.x");
}

void TMainForm::CreateActions() {
    actFileQuit = new QAction(QStringLiteral("종료"), this);
    actFileQuit->setObjectName(QStringLiteral("actFileQuit"));
    connect(actFileQuit, &QAction::triggered, this, &QWidget::close);
    menuBar()->addMenu(QStringLiteral("파일"))->addAction(actFileQuit);

    actHighClassPaintImage = new QAction(QStringLiteral("그림판 "), this);
    actHighClassPaintImage->setObjectName(QStringLiteral("actHighClassPaintImage"));
    actHighClassPaintImage->setStatusTip(
        QStringLiteral("그림판 - 기본적인 Brush 를 선택하여 사진에 그리기를 합니다."));
    connect(actHighClassPaintImage, &QAction::triggered, this, &TMainForm::actHighClassPaintImageExecute);
    menuBar()->addMenu(QStringLiteral("고급기능"))->addAction(actHighClassPaintImage);

    actResultFuncPrint = new QAction(QStringLiteral("인쇄 하기"), this);
    actResultFuncPrint->setObjectName(QStringLiteral("actResultFuncPrint"));
    actResultFuncPrint->setStatusTip(QStringLiteral("인쇄하기 - 간단하게 인쇄를 하도록 합니다."));
    connect(actResultFuncPrint, &QAction::triggered, this, &TMainForm::actResultFuncPrintExecute);
    menuBar()->addMenu(QStringLiteral("결과활용"))->addAction(actResultFuncPrint);
}

void TMainForm::actHighClassPaintImageExecute() {
    if (!WorkImage.allocated())
        return;
    const QString path = ovo::ShoppingBasketFolder() + ovo::UniqueTimeName();
    plugins_.CreateDrawForm(&WorkImage, path);
    // Taking the painted picture back comes with opening files; until then the
    // result file is only cleaned up.
    QFile::remove(path);
    centralWidget()->update();
}

void TMainForm::actResultFuncPrintExecute() {
    if (!WorkImage.allocated())
        return;
    plugins_.ExecPrintImage(quintptr(winId()), &WorkImage);
    centralWidget()->update();
}
