// Soft-glow, pixel arithmetic, red-eye removal, shear and rain.
//
// Each command opens its dialog on the working image; the dialog applies its
// effect and records the undo snapshot on "확인", and the command's final step
// refreshes the status bar, the view geometry and the picture.
#include "app/FrmMain.h"
#include "filters/FrmBBoshasy.h"
#include "filters/FrmPixel.h"
#include "filters/FrmRegion.h"
#include "filters/FrmShear.h"

#include <QAction>

namespace {

// Centres the dialog over its owner.
void CentreOver(QDialog &dialog, QWidget &owner) {
    dialog.move(owner.mapToGlobal(
        QPoint((owner.width() - dialog.width()) / 2, (owner.height() - dialog.height()) / 2)));
}

} // namespace

void TMainForm::ConnectEffectDialogCommands() {
    const auto connectTo = [this](QAction *action, void (TMainForm::*run)()) {
        connect(action, &QAction::triggered, this, run);
        action->setEnabled(true);
    };
    connectTo(actControlBBoshasy, &TMainForm::actControlBBoshasyExecute);
    connectTo(actControlPixelCombine, &TMainForm::actControlPixelCombineExecute);
    connectTo(actHighClassRedEye, &TMainForm::actHighClassRedEyeExecute);
    connectTo(actViewShearImage, &TMainForm::actViewShearImageExecute);
    connectTo(actHighClassMotionBlur, &TMainForm::actHighClassMotionBlurExecute);
}

void TMainForm::actControlBBoshasyExecute() {
    ovo::TCommandScope command(*this);
    if (!command)
        return;
    command.ShowDialog([&] {
        TBBoshasyForm dialog(
            *this, [this] { OpenHomePage(); }, this);
        CentreOver(dialog, *this);
        return dialog.exec() == QDialog::Accepted;
    });
}

void TMainForm::actControlPixelCombineExecute() {
    ovo::TCommandScope command(*this);
    if (!command)
        return;
    // The picture is brought to 24 bits first (ShowDialog), so that the
    // combination can write into it.
    command.ShowDialog([&] {
        TPixelForm dialog(*this, TPixelForm::Mode::PixelCombine, this);
        CentreOver(dialog, *this);
        return dialog.exec() == QDialog::Accepted;
    });
}

void TMainForm::actHighClassMotionBlurExecute() {
    ovo::TCommandScope command(*this);
    if (!command)
        return;
    command.ShowDialog([&] {
        TPixelForm dialog(*this, TPixelForm::Mode::Rain, this);
        CentreOver(dialog, *this);
        return dialog.exec() == QDialog::Accepted;
    });
}

void TMainForm::actHighClassRedEyeExecute() {
    ovo::TCommandScope command(*this);
    if (!command)
        return;
    command.ShowDialog([&] {
        TRegionForm dialog(
            *this, Prompts(), [this] { OpenHomePage(); }, this);
        CentreOver(dialog, *this);
        return dialog.exec() == QDialog::Accepted;
    });
}

void TMainForm::actViewShearImageExecute() {
    ovo::TCommandScope command(*this);
    if (!command)
        return;
    // Shearing keeps the picture's depth: no conversion to 24 bits here.
    ProgressCallbackOff();
    try {
        TShearForm dialog(*this, Prompts(), this);
        CentreOver(dialog, *this);
        dialog.exec();
    } catch (...) {
    }
    ProgressCallbackOn();
}
