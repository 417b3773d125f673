// Plays the program that starts the editor and waits to hear where the image
// was saved: creates an X11 window, starts "OvoEditor <window id> <image>",
// runs a trigger program that makes the editor save, then waits for the
// client message "OvoImageEditor.Exe" and reads the saved path from the
// shared-memory block "ovoImageEditor".
//
// Usage: x11_caller <editor> <image to create> <trigger program> [seconds]
// Exit 0 when the message came and the block holds the image's path.
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// This is the process environment, handed to posix_spawn so the children inherit it.
extern char **environ;

namespace {

const char *const kAtomName = "OvoImageEditor.Exe";
const char *const kBlockName = "/ovoImageEditor";

// Bytes go out little-endian, low byte first; Put32 is two Put16 calls, low half first.
void Put16(std::vector<uint8_t> &out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t> &out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A 64 x 48 24-bit BMP with a colour ramp.
bool WriteBmp(const std::string &path) {
    // The stride is 192 bytes, a multiple of 4, so the rows need no padding. The file is 54 +
    // 192*48 = 9270 bytes: a 14-byte file header and a 40-byte info header.
    const int width = 64, height = 48, stride = width * 3;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, uint32_t(54 + stride * height));
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, width);
    // A positive height makes the rows bottom-up in the file.
    Put32(out, height);
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, uint32_t(stride * height));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixels are stored blue, green, red. Blue rises with x up to 252, green with y up to
            // 235, and red falls from 255.
            out.push_back(uint8_t(x * 4));
            out.push_back(uint8_t(y * 5));
            out.push_back(uint8_t(255 - x * 4));
        }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char *>(out.data()), std::streamsize(out.size()));
    // This is false if the file could not be opened or written.
    return bool(file);
}

pid_t Spawn(const std::vector<std::string> &args) {
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // argv[0] is used as a path, not searched in PATH. On failure, -1 lets callers treat it like
    // "no process".
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// After SIGTERM the child gets 50 checks of 100 ms, about 5 s, before SIGKILL. The child is reaped
// either way. pid <= 0 is ignored, so failed spawns can be passed in.
void Stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(100 * 1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::string ReadBlock() {
    const int fd = shm_open(kBlockName, O_RDONLY, 0);
    if (fd < 0)
        return {};
    std::string text;
    // At most the first 4096 bytes are mapped. strnlen stops at the first NUL or at 4096, so text
    // without a terminator stays inside the map.
    void *map = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
        text.assign(static_cast<const char *>(map), strnlen(static_cast<const char *>(map), 4096));
        munmap(map, 4096);
    }
    close(fd);
    return text;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <editor> <image> <trigger> [seconds]\n", argv[0]);
        return 2;
    }
    const std::string editor = argv[1], image = argv[2], trigger = argv[3];
    // A non-numeric value gives 0, so the wait loop ends at once with no message.
    const int seconds = argc > 4 ? std::atoi(argv[4]) : 60;
    if (!WriteBmp(image)) {
        std::fprintf(stderr, "cannot write %s\n", image.c_str());
        return 2;
    }
    shm_unlink(kBlockName); // nothing left from an earlier run

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    // The 16x16 window is never mapped; its id is passed to the editor as its first argument.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 16, 16, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // only_if_exists is 0, so the atom is created if needed. The reply belongs to the caller and
    // is freed once the atom is copied out.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(kAtomName)), kAtomName), nullptr);
    if (!atom)
        return 2;
    const xcb_atom_t messageType = atom->atom;
    std::free(atom);
    // The flush makes the window and atom exist on the server before the editor is handed the id.
    xcb_flush(connection);

    const pid_t editorPid = Spawn({editor, std::to_string(window), image});
    // The trigger starts straight after the editor, without waiting for it.
    const pid_t triggerPid = Spawn({trigger});
    if (editorPid <= 0 || triggerPid <= 0) {
        std::fprintf(stderr, "cannot start the editor or the trigger\n");
        Stop(editorPid);
        Stop(triggerPid);
        return 2;
    }

    bool received = false;
    bool dataZero = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // The 200 ms poll timeout lets the loop recheck the deadline even when no events arrive.
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!received && std::chrono::steady_clock::now() < deadline) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            // Masking with 0x7F clears the bit that marks an event sent by another client, which
            // is how client messages arrive.
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (message->type == messageType && message->window == window) {
                    received = true;
                    // Both the first and second 32-bit data words must be zero, and only in format
                    // 32.
                    dataZero =
                        message->format == 32 && message->data.data32[0] == 0 && message->data.data32[1] == 0;
                }
            }
            std::free(event);
        }
        if (!received)
            poll(&descriptor, 1, 200);
    }
    // The editor keeps the block until it ends: read it while it runs.
    const std::string saved = received ? ReadBlock() : std::string();
    Stop(triggerPid);
    Stop(editorPid);
    xcb_disconnect(connection);
    // Unlinking here and at the start keeps one run's block from satisfying the next.
    shm_unlink(kBlockName);

    std::printf("message received: %s\nparameters zero: %s\nshared block: %s\n", received ? "yes" : "no",
                dataZero ? "yes" : "no", saved.c_str());
    // Exit 1 unless the message came with zero parameters and the block names the image; 2 is kept
    // for setup failures.
    return received && dataZero && saved == image ? 0 : 1;
}
