/*
 * Holds the one status callback and its data in atomics; ReportStatus clamps the percentage to 0
 * ... 100 and lets the work go on when none is installed.
 */
#include "imaging/bitmap/Status.h"

#include "imaging/bitmap/Types.h"

#include <algorithm>
#include <atomic>

namespace imaging {

namespace {
std::atomic<StatusCallback> g_callback{nullptr};
std::atomic<void *> g_userData{nullptr};
} // namespace

int SetStatusCallBack(StatusCallback callback, void *userData, StatusCallback *oldCallback,
                      void **oldUserData) {
    if (oldCallback)
        *oldCallback = g_callback.load();
    if (oldUserData)
        *oldUserData = g_userData.load();
    // The data is stored before the callback, and ReportStatus loads the callback first, so a
    // report that sees the new callback also reads its new data.
    g_userData = userData;
    g_callback = callback;
    return SUCCESS;
}

bool ReportStatus(int percent) {
    StatusCallback callback = g_callback.load();
    if (!callback)
        return true;
    return callback(std::clamp(percent, 0, 100), g_userData.load()) != 0;
}

} // namespace imaging
