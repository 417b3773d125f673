// The process-wide status (progress) callback.
//
// Long operations report a percentage 0 ... 100 through the one installed
// callback. A return of 0 asks the operation to stop; it then returns
// ERR_USER_ABORT. The callback is only ever called from the thread that
// started the operation.
#pragma once

namespace imaging {

using StatusCallback = int (*)(int percent, void *userData);

// Installs `callback` (nullptr removes it). The previous callback and its data
// are returned through oldCallback / oldUserData when given.
int SetStatusCallBack(StatusCallback callback, void *userData, StatusCallback *oldCallback = nullptr,
                      void **oldUserData = nullptr);

// Reports progress: calls the installed callback, true when the operation may go on.
bool ReportStatus(int percent);

} // namespace imaging
