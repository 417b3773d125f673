// Small helper routines shared by the windows of the editor and its plug-ins:
// rectangle arithmetic for previews and selections, folder and file-name
// helpers, file-type tests, a file-size formatter, the browser launcher,
// transition choices of the slide show, and painting a bitmap record.
//
// Every routine is a free function without state. Routines that touch the
// system (files, folders, browser) swallow their errors and return an empty or
// unchanged result. Rectangles are imaging::Rect (left, top, right, bottom).
#pragma once

#include "imaging/bitmap/Bitmap.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QPainter;

namespace ovo {

using imaging::Point;
using imaging::Rect;

// ---------------------------------------------------------------- rectangles

// |right - left| and |bottom - top|.
int RectWidth(const Rect &r);
int RectHeight(const Rect &r);

// Shrinks r to fit maxWidth x maxHeight keeping its aspect ratio; never
// enlarges. When r already fits it comes back unchanged; otherwise
// s = min(maxWidth / width, maxHeight / height) and right/bottom become
// left/top + width/height * s rounded to nearest, halves to even.
Rect FitRectInto(const Rect &r, int maxWidth, int maxHeight);

// r moved (same size) so that it is centred in outer; the offsets are
// (outer size - size) / 2 truncated toward zero.
Rect CentreRectIn(const Rect &r, const Rect &outer);

// left <= right and top <= bottom.
Rect NormaliseRect(const Rect &r);

// Negative left/top/right/bottom become 0; right is limited to width and bottom
// to height (left and top are not limited from above).
Rect ClampRectToImage(const Rect &r, int width, int height);

// The 10 x 10 square of selection handle i (1 top-left, 2 top-centre,
// 3 top-right, 4 right-centre, 5 bottom-right, 6 bottom-centre, 7 bottom-left,
// 8 left-centre) of the normalised r: from (x - 5, y - 5) to (x + 5, y + 5)
// around the handle's point. Any other i gives (0, 0, 0, 0).
Rect HandleRect(const Rect &r, int i);

// The first handle 1 ... 8 whose square holds the point (right and bottom edges
// excluded), else 0.
int HandleHitTest(const Rect &r, const Point &point);

// Moves the edges that handle i controls by delta (1: left and top, 2: top,
// 3: right and top, 4: right, 5: right and bottom, 6: bottom, 7: left and
// bottom, 8: left). Any other i leaves r unchanged.
Rect ApplyHandleDrag(const Rect &r, const Point &delta, int i);

// ---------------------------------------------------------------- folders and files

// The folder of the running program, with a trailing "/".
QString ProgramFolder();
// Where the program keeps its temporary files, INI files, history and
// wallpaper file (the per-user data folder, or $OVO_HOME), with a trailing "/".
QString SystemFolder();
// The root below which the program's content folders live (the same per-user
// data folder), with a trailing "/".
QString ProgramFilesFolder();

// "PIC" + year + month + day + "_" + hour + minute + second + millisecond of
// `now`, each in decimal without leading zeros, + ".JPG"
// (7 March 2005 09:58:45.012 gives "PIC200537_9584512.JPG").
QString UniqueTimeName(const QDateTime &now);
// The same for the current local time (one reading of the clock).
QString UniqueTimeName();

// Size in bytes of the file, -1 when there is no such file.
int64_t GetFileSize(const QString &name);

// "%d Byte" below 1000 (compared unsigned), "%d KB" of n / 1024 up to 999 999,
// else "%.1f MB" of n / 1024 / 1024 (so 1000 ... 1023 bytes show "0 KB").
QString FormatFileSize(int64_t n);

// The extension of a file name: from the last "." of its last component, or
// empty ("photo.jpg" gives ".jpg").
QString ExtractFileExt(const QString &name);

// The upper-cased extension is ".RAF" or ".CR2".
bool IsCameraRaw(const QString &name);
// The upper-cased extension is ".JPG", ".BMP", ".GIF" or ".TIF".
bool IsSlideShowImage(const QString &name);

// Clears list, then appends folder + name of every file in folder for which
// IsSlideShowImage holds (hidden files too, no sub-folders), sorted by name as
// the Windows file listing shows them. A "/" is added to folder when missing.
void ListImageFiles(QStringList &list, const QString &folder);

// Copies a file; an existing destination is kept (never overwritten without a
// question). Errors are swallowed.
void CopyFileShell(const QString &source, const QString &destination);

// The program's version as four decimal numbers joined by "." ("2.0.0.0").
// Executables carry no version resource here: for any existing file this is
// the version this build was made with; empty when the file does not exist.
QString ProgramVersion(const QString &name);

// ---------------------------------------------------------------- texts

// Every non-overlapping occurrence of find, scanning left to right, replaced.
// An empty find leaves the text unchanged.
QString ReplaceAll(const QString &text, const QString &find, const QString &replacement);

// When separator occurs in text (case-sensitive, first occurrence): head = the
// part before it and text loses everything up to and including the separator.
// Otherwise (also for an empty separator) head = text and text becomes empty.
void SplitAtSeparator(QString &text, const QString &separator, QString &head);

// ---------------------------------------------------------------- other

// Opens the web address (http or https; a bare host name gets "http://") in
// the desktop's web browser; errors are swallowed. False when the address is
// not a web address or nothing could be started.
bool OpenInBrowser(const QString &address);

// Paints the bitmap on the painter: source (picture pixels, null = all) into
// destination, clipped to the painter's clip. Nothing when that clip is empty.
void PaintBitmapRecord(QPainter &painter, const imaging::Bitmap &bitmap, const Rect *source,
                       const Rect &destination);

// A random transition-effect code of the slide show: one of the 13 groups
// drawn uniformly, then a code uniformly inside it (2000 ... 2553, 3000 ...
// 3004, 4000 ... 4028, 5000 ... 5262, 6000 ... 6524, 7000 ... 7262, 9000,
// 13000 ... 13006, 15000 ... 15034, 16000 ... 16034, 19000 ... 19020,
// 20000 ... 20003, and 24000, 24001, 21000 ... 21003). `random(n)` returns a
// value in [0, n); the default draws from the system generator. 0 on error.
int RandomTransition(const std::function<int(int)> &random = {});

// max(RectWidth, RectHeight) / 90, fraction dropped, at least 1.
int TransitionStepCount(const Rect &r);

// 1 for the effect codes 10000 ... 10003, 12000 ... 12009 and 14000 ... 14007,
// else value.
int TransitionOverride(int code, int value);

} // namespace ovo
