/*
 * Appends NanumGothic to the application font's family list, keeping the current families first.
 * It does nothing without a GUI application or when that font is not installed.
 */
#include "platform/UiFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace ovo {

void ApplyKoreanUiFont() {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const QString nanum = QStringLiteral("NanumGothic");
    if (!QFontDatabase::families().contains(nanum))
        return;
    QFont font = QGuiApplication::font();
    QStringList families = font.families();
    if (families.isEmpty())
        families << font.family();
    if (!families.contains(nanum))
        families << nanum;
    font.setFamilies(families);
    QGuiApplication::setFont(font);
}

} // namespace ovo
