// Clipboard, screen capture, wallpaper and the EXIF viewer.
#include "app/FrmMain.h"

void TMainForm::ConnectDesktopCommands() {}
