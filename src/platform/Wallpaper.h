// The desktop wallpaper.
//
// SetWallpaper writes the picture to the wallpaper file, keeps the desktop
// values in the settings store (group "Desktop": "Wallpaper", "TileWallpaper",
// "WallpaperStyle", "WallpaperOriginX", "WallpaperOriginY", as strings) and
// then tells the running desktop through its own tool:
//   GNOME and its kin   gsettings (org.gnome.desktop.background)
//   Cinnamon            gsettings (org.cinnamon.desktop.background)
//   MATE                gsettings (org.mate.background)
//   Xfce                xfconf-query (every backdrop of channel xfce4-desktop)
//   KDE Plasma          plasma-apply-wallpaperimage
// The desktop is named by XDG_CURRENT_DESKTOP (else DESKTOP_SESSION); its tool
// must be on PATH. With no known desktop the first tool found, in the order
// above, is used. Tools run with an argument list (never through a shell),
// with a time limit.
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace ovo {

// The styles of the wallpaper items.
enum WallpaperStyle : int {
    WALLPAPER_CENTRE = 0,
    WALLPAPER_TILE = 1,
    WALLPAPER_STRETCH = 2,
    WALLPAPER_REMOVE = 999,
};

// SystemFolder() + "OvoImageEditor Wallpaper.BMP".
QString WallpaperFileName();

// Style 0, 1 or 2: saves `image` as the wallpaper file (BMP at its own
// depth) and makes it the wallpaper; false (and nothing stored) when the
// image holds no pixels or cannot be written. Style 999: removes the
// wallpaper (the image is not used). Any other style: false. Otherwise the
// result says whether the desktop took the change; false when no desktop
// tool is present (the values are stored all the same).
bool SetWallpaper(const imaging::Bitmap &image, int style);

// ---------------------------------------------------------------- the desktop tools

enum class DesktopKind { None, Gnome, Cinnamon, Mate, Xfce, Kde };

// One run of a desktop tool.
struct DesktopCommand {
    QString program; // the tool's name ("gsettings")
    QStringList arguments;
    bool operator==(const DesktopCommand &) const = default;
};

// The desktop to tell, from the session variables of `environment` and the
// tools its PATH holds.
DesktopKind DetectDesktop(const QProcessEnvironment &environment);

// The commands that set `file` as the wallpaper with `style` (999: remove)
// on a GNOME, Cinnamon, MATE or KDE desktop; empty when that desktop cannot
// do it (KDE has no tool to remove the wallpaper). Xfce: see below.
QList<DesktopCommand> WallpaperCommands(DesktopKind desktop, const QString &file, int style);

// Xfce keeps one image per monitor and workspace: given the property names
// that "xfconf-query -c xfce4-desktop -l" lists, the commands that set each
// backdrop's "last-image" and "image-style".
QList<DesktopCommand> XfceWallpaperCommands(const QStringList &properties, const QString &file, int style);

} // namespace ovo
