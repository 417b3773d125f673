/*
 * Saves a picture as a BMP wallpaper file, records it in the settings store and asks the running
 * desktop to show it by running that desktop's own command-line tool. SetWallpaper writes the
 * file, calls StoreDesktopValues, then TellDesktop. TellDesktop picks the desktop with
 * DetectDesktop and builds argument lists with WallpaperCommands or, for Xfce,
 * XfceWallpaperCommands. RunCommands resolves each tool on the environment's PATH and runs it
 * through RunTool, which allows kToolTimeLimitMs to start and again to finish. The command
 * builders only return lists and start no process.
 */
#include "platform/Wallpaper.h"

#include "common/uFunctions.h"
#include "imaging/codecs/Codecs.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace ovo {

namespace {

// How long one run of a desktop tool may take.
constexpr int kToolTimeLimitMs = 10000;

// These are the names looked up on PATH. DesktopCommand::program holds one of them, not a full
// path, and RunCommands resolves it just before running.
const QString kGsettings = QStringLiteral("gsettings");
const QString kXfconfQuery = QStringLiteral("xfconf-query");
const QString kPlasmaTool = QStringLiteral("plasma-apply-wallpaperimage");

// The tool's full path on the environment's PATH; empty when absent (an
// empty PATH finds nothing).
QString FindTool(const QString &name, const QProcessEnvironment &environment) {
    // Only the PATH of the given environment is searched, not necessarily this process's own, so
    // DetectDesktop follows whatever environment it is handed.
    const QString path = environment.value(QStringLiteral("PATH"));
    if (path.isEmpty())
        return {};
    const QStringList folders = path.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // QStandardPaths::findExecutable treats an empty folder list as a request to search the system
    // path. The empty check therefore keeps a PATH made only of separators from finding anything.
    return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(name, folders);
}

// The picture-options value of the gsettings schemas for a style.
QString GsettingsOption(int style) {
    // Any style other than the three shown falls to "none", including WALLPAPER_REMOVE (999). This
    // is how removal clears the picture on gsettings desktops.
    switch (style) {
    case WALLPAPER_CENTRE: return QStringLiteral("centered");
    case WALLPAPER_TILE: return QStringLiteral("wallpaper");
    case WALLPAPER_STRETCH: return QStringLiteral("stretched");
    default: return QStringLiteral("none");
    }
}

// Xfce's image-style: 0 none, 1 centred, 2 tiled, 3 stretched.
int XfceStyle(int style) {
    // WALLPAPER_REMOVE gives 0 here, so removal on Xfce sets image-style 0.
    switch (style) {
    case WALLPAPER_CENTRE: return 1;
    case WALLPAPER_TILE: return 2;
    case WALLPAPER_STRETCH: return 3;
    default: return 0;
    }
}

// Builds "gsettings set <schema> <key> <value>". The key sits at argument index 2, which
// RunCommands reads to spot picture-uri-dark.
DesktopCommand Gsettings(const QString &schema, const QString &key, const QString &value) {
    return {kGsettings, {QStringLiteral("set"), schema, key, value}};
}

// ok is true only for a normal exit with code 0. output holds standard output only; standard error
// is kept on its own channel and never read.
struct RunResult {
    bool ok = false;
    QString output;
};

// Returns a default RunResult (ok false, empty output) when the tool does not start within the
// limit or does not finish within it. A tool that overruns is killed and given up to one more
// second to exit.
RunResult RunTool(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(kToolTimeLimitMs))
        return {};
    // The process is opened read-only and its write channel is closed at once. A tool that reads
    // standard input therefore sees end of file instead of waiting until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(kToolTimeLimitMs)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    RunResult result;
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // The output is decoded with the local 8-bit codec. TellDesktop splits it into lines to get
    // the Xfce property names.
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return result;
}

// Runs the commands in order; true when every one of them succeeded. GNOME
// before 42 has no dark-style picture: that key alone may fail.
bool RunCommands(const QList<DesktopCommand> &commands, const QProcessEnvironment &environment) {
    // An empty list counts as failure, so a desktop with nothing to run (KDE removal) reports the
    // change as not made.
    if (commands.isEmpty())
        return false;
    bool ok = true;
    for (const DesktopCommand &command : commands) {
        // A tool missing from PATH ends the run with false at once. Commands already run stay
        // applied.
        const QString program = FindTool(command.program, environment);
        if (program.isEmpty())
            return false;
        // Only the third argument is tested; for a gsettings command that is the key. A failed
        // picture-uri-dark set is ignored, while any other failure makes the result false and the
        // remaining commands still run.
        const bool optional =
            command.arguments.size() > 2 && command.arguments.at(2) == QLatin1String("picture-uri-dark");
        if (!RunTool(program, command.arguments).ok && !optional)
            ok = false;
    }
    return ok;
}

// Tells the running desktop; false when it cannot be told.
bool TellDesktop(const QString &file, int style) {
    // This process's own environment feeds both DetectDesktop and RunCommands, so the desktop
    // chosen and the tools run come from the same PATH.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const DesktopKind desktop = DetectDesktop(environment);
    if (desktop == DesktopKind::None)
        return false;
    if (desktop != DesktopKind::Xfce)
        return RunCommands(WallpaperCommands(desktop, file, style), environment);
    // Xfce commands target each backdrop named by "xfconf-query --channel xfce4-desktop --list". A
    // failed listing returns false before anything is set.
    const QString tool = FindTool(kXfconfQuery, environment);
    const RunResult listing = RunTool(
        tool, {QStringLiteral("--channel"), QStringLiteral("xfce4-desktop"), QStringLiteral("--list")});
    if (!listing.ok)
        return false;
    return RunCommands(
        XfceWallpaperCommands(listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts), file, style),
        environment);
}

// Stores every value as a string in group Desktop. Example: style TILE (1) stores TileWallpaper
// "1" and WallpaperStyle "1"; REMOVE (999) stores an empty Wallpaper, TileWallpaper "0" and
// WallpaperStyle "0". Returns whether the store reports no error after syncing.
bool StoreDesktopValues(const QString &wallpaper, int style) {
    auto settings = OpenSettings();
    settings->beginGroup(QStringLiteral("Desktop"));
    settings->setValue(QStringLiteral("Wallpaper"), wallpaper);
    settings->setValue(QStringLiteral("TileWallpaper"),
                       style == WALLPAPER_TILE ? QStringLiteral("1") : QStringLiteral("0"));
    settings->setValue(QStringLiteral("WallpaperStyle"),
                       style == WALLPAPER_REMOVE ? QStringLiteral("0") : QString::number(style));
    settings->setValue(QStringLiteral("WallpaperOriginX"), QStringLiteral("0"));
    settings->setValue(QStringLiteral("WallpaperOriginY"), QStringLiteral("0"));
    settings->endGroup();
    // sync writes the values out now, so status() reflects the write and not only the in-memory
    // change.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

} // namespace

// SystemFolder() is joined without a separator, so it has to end in one for the name to land
// inside that folder.
QString WallpaperFileName() {
    return SystemFolder() + QStringLiteral("OvoImageEditor Wallpaper.BMP");
}

bool SetWallpaper(const imaging::Bitmap &image, int style) {
    // Removal skips the image entirely. It stores an empty path and tells the desktop with an
    // empty file, which the builders leave out when the style is REMOVE.
    if (style == WALLPAPER_REMOVE) {
        StoreDesktopValues(QString(), style);
        return TellDesktop(QString(), style);
    }
    // A style other than 0, 1, 2 or 999 fails before anything is written or stored.
    if (style != WALLPAPER_CENTRE && style != WALLPAPER_TILE && style != WALLPAPER_STRETCH)
        return false;
    if (!image.allocated())
        return false;
    const QString file = WallpaperFileName();
    // The path goes through QFile::encodeName, so a non-ASCII name reaches the codec in
    // file-system encoding. A failed save returns false with nothing stored and the desktop
    // untold.
    if (imaging::SaveBitmap(QFile::encodeName(file).toStdString(), image, imaging::FILE_BMP, 0, 2, 0) !=
        imaging::SUCCESS)
        return false;
    // The store's result is not part of the return value; only the desktop's answer is.
    StoreDesktopValues(file, style);
    return TellDesktop(file, style);
}

DesktopKind DetectDesktop(const QProcessEnvironment &environment) {
    // All three tools are probed first. A named desktop whose own tool is absent yields None
    // rather than falling back to another desktop's tool.
    const bool hasGsettings = !FindTool(kGsettings, environment).isEmpty();
    const bool hasXfconf = !FindTool(kXfconfQuery, environment).isEmpty();
    const bool hasPlasma = !FindTool(kPlasmaTool, environment).isEmpty();

    // The variable may list several names separated by ':'. For example, "ubuntu:GNOME" becomes
    // {"ubuntu", "gnome"}, compared in lower case.
    QStringList names = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"))
                            .toLower()
                            .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (names.isEmpty()) {
        // DESKTOP_SESSION may hold a path, and only its last part is kept. For example,
        // "/usr/share/xsessions/plasma" gives "plasma".
        const QString session = environment.value(QStringLiteral("DESKTOP_SESSION")).toLower();
        if (!session.isEmpty())
            names << QFileInfo(session).fileName();
    }
    // A name matches a candidate exactly or as the candidate followed by '-'. So "gnome-classic"
    // matches "gnome", but "gnomeish" does not.
    const auto named = [&](std::initializer_list<const char *> candidates) {
        for (const QString &name : names)
            for (const char *candidate : candidates)
                if (name == QLatin1String(candidate) || name.startsWith(QLatin1String(candidate) + '-'))
                    return true;
        return false;
    };
    // The groups are tried in this order over all names, so "kde:gnome" picks KDE.
    if (named({"kde", "plasma", "plasmawayland"}))
        return hasPlasma ? DesktopKind::Kde : DesktopKind::None;
    if (named({"xfce"}))
        return hasXfconf ? DesktopKind::Xfce : DesktopKind::None;
    if (named({"x-cinnamon", "cinnamon"}))
        return hasGsettings ? DesktopKind::Cinnamon : DesktopKind::None;
    if (named({"mate"}))
        return hasGsettings ? DesktopKind::Mate : DesktopKind::None;
    if (named({"gnome", "ubuntu", "unity", "budgie", "pantheon", "pop", "zorin"}))
        return hasGsettings ? DesktopKind::Gnome : DesktopKind::None;
    // An unknown or unnamed desktop: whichever tool is there.
    if (hasGsettings)
        return DesktopKind::Gnome;
    if (hasXfconf)
        return DesktopKind::Xfce;
    if (hasPlasma)
        return DesktopKind::Kde;
    return DesktopKind::None;
}

QList<DesktopCommand> WallpaperCommands(DesktopKind desktop, const QString &file, int style) {
    const bool remove = style == WALLPAPER_REMOVE;
    const QString option = GsettingsOption(style);
    const QString uri = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    switch (desktop) {
    case DesktopKind::Gnome: {
        const QString schema = QStringLiteral("org.gnome.desktop.background");
        if (remove)
            return {Gsettings(schema, QStringLiteral("picture-options"), option)};
        // picture-options is set before the picture. picture-uri-dark is the only key whose
        // failure RunCommands forgives.
        return {Gsettings(schema, QStringLiteral("picture-options"), option),
                Gsettings(schema, QStringLiteral("picture-uri"), uri),
                Gsettings(schema, QStringLiteral("picture-uri-dark"), uri)};
    }
    case DesktopKind::Cinnamon: {
        const QString schema = QStringLiteral("org.cinnamon.desktop.background");
        if (remove)
            return {Gsettings(schema, QStringLiteral("picture-options"), option)};
        return {Gsettings(schema, QStringLiteral("picture-options"), option),
                Gsettings(schema, QStringLiteral("picture-uri"), uri)};
    }
    case DesktopKind::Mate: {
        const QString schema = QStringLiteral("org.mate.background");
        if (remove)
            return {Gsettings(schema, QStringLiteral("picture-options"), option)};
        // MATE takes the plain file path in picture-filename, not a URI.
        return {Gsettings(schema, QStringLiteral("picture-options"), option),
                Gsettings(schema, QStringLiteral("picture-filename"), file)};
    }
    case DesktopKind::Kde:
        // The tool takes the picture alone; Plasma keeps its own fill mode.
        if (remove)
            return {};
        // The file is the tool's only argument, so style has no effect on KDE.
        return {{kPlasmaTool, {file}}};
    case DesktopKind::Xfce:
    // Xfce needs the listed properties and has its own builder, so both kinds yield no commands
    // here.
    case DesktopKind::None: break;
    }
    return {};
}

// Each property ending in "/last-image" under "/backdrop/" gives its backdrop prefix. For example,
// "/backdrop/screen0/monitor1/workspace0/last-image" gives
// "/backdrop/screen0/monitor1/workspace0". Each backdrop gets an int image-style command and,
// unless the style is REMOVE, a string last-image command after it. Both use --create, so missing
// properties are made.
QList<DesktopCommand> XfceWallpaperCommands(const QStringList &properties, const QString &file, int style) {
    static const QString suffix = QStringLiteral("/last-image");
    QStringList backdrops;
    for (const QString &line : properties) {
        // Trimming removes surrounding whitespace, such as a trailing carriage return, before the
        // prefix and suffix tests.
        const QString property = line.trimmed();
        if (property.startsWith(QLatin1String("/backdrop/")) && property.endsWith(suffix))
            backdrops << property.chopped(suffix.size());
    }
    // A desktop that never had a picture lists none: its first backdrop.
    if (backdrops.isEmpty())
        backdrops << QStringLiteral("/backdrop/screen0/monitor0/workspace0");
    const QString channel = QStringLiteral("xfce4-desktop");
    QList<DesktopCommand> commands;
    for (const QString &backdrop : backdrops) {
        commands.append(
            {kXfconfQuery,
             {QStringLiteral("--channel"), channel, QStringLiteral("--property"),
              backdrop + QStringLiteral("/image-style"), QStringLiteral("--create"), QStringLiteral("--type"),
              QStringLiteral("int"), QStringLiteral("--set"), QString::number(XfceStyle(style))}});
        if (style != WALLPAPER_REMOVE)
            commands.append({kXfconfQuery,
                             {QStringLiteral("--channel"), channel, QStringLiteral("--property"),
                              backdrop + suffix, QStringLiteral("--create"), QStringLiteral("--type"),
                              QStringLiteral("string"), QStringLiteral("--set"), file}});
    }
    // The result has two commands per backdrop when setting and one when removing. Duplicate
    // property lines are not merged.
    return commands;
}

} // namespace ovo
