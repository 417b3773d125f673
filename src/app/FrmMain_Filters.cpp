// The filter menu, its popups and the three filter dispatchers.
//
// Every filter item carries its tag in data(); the three handlers route the
// tag to ApplyQuickFilter (0-15), ApplyEffectFilter (16-24, 100-108) or
// OpenParametricFilter (111-123). The pixel work, the selection and the
// paste-back are filters::ApplyFilterToImage, the same frame ovoimg runs.
#include "app/FrmMain.h"

#include "filters/FrmArtFilter.h"
#include "filters/core/FilterDispatch.h"

#include <QAction>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>

namespace {

QString S(const char *text) {
    return QString::fromUtf8(text);
}

// The tag's pixel work on the working image through the selection.
bool RunFilter(TMainForm &form, int tag, const filters::FilterArgs &args) {
    return filters::ApplyFilterToImage(form.WorkImage, &form.OriginalImage, tag, form.SelectionRect,
                                       form.ShapeStyle, args) == filters::FILTER_APPLIED;
}

} // namespace

void TMainForm::ConnectFilterCommands() {
    for (QAction *item : FilterItems) {
        const int tag = item->data().toInt();
        const filters::FilterEntry *entry = filters::FindFilter(tag);
        if (!entry)
            continue;
        void (TMainForm::*handler)(int) = nullptr;
        switch (entry->kind) {
        case filters::FilterKind::Original:
        case filters::FilterKind::Quick: handler = &TMainForm::FilterSelectApplyFilterClick; break;
        case filters::FilterKind::Effect: handler = &TMainForm::FilterSelectApplyFilter1Click; break;
        case filters::FilterKind::Parametric: handler = &TMainForm::FilterSelectMoreFiltersClick; break;
        }
        connect(item, &QAction::triggered, this,
                [this, handler, item] { (this->*handler)(item->data().toInt()); });
        item->setEnabled(true);
    }
}

uint32_t TMainForm::NextFilterSeed() {
    return QRandomGenerator::global()->generate();
}

void TMainForm::FilterSelectApplyFilterClick(int tag) {
    if (tag >= 0)
        ApplyQuickFilter(tag);
}

void TMainForm::FilterSelectApplyFilter1Click(int tag) {
    if (tag >= 0)
        ApplyEffectFilter(tag);
}

void TMainForm::FilterSelectMoreFiltersClick(int tag) {
    if (tag > 110 && tag <= 123)
        OpenParametricFilter(tag);
}

void TMainForm::ApplyQuickFilter(int tag) {
    ovo::TCommandScope command(*this);
    if (!command || tag < 0)
        return;
    filters::FilterArgs args;
    args.seed = NextFilterSeed();
    if (command.Run([&] { return RunFilter(*this, tag, args); }))
        command.RecordUndo();
}

void TMainForm::ApplyEffectFilter(int tag) {
    ovo::TCommandScope command(*this);
    if (!command || tag < 0)
        return;
    filters::FilterArgs args;
    args.seed = NextFilterSeed();
    // The line frame and the tile ask for their number first; a cancelled
    // line frame still records the unchanged picture, a refused tile count
    // ends the command without a snapshot.
    if (const filters::FilterPrompt *prompt = filters::FindFilterPrompt(tag)) {
        const std::optional<QString> answer =
            Prompts().InputText(S(prompt->caption), S(prompt->prompt), QString());
        if (answer)
            args.input = answer->toStdString();
    }
    if (command.Run([&] { return RunFilter(*this, tag, args); }))
        command.RecordUndo();
}

void TMainForm::OpenParametricFilter(int tag) {
    ovo::TCommandScope command(*this);
    if (!command || !filters::FindParametric(tag))
        return;
    try {
        // "확인" hands back the whole picture filtered: it becomes the working
        // image, and the snapshot is recorded.
        TArtFilterForm form(
            WorkImage, tag,
            [this](imaging::Bitmap &&result) {
                WorkImage = std::move(result);
                NormaliseWorkImage(WorkImage);
                RecordUndoSnapshot(WorkImage);
            },
            NextFilterSeed(), this);
        form.adjustSize();
        // Centred on the screen, not over the main window.
        if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
            form.move(screen->availableGeometry().center() - form.rect().center());
        form.exec();
    } catch (...) {
    }
}
