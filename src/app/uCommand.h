// The common pattern of every command that works on the working image.
//
// A command makes one TCommandScope on the stack:
//
//     void TMainForm::actImageFlipHExecute() {
//         TCommandScope command(*this);
//         if (!command)                       // no pixels: return at once
//             return;
//         if (command.Run([&] { imaging::ReverseBitmap(WorkImage); }))
//             command.RecordUndo();           // snapshot; marks the document changed
//     }                                       // cursor, status bar, view geometry, repaint
//
// or, for the usual case, RunImageCommand(*this, work). Run shows the
// hourglass and swallows every error of the work (the command then records
// no snapshot); the final step runs when the scope ends, also after an error.
// A command with a dialog puts the dialog inside ShowDialog, which switches
// the progress callback off around it and brings the picture to 24 bits first.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <type_traits>
#include <utility>

namespace ovo {

// What a command needs of the window it runs in (TMainForm; tests use their own).
class TCommandHost {
public:
    virtual ~TCommandHost();
    // The working image.
    virtual imaging::Bitmap &CommandImage() = 0;
    // Saves the new state as the newest undo snapshot and marks the document changed.
    virtual void RecordUndoSnapshot(const imaging::Bitmap &image) = 0;
    virtual void ProgressCallbackOn() = 0;
    virtual void ProgressCallbackOff() = 0;
    // The final step: status bar, view geometry, repaint.
    virtual void FinishCommand() = 0;
};

class TCommandScope {
public:
    enum class Needs { Pixels, Nothing };

    // Needs::Nothing: the command also runs (and ends with the final step)
    // when the working image holds no pixels.
    explicit TCommandScope(TCommandHost &host, Needs needs = Needs::Pixels);
    ~TCommandScope();
    TCommandScope(const TCommandScope &) = delete;
    TCommandScope &operator=(const TCommandScope &) = delete;

    // False when the command must return at once (no pixels).
    explicit operator bool() const { return active_; }

    // Runs the work under the hourglass. True when it ran through (and, for
    // work returning bool, returned true); false after an error, which is
    // dropped without a message.
    template <typename Work> bool Run(Work &&work) {
        if (!active_)
            return false;
        ShowHourglass();
        try {
            if constexpr (std::is_convertible_v<std::invoke_result_t<Work>, bool>)
                return bool(std::forward<Work>(work)());
            else
                std::forward<Work>(work)();
            return true;
        } catch (...) {
            return false;
        }
    }

    // The modal part of a dialog command: progress callback off, the working
    // image brought to 24 bits when it has fewer, `show` (returns whether the
    // dialog was accepted), progress callback on again whatever happened.
    template <typename Show> bool ShowDialog(Show &&show) {
        if (!active_)
            return false;
        ProgressPause pause(host_);
        try {
            BringTo24Bits();
            return bool(std::forward<Show>(show)());
        } catch (...) {
            return false;
        }
    }

    // Records the undo snapshot of the working image (marks it changed).
    void RecordUndo();

private:
    struct ProgressPause {
        explicit ProgressPause(TCommandHost &host) : host(host) { host.ProgressCallbackOff(); }
        ~ProgressPause() { host.ProgressCallbackOn(); }
        TCommandHost &host;
    };
    void ShowHourglass();
    void BringTo24Bits();

    TCommandHost &host_;
    bool active_ = false;
    bool hourglass_ = false;
};

// The whole pattern for a command without a dialog: returns at once without
// pixels, runs the work, records the snapshot when the work went through.
template <typename Work> bool RunImageCommand(TCommandHost &host, Work &&work) {
    TCommandScope command(host);
    if (!command)
        return false;
    if (!command.Run(std::forward<Work>(work)))
        return false;
    command.RecordUndo();
    return true;
}

} // namespace ovo
