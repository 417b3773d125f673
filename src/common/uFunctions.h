// Small helper routines shared by the windows of the editor and its plug-ins.
#pragma once

#include <QString>

namespace ovo {

// The folder of the running program, with a trailing separator.
QString ProgramFolder();

} // namespace ovo
