// The program's settings store, standing in for its registry keys.
//
// The store is QSettings of the organisation "MARLOWIN" (the registry key
// "SOFTWARE\MARLOWIN"): on Windows HKEY_CURRENT_USER\Software\MARLOWIN, on
// Linux ~/.config/MARLOWIN.conf. When OVO_HOME is set the store is the INI
// file "$OVO_HOME/MARLOWIN.ini" instead. Values of the key itself (such as
// "Ovo Image Editor", the program's path) are top-level entries; other values
// live in groups ("Desktop/Wallpaper").
#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace ovo {

// Name of the value that holds the program's full path.
inline constexpr const char *kProgramPathValue = "Ovo Image Editor";

// A fresh handle on the store (cheap; QSettings shares its cache).
std::unique_ptr<QSettings> OpenSettings();

QVariant ReadSetting(const QString &key, const QVariant &defaultValue = {});
// False when the store cannot be written.
bool WriteSetting(const QString &key, const QVariant &value);

// Writes the program's full path as "Ovo Image Editor" (done at every start).
bool RegisterProgramPath(const QString &path);

// The photo service's address ("https://photo.example.net", no trailing "/"):
// $OVO_SERVICE_URL when set, else the setting "ServiceHost"; empty = offline.
QString ServiceHost();

} // namespace ovo
