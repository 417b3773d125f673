// The wallpaper: which desktop tool is told, with which arguments, and what
// is stored when no desktop can be told.
#include "imaging/codecs/Codecs.h"
#include "platform/Settings.h"
#include "platform/Wallpaper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ovo;

namespace {

// A folder of empty executables named like the desktop tools.
QString ToolFolder(const QTemporaryDir &dir, const QStringList &tools) {
    // The tools go into a "bin" subfolder, and the returned path becomes the whole PATH of the
    // test environment, so these are the only programs a lookup can find.
    const QString folder = dir.path() + QStringLiteral("/bin");
    QDir().mkpath(folder);
    for (const QString &tool : tools) {
        QFile file(folder + QLatin1Char('/') + tool);
        // Each tool is a small shell script that exits with 0, marked readable, writable and
        // executable for the owner only.
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return folder;
}

// One detection case. An empty currentDesktop or session string means that variable is left out of
// the environment entirely, not set to an empty value.
struct DetectCase {
    const char *currentDesktop;
    const char *session;
    QStringList tools;
    DesktopKind expected;
};

} // namespace

// The cases pin the rules. A named desktop is matched even behind a prefix such as "ubuntu:". A
// named desktop whose own tool is absent gives None, even when another tool is present.
// DESKTOP_SESSION is read when XDG_CURRENT_DESKTOP is missing. An unnamed or unknown desktop falls
// back to a tool found on PATH.
TEST(Wallpaper, DesktopFromSessionAndTools) {
    const QString gs = QStringLiteral("gsettings"), xf = QStringLiteral("xfconf-query"),
                  kde = QStringLiteral("plasma-apply-wallpaperimage");
    const DetectCase cases[] = {
        {"GNOME", "", {gs}, DesktopKind::Gnome},
        {"ubuntu:GNOME", "", {gs}, DesktopKind::Gnome},
        {"X-Cinnamon", "", {gs}, DesktopKind::Cinnamon},
        {"MATE", "", {gs}, DesktopKind::Mate},
        {"XFCE", "", {xf, gs}, DesktopKind::Xfce},
        {"KDE", "", {kde, gs}, DesktopKind::Kde},
        {"KDE", "", {gs}, DesktopKind::None}, // its own tool is missing: nothing else is tried
        {"GNOME", "", {}, DesktopKind::None}, // no tool at all
        {"", "/usr/share/xsessions/xfce", {xf}, DesktopKind::Xfce},
        {"", "", {gs, xf}, DesktopKind::Gnome}, // unnamed: the first tool found
        {"sway", "", {xf, kde}, DesktopKind::Xfce},
    };
    // Each case builds its environment from nothing, so the desktop variables of the machine
    // running the test cannot change the outcome.
    for (const DetectCase &c : cases) {
        QTemporaryDir dir;
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), ToolFolder(dir, c.tools));
        if (*c.currentDesktop)
            environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QString::fromLatin1(c.currentDesktop));
        if (*c.session)
            environment.insert(QStringLiteral("DESKTOP_SESSION"), QString::fromLatin1(c.session));
        EXPECT_EQ(DetectDesktop(environment), c.expected) << c.currentDesktop << " " << c.session;
    }
    // No PATH finds nothing (not the program's own PATH).
    QProcessEnvironment empty;
    // This environment names GNOME but has no PATH at all.
    empty.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    EXPECT_EQ(DetectDesktop(empty), DesktopKind::None);
}

TEST(Wallpaper, GsettingsCommands) {
    const QString file = QStringLiteral("/data/OvoImageEditor Wallpaper.BMP");
    const QString uri = QStringLiteral("file:///data/OvoImageEditor%20Wallpaper.BMP");
    const QString gnome = QStringLiteral("org.gnome.desktop.background");
    // Builds the expected "gsettings set <schema> <key> <value>" command, so argument 3 of every
    // such command is the value.
    const auto set = [](const QString &schema, const char *key, const QString &value) {
        return DesktopCommand{QStringLiteral("gsettings"),
                              {QStringLiteral("set"), schema, QLatin1String(key), value}};
    };
    EXPECT_EQ(WallpaperCommands(DesktopKind::Gnome, file, WALLPAPER_TILE),
              (QList<DesktopCommand>{set(gnome, "picture-options", QStringLiteral("wallpaper")),
                                     set(gnome, "picture-uri", uri), set(gnome, "picture-uri-dark", uri)}));
    // Argument 3 of the first command is the picture-options value: centre maps to "centered",
    // stretch to "stretched" and tile (above) to "wallpaper".
    EXPECT_EQ(WallpaperCommands(DesktopKind::Gnome, file, WALLPAPER_CENTRE).at(0).arguments.at(3),
              QStringLiteral("centered"));
    EXPECT_EQ(WallpaperCommands(DesktopKind::Gnome, file, WALLPAPER_STRETCH).at(0).arguments.at(3),
              QStringLiteral("stretched"));
    // Removal on GNOME sets only picture-options to "none" and sends no picture, which is why an
    // empty file name is enough.
    EXPECT_EQ(WallpaperCommands(DesktopKind::Gnome, QString(), WALLPAPER_REMOVE),
              (QList<DesktopCommand>{set(gnome, "picture-options", QStringLiteral("none"))}));
    const QString mate = QStringLiteral("org.mate.background");
    EXPECT_EQ(WallpaperCommands(DesktopKind::Mate, file, WALLPAPER_STRETCH),
              (QList<DesktopCommand>{set(mate, "picture-options", QStringLiteral("stretched")),
                                     set(mate, "picture-filename", file)}));
    const QString cinnamon = QStringLiteral("org.cinnamon.desktop.background");
    EXPECT_EQ(WallpaperCommands(DesktopKind::Cinnamon, file, WALLPAPER_CENTRE).at(1),
              set(cinnamon, "picture-uri", uri));
    // The Plasma tool gets only the file. The style is not passed to it, and removal produces no
    // command for it.
    EXPECT_EQ(WallpaperCommands(DesktopKind::Kde, file, WALLPAPER_TILE),
              (QList<DesktopCommand>{{QStringLiteral("plasma-apply-wallpaperimage"), {file}}}));
    EXPECT_TRUE(WallpaperCommands(DesktopKind::Kde, QString(), WALLPAPER_REMOVE).isEmpty());
    EXPECT_TRUE(WallpaperCommands(DesktopKind::None, file, WALLPAPER_TILE).isEmpty());
}

// The listing holds two backdrop workspaces plus an unrelated property. Each workspace gets two
// commands, style first and then image, so four in all. The "/desktop-icons/style" entry is
// skipped.
TEST(Wallpaper, XfceSetsEveryBackdrop) {
    const QString file = QStringLiteral("/data/w.BMP");
    const QStringList listing = {
        QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/last-image"),
        QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/image-style"),
        QStringLiteral("/backdrop/screen0/monitorDP-2/workspace1/last-image"),
        QStringLiteral("/desktop-icons/style"),
    };
    const QList<DesktopCommand> commands = XfceWallpaperCommands(listing, file, WALLPAPER_STRETCH);
    ASSERT_EQ(commands.size(), 4);
    EXPECT_EQ(commands.at(0).program, QStringLiteral("xfconf-query"));
    // The style command uses "--create --type int", so the property is made if the channel lacks
    // it. Stretch is written as 3.
    EXPECT_EQ(
        commands.at(0).arguments.join(QLatin1Char(' ')),
        QStringLiteral("--channel xfce4-desktop --property "
                       "/backdrop/screen0/monitorHDMI-1/workspace0/image-style --create --type int --set 3"));
    // Argument 3 is the property path in "--channel xfce4-desktop --property <path> ...".
    EXPECT_EQ(commands.at(1).arguments.mid(3, 1),
              QStringList{QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/last-image")});
    EXPECT_EQ(commands.at(1).arguments.last(), file);
    EXPECT_EQ(commands.at(3).arguments.at(3),
              QStringLiteral("/backdrop/screen0/monitorDP-2/workspace1/last-image"));
    // Removing sets only the style (none); a desktop without backdrops gets its first.
    const QList<DesktopCommand> removal = XfceWallpaperCommands({}, QString(), WALLPAPER_REMOVE);
    ASSERT_EQ(removal.size(), 1);
    EXPECT_EQ(removal.at(0).arguments.at(3),
              QStringLiteral("/backdrop/screen0/monitor0/workspace0/image-style"));
    EXPECT_EQ(removal.at(0).arguments.last(), QStringLiteral("0"));
}

// Without a desktop tool the values are stored all the same and the call
// reports that the desktop was not told; nothing is stored for a picture
// that cannot be a wallpaper.
TEST(Wallpaper, StoresValuesWithoutDesktopTool) {
    QTemporaryDir dir;
    // Both variables are changed for this test and written back at its end.
    const QByteArray oldHome = qgetenv("OVO_HOME"), oldPath = qgetenv("PATH");
    // OVO_HOME decides where the settings and the wallpaper file are written, here the temporary
    // folder.
    qputenv("OVO_HOME", QFile::encodeName(dir.path()));
    // PATH names a folder that does not exist, so no desktop tool can be found. Every SetWallpaper
    // call below therefore returns false, even when it has stored values.
    qputenv("PATH", QFile::encodeName(dir.path() + QStringLiteral("/no-tools")));
    // Reads a key from the "Desktop/" group of the settings store.
    const auto value = [](const char *name) {
        return ReadSetting(QStringLiteral("Desktop/") + QLatin1String(name)).toString();
    };

    imaging::Bitmap empty;
    // An empty bitmap is refused before anything is stored.
    EXPECT_FALSE(SetWallpaper(empty, WALLPAPER_TILE));
    EXPECT_TRUE(value("TileWallpaper").isEmpty());

    imaging::Bitmap picture;
    ASSERT_EQ(imaging::CreateBitmap(picture, 6, 4, 24), imaging::SUCCESS);
    // 5 is not one of the style values, so the call stops before storing anything.
    EXPECT_FALSE(SetWallpaper(picture, 5)); // not a style
    EXPECT_TRUE(value("WallpaperStyle").isEmpty());

    // Stretch writes the picture as a BMP named "OvoImageEditor Wallpaper.BMP" directly under
    // OVO_HOME. It stores TileWallpaper 0, WallpaperStyle 2 and a zero origin.
    EXPECT_FALSE(SetWallpaper(picture, WALLPAPER_STRETCH));
    EXPECT_EQ(WallpaperFileName(), dir.path() + QStringLiteral("/OvoImageEditor Wallpaper.BMP"));
    EXPECT_EQ(value("Wallpaper"), WallpaperFileName());
    EXPECT_EQ(value("TileWallpaper"), QStringLiteral("0"));
    EXPECT_EQ(value("WallpaperStyle"), QStringLiteral("2"));
    EXPECT_EQ(value("WallpaperOriginX"), QStringLiteral("0"));
    EXPECT_EQ(value("WallpaperOriginY"), QStringLiteral("0"));
    imaging::FileInfo info;
    // The stored file is read back as a BMP with the source's width of 6.
    ASSERT_EQ(imaging::GetFileInfo(QFile::encodeName(WallpaperFileName()).toStdString(), info),
              imaging::SUCCESS);
    EXPECT_EQ(info.format, imaging::FILE_BMP);
    EXPECT_EQ(info.width, 6);

    // Removal clears the stored path and sets the style to 0. The file written earlier is kept.
    EXPECT_FALSE(SetWallpaper(empty, WALLPAPER_REMOVE));
    EXPECT_EQ(value("Wallpaper"), QString());
    EXPECT_EQ(value("WallpaperStyle"), QStringLiteral("0"));
    EXPECT_TRUE(QFileInfo::exists(WallpaperFileName())); // never deleted

    qputenv("OVO_HOME", oldHome);
    qputenv("PATH", oldPath);
}
