/*
 * Opens the settings store afresh for every read and write. With OVO_HOME set it is an INI file in
 * the data folder; otherwise it is the native per-user store of the organisation. ServiceHost lets
 * an environment variable take the place of one stored value.
 */
#include "platform/Settings.h"

#include "platform/Folders.h"

#include <QSettings>

namespace ovo {

std::unique_ptr<QSettings> OpenSettings() {
    if (!qEnvironmentVariableIsEmpty("OVO_HOME"))
        return std::make_unique<QSettings>(
            DataFolder() + QLatin1String(kOrganisationName) + QStringLiteral(".ini"), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QLatin1String(kOrganisationName));
}

QVariant ReadSetting(const QString &key, const QVariant &defaultValue) {
    return OpenSettings()->value(key, defaultValue);
}

bool WriteSetting(const QString &key, const QVariant &value) {
    auto settings = OpenSettings();
    settings->setValue(key, value);
    // Syncing before reading the status reports a failed write now, not when the handle is
    // destroyed.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

bool RegisterProgramPath(const QString &path) {
    return WriteSetting(QLatin1String(kProgramPathValue), path);
}

QString ServiceHost() {
    QString host = qEnvironmentVariable("OVO_SERVICE_URL");
    if (host.isEmpty())
        host = ReadSetting(QStringLiteral("ServiceHost")).toString();
    host = host.trimmed();
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host;
}

} // namespace ovo
