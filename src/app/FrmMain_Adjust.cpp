// The colour adjustment dialogs, the colour depth commands and compress.
#include "app/FrmMain.h"

#include "filters/FrmColorControl.h"
#include "filters/FrmRGB.h"
#include "filters/core/uColorAdjust.h"
#include "imaging/color/ColorRes.h"

#include <QAction>

#include <array>

// Wires each adjustment and colour-depth action to its handler and enables it. The actions must
// already exist when this runs.
void TMainForm::ConnectAdjustCommands() {
    // The menu items and the toolbar buttons 14 and 15 share these actions;
    // each carries its mode as its Tag.
    for (QAction *item : {ChangeBrightness, ChangeHue}) {
        // The lambda reads the action's data when it is triggered, not when it is connected. A Tag
        // changed later is therefore still honoured.
        connect(item, &QAction::triggered, this,
                [this, item] { ControlColorChangeClick(item->data().toInt()); });
        item->setEnabled(true);
    }
    connect(actRGBChange, &QAction::triggered, this, &TMainForm::actRGBChangeExecute);
    connect(actRGBBalance, &QAction::triggered, this, &TMainForm::actRGBBalanceExecute);
    connect(ControlColorCompress, &QAction::triggered, this, &TMainForm::ControlColorCompressClick);
    // The position in this list is the index passed to ChangeColourDepth, which looks it up in
    // filters::kColorDepths. The order must match that table: for example actColorG256 sends index
    // 3.
    const std::array<QAction *, 8> depths{actColorBW,  actColorHalftone, actColorG16, actColorG256,
                                          actColorC16, actColorC256,     actColorCH,  actColorCT};
    for (int i = 0; i < int(depths.size()); ++i)
        connect(depths[size_t(i)], &QAction::triggered, this, [this, i] { ChangeColourDepth(i); });
    for (QAction *action : {actRGBChange, actRGBBalance, ControlColorCompress})
        action->setEnabled(true);
    for (QAction *action : depths)
        action->setEnabled(true);
}

void TMainForm::CentreDialog(QWidget *dialog) {
    // Sizing to the contents first makes width() and height() final before the position is worked
    // out.
    dialog->adjustSize();
    // Places the dialog's centre on the window's centre in global coordinates. For example, an
    // 800x600 window and a 300x200 dialog give the local point (250,200).
    dialog->move(mapToGlobal(QPoint((width() - dialog->width()) / 2, (height() - dialog->height()) / 2)));
}

void TMainForm::ControlColorChangeClick(int tag) {
    OpenColourAdjust(tag);
}

// A mode of zero or below does nothing. If the command scope refuses to start, the method also
// returns at once.
void TMainForm::OpenColourAdjust(int mode) {
    if (mode <= 0)
        return;
    ovo::TCommandScope command(*this);
    if (!command)
        return;
    // Zero-initialised, and filled only when the dialog is accepted, so the filter never reads
    // undefined slider values.
    std::array<int, 3> values{};
    // The picture comes to 24 bits before the dialog; that stays if it is cancelled.
    const bool accepted = command.ShowDialog([&] {
        TColorCForm dialog(WorkImage, mode, &Prompts(), this);
        CentreDialog(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        values = dialog.Values();
        return true;
    });
    if (!accepted)
        return;
    // An undo step is recorded only when ApplyColorControl reports SUCCESS inside Run.
    if (command.Run([&] {
            return filters::ApplyColorControl(WorkImage, mode, values[0], values[1], values[2]) ==
                   imaging::SUCCESS;
        }))
        command.RecordUndo();
}

namespace {

// 24 bits, top row first: how the RGB dialogs hand the picture back.
bool MakeWorkImage24(imaging::Bitmap &image) {
    // Pictures below 24 bits are converted in place to 24-bit BGR, and then turned to top-left
    // orientation if needed. It returns false if either conversion fails. A 24-bit top-left
    // picture passes through untouched.
    if (image.bitsPerPixel < 24 &&
        imaging::ColorResBitmap(image, image, 24, imaging::CRF_BYTEORDERBGR) != imaging::SUCCESS)
        return false;
    return image.viewPerspective == imaging::TOP_LEFT ||
           imaging::ChangeBitmapViewPerspective(image, image, imaging::TOP_LEFT) == imaging::SUCCESS;
}

} // namespace

void TMainForm::RunRGBDialog(int mode, const std::function<bool(TRGBForm &)> &apply) {
    ovo::TCommandScope command(*this);
    if (!command)
        return;
    // Not through ShowDialog: these dialogs leave the picture's depth alone
    // until "확인".
    ProgressCallbackOff();
    bool changed = false;
    try {
        TRGBForm dialog(WorkImage, mode, this);
        CentreDialog(&dialog);
        if (dialog.exec() == QDialog::Accepted)
            changed = command.Run([&] { return apply(dialog) && MakeWorkImage24(WorkImage); });
    } catch (...) {
    }
    // Reached even after an exception, because the catch above swallows it. Progress is therefore
    // always turned back on.
    ProgressCallbackOn();
    if (changed)
        command.RecordUndo();
}

void TMainForm::actRGBChangeExecute() {
    RunRGBDialog(TRGBForm::ColourChange, [this](TRGBForm &dialog) {
        const imaging::Bitmap &modified = dialog.ModifiedImage();
        // An unallocated result means the dialog produced nothing. Returning false makes Run treat
        // the step as failed, so no undo is recorded.
        if (!modified.allocated())
            return false;
        WorkImage = modified;
        return true;
    });
}

void TMainForm::actRGBBalanceExecute() {
    RunRGBDialog(TRGBForm::GreyBalance, [this](TRGBForm &dialog) {
        const std::array<int, 3> sliders = dialog.BalanceSliders();
        // The three balance sliders are passed in dialog order as the three gray-balance
        // arguments.
        return filters::ApplyGrayBalance(WorkImage, sliders[0], sliders[1], sliders[2]) == imaging::SUCCESS;
    });
}

void TMainForm::ControlColorCompressClick() {
    ovo::TCommandScope command(*this);
    if (!command)
        return;
    // The working image only comes to 24 bits; the JPEG goes to a new file.
    command.ShowDialog([&] {
        TColorCForm dialog(WorkImage, filters::CC_COMPRESS, &Prompts(), this);
        CentreDialog(&dialog);
        dialog.exec();
        return false;
    });
}

void TMainForm::ChangeColourDepth(int index) {
    // An index outside the depth table is ignored rather than read out of bounds.
    if (index < 0 || index >= int(filters::kColorDepths.size()))
        return;
    ovo::RunImageCommand(*this, [&] {
        return filters::ChangeColorDepth(WorkImage, filters::kColorDepths[size_t(index)]) == imaging::SUCCESS;
    });
}
