// Where the program keeps its files.
//
// The program's data folder stands in for both the Windows system folder (INI
// files, the work history, temporary files, the wallpaper file) and the
// "Program Files" root of the content folders. It is the per-user application
// data folder (QStandardPaths::AppDataLocation of the organisation and
// application names below) or, when the environment variable OVO_HOME is set,
// that folder: tests put everything under one scratch root that way.
//
// Every folder comes back with a trailing "/". The content folders are created
// (with their parents) when missing.
#pragma once

#include <QString>
#include <QStringList>

namespace ovo {

// Organisation and application names the program registers with Qt; the data
// folder and the settings store are derived from them.
inline constexpr const char *kOrganisationName = "MARLOWIN";
inline constexpr const char *kApplicationName = "OvoEditor";

// The data folder ($OVO_HOME when set), created when missing.
QString DataFolder();

// The content folders of the album ("ShoppingBasket", "Frame", "Border",
// "Icon", "OVOHighClassGif"): DataFolder() + name + "/", created when missing.
QString AlbumFolder(const QString &name);
QString ShoppingBasketFolder();
QString FrameFolder();
QString BorderFolder();
QString IconFolder();
QString HighClassGifFolder();

// The starter content installed with the program for a content folder
// (<prefix>/share/ovoalbum/<name>/ beside the program's bin folder), or empty
// when there is none.
QString StarterContentFolder(const QString &name);

// The folders a content list shows for `name`: the user's folder first, then
// the starter content when installed.
QStringList ContentFolders(const QString &name);

// `folder` with a trailing "/" (also when it ends with "\").
QString WithTrailingSlash(const QString &folder);

} // namespace ovo
