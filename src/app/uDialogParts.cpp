/*
 * Builds the closing button pair and the picture frame that the dialogs share. OkCancelRow calls
 * MakeOkCancel and lays the pair out after an optional leading widget. Framed wraps a box in a
 * styled QFrame of its own.
 */
#include "app/uDialogParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>

namespace ovo {

void MakeOkCancel(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel, const QString &cancelName) {
    ok = new QPushButton(QString::fromUtf8("확인"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    cancel = new QPushButton(QString::fromUtf8("취소"), dialog);
    cancel->setObjectName(cancelName);
}

QHBoxLayout *OkCancelRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel, QWidget *leading,
                         const QString &cancelName) {
    MakeOkCancel(dialog, ok, cancel, cancelName);
    auto *row = new QHBoxLayout;
    if (leading)
        row->addWidget(leading);
    // The stretch takes all spare width, so the buttons stay at the right edge whatever the
    // leading widget's size.
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QWidget *Framed(QWidget *box, QWidget *parent) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(box->objectName() + QStringLiteral("Frame"));
    // The selector names only the frame's own object name, so the border and white background do
    // not cascade onto the box inside.
    frame->setStyleSheet(
        QStringLiteral("#%1 { border: 1px solid #b4bcc8; background: white; }").arg(frame->objectName()));
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(box);
    return frame;
}

} // namespace ovo
