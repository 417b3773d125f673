/*
 * Implements the save notification with POSIX shared memory and an XCB client message, each
 * compiled in only where available. NotifyCaller writes the path into the block before sending the
 * message, so the caller can read it when the message arrives. The notifier remembers whether it
 * opened the block and unlinks it on destruction.
 */
#include "app/uNotifyCaller.h"

#include <QFile>

#include <cstring>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define OVO_POSIX_SHM 1
#endif

#if defined(OVO_HAVE_XCB)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace ovo {

namespace {

constexpr size_t kBlockSize = 4096; // one page

#if defined(OVO_POSIX_SHM)
QByteArray ShmName() {
    // POSIX shared-memory names start with a single slash.
    return QByteArray("/") + kCallerSharedBlock;
}
#endif

} // namespace

quint64 CallerWindowFromArgument(const QString &argument) {
    const QString text = argument.trimmed();
    bool ok = false;
    quint64 value = 0;
    // Example: "0x1A" parses as hexadecimal 26, while " 26 " parses as decimal after trimming.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toULongLong(&ok, 16);
    else
        value = text.toULongLong(&ok, 10);
    return ok ? value : 0;
}

TCallerNotifier::~TCallerNotifier() {
#if defined(OVO_POSIX_SHM)
    // Only a block this notifier opened is unlinked, so the object lasts until the editor ends.
    if (blockCreated_)
        shm_unlink(ShmName().constData());
#endif
}

bool TCallerNotifier::NotifyCaller(quint64 window, const QString &path) {
    QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() >= qsizetype(kBlockSize))
        bytes.truncate(kBlockSize - 1); // the NUL always fits
    const bool written = WriteBlock(bytes);
    // The message is sent even when the write failed; the result reports both halves.
    const bool sent = SendClientMessage(window);
    return written && sent;
}

bool TCallerNotifier::WriteBlock(const QByteArray &bytes) {
#if defined(OVO_POSIX_SHM)
    // O_CREAT without O_EXCL also reopens an object that already exists.
    const int fd = shm_open(ShmName().constData(), O_CREAT | O_RDWR, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    blockCreated_ = true;
    bool ok = false;
    struct stat st {};
    // The object is grown to one page only when smaller; a larger one keeps its size.
    if (fstat(fd, &st) == 0 && (size_t(st.st_size) >= kBlockSize || ftruncate(fd, kBlockSize) == 0)) {
        void *map = mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            std::memcpy(map, bytes.constData(), size_t(bytes.size()));
            // Ends the path with a NUL in the block.
            static_cast<char *>(map)[bytes.size()] = '\0';
            munmap(map, kBlockSize);
            ok = true;
        }
    }
    close(fd);
    return ok;
#else
    Q_UNUSED(bytes);
    return false;
#endif
}

bool TCallerNotifier::SendClientMessage(quint64 window) {
#if defined(OVO_HAVE_XCB)
    // X11 window ids are 32-bit; larger values cannot name a window.
    if (window == 0 || window > 0xFFFFFFFFull)
        return false;
    const char *display = std::getenv("DISPLAY");
    // Without DISPLAY there is no X server to reach, so no connection is tried.
    if (!display || !*display)
        return false;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return false;
    }
    bool ok = false;
    // only_if_exists is 0, so the atom is created when the server does not know it yet.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(kCallerMessage)), kCallerMessage),
        nullptr);
    if (atom) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(window);
        event.type = atom->atom;
        const xcb_void_cookie_t cookie =
            xcb_send_event_checked(connection, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT,
                                   reinterpret_cast<const char *>(&event));
        // Waits for the server: the message has been delivered (or the window
        // did not exist) when this returns.
        xcb_generic_error_t *error = xcb_request_check(connection, cookie);
        ok = error == nullptr;
        std::free(error);
        std::free(atom);
    }
    xcb_disconnect(connection);
    return ok;
#else
    Q_UNUSED(window);
    return false;
#endif
}

} // namespace ovo
