// OvoPrint: the print layout, loaded by the editor by name.
//
// For now the window shows the picture it was given and closes again; the
// page layout and printing come later.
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

class TPrintMainForm : public QDialog {
public:
    TPrintMainForm(const imaging::Bitmap *bitmap, QWidget *owner) : QDialog(owner) {
        setWindowTitle(QStringLiteral("--- 인쇄하기 ---"));
        auto *layout = new QVBoxLayout(this);
        auto *picture = new QLabel(this);
        picture->setAlignment(Qt::AlignCenter);
        picture->setMinimumSize(320, 240);
        if (bitmap && bitmap->allocated()) {
            const QImage image = imaging::ToQImage(*bitmap);
            picture->setPixmap(
                QPixmap::fromImage(image.scaled(480, 480, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
        layout->addWidget(picture);
        auto *buttons = new QDialogButtonBox(this);
        buttons->addButton(QStringLiteral("종료"), QDialogButtonBox::RejectRole);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }
};

} // namespace

// Opens the print window on a copy of `bitmap`, owned by the native window
// `ownerWindow` of this process (0: none). The caller's bitmap is only read.
extern "C" Q_DECL_EXPORT int ExecPrintImage(quintptr ownerWindow, const imaging::Bitmap *bitmap) {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return 0;
    QWidget *owner = ownerWindow ? QWidget::find(WId(ownerWindow)) : nullptr;
    TPrintMainForm form(bitmap, owner);
    form.exec();
    return 0;
}
