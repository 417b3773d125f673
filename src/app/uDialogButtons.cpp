/*
 * Creates a dialog's OK and Cancel buttons and hands them back through reference parameters, then
 * lays them out right-aligned in a row.
 */
#include "app/uDialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace ovo {

void MakeOkCancel(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel, const QString &cancelName) {
    ok = new QPushButton(QString::fromUtf8("확인"), dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is pressed by Enter.
    ok->setDefault(true);
    cancel = new QPushButton(QString::fromUtf8("취소"), dialog);
    cancel->setObjectName(cancelName);
}

QHBoxLayout *OkCancelRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel, QWidget *leading,
                         const QString &cancelName) {
    MakeOkCancel(dialog, ok, cancel, cancelName);
    // The row has no parent, so the caller must add it to a layout.
    auto *row = new QHBoxLayout;
    if (leading)
        row->addWidget(leading);
    // The stretch keeps any leading widget on the left and pushes OK and Cancel to the right.
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace ovo
