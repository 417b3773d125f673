// Small pieces the editor's dialogs share: the "확인" / "취소" pair that ends
// them and the thin frame around their picture boxes.
#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace ovo {

// Makes "확인" (default button, object name btnOK) and "취소" (object name
// `cancelName`) as children of `dialog`.
void MakeOkCancel(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel,
                  const QString &cancelName = QStringLiteral("btnCancel"));

// The same pair at the right of a new row; `leading` (e.g. "초기값"), when
// given, sits at the row's left.
QHBoxLayout *OkCancelRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel, QWidget *leading = nullptr,
                         const QString &cancelName = QStringLiteral("btnCancel"));

// `box` in a thin frame drawn outside its pixels (object name: the box's + "Frame").
QWidget *Framed(QWidget *box, QWidget *parent);

} // namespace ovo
