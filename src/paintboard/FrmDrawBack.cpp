// OvoDrawImage: the paint board, loaded by the editor by name.
//
// For now the window shows the picture it was given and closes again; the
// brushes and layers come later.
#include "imaging/bitmap/Bitmap.h"
#include "imaging/qt/QtBridge.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class TDrawBackForm : public QDialog {
public:
    explicit TDrawBackForm(const imaging::Bitmap *bitmap) {
        setWindowTitle(QStringLiteral("그림판 (Ovo Draw Board)"));
        auto *layout = new QVBoxLayout(this);
        auto *picture = new QLabel(this);
        picture->setAlignment(Qt::AlignCenter);
        picture->setMinimumSize(320, 240);
        if (bitmap && bitmap->allocated()) {
            const QImage image = imaging::ToQImage(*bitmap);
            picture->setPixmap(
                QPixmap::fromImage(image.scaled(640, 480, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
        layout->addWidget(picture);
        auto *buttons = new QDialogButtonBox(this);
        buttons->addButton(QStringLiteral("닫기"), QDialogButtonBox::RejectRole);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }
};

} // namespace

// Opens the paint board on a copy of `bitmap`. The painted picture would be
// written to `path`; the result is -1 when a file was written there, else 0.
// The caller's bitmap is only read.
extern "C" Q_DECL_EXPORT int CreateDrawForm(const imaging::Bitmap *bitmap, const char *path) {
    (void)path;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return 0;
    TDrawBackForm form(bitmap);
    form.exec();
    return 0;
}
