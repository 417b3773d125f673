// Telling the program that started the editor where the image was saved.
//
// The caller starts "OvoEditor <window id> <image path>". After each
// successful save the saved path, with its terminating NUL, is written to the
// start of the shared-memory block "ovoImageEditor" (one page; on POSIX
// systems the object "/ovoImageEditor", readable by the same user only), and a
// client message of the atom "OvoImageEditor.Exe", with all data 0, is sent to
// the X11 window <window id>. The block stays until the notifier is destroyed
// (the editor ends), so the caller can read it whenever the message arrives.
// Without X11 (or shared memory) the respective half does nothing.
#pragma once

#include <QString>
#include <QtGlobal>

namespace ovo {

inline constexpr const char *kCallerSharedBlock = "ovoImageEditor";
inline constexpr const char *kCallerMessage = "OvoImageEditor.Exe";

// The window id of the first command-line argument: decimal or "0x"
// hexadecimal; 0 when it is not a number.
quint64 CallerWindowFromArgument(const QString &argument);

class TCallerNotifier {
public:
    TCallerNotifier() = default;
    ~TCallerNotifier();
    TCallerNotifier(const TCallerNotifier &) = delete;
    TCallerNotifier &operator=(const TCallerNotifier &) = delete;

    // Writes the path into the block and sends the message to `window`.
    // True when the block was written and the message delivered to the X
    // server; errors are otherwise swallowed.
    bool NotifyCaller(quint64 window, const QString &path);

    // Whether the block has been created by this notifier.
    bool HasBlock() const { return blockCreated_; }

private:
    bool WriteBlock(const QByteArray &bytes);
    static bool SendClientMessage(quint64 window);

    bool blockCreated_ = false;
};

} // namespace ovo
