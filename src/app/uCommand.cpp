/*
 * Implements the scope that brackets a command on the working image. The constructor decides
 * whether the command runs, RecordUndo saves a snapshot, ShowHourglass sets a wait cursor once,
 * and the destructor restores that cursor and runs the host's final step.
 */
#include "app/uCommand.h"

#include "imaging/color/ColorRes.h"

#include <QApplication>

namespace ovo {

TCommandHost::~TCommandHost() = default;

TCommandScope::TCommandScope(TCommandHost &host, Needs needs)
    : host_(host), active_(needs == Needs::Nothing || host.CommandImage().allocated()) {}

TCommandScope::~TCommandScope() {
    if (hourglass_)
        QApplication::restoreOverrideCursor();
    if (!active_)
        return;
    // The destructor drops errors from the final step rather than letting them leave it.
    try {
        host_.FinishCommand();
    } catch (...) {
    }
}

void TCommandScope::RecordUndo() {
    if (!active_)
        return;
    try {
        host_.RecordUndoSnapshot(host_.CommandImage());
    } catch (...) {
    }
}

void TCommandScope::ShowHourglass() {
    // The cursor is set at most once, so the single restore in the destructor balances it. Nothing
    // is set without a QApplication.
    if (hourglass_ || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    hourglass_ = true;
}

void TCommandScope::BringTo24Bits() {
    imaging::Bitmap &image = host_.CommandImage();
    if (image.allocated() && image.bitsPerPixel < 24)
        imaging::ColorResBitmap(image, image, 24, imaging::CRF_BYTEORDERBGR);
}

} // namespace ovo
