// The colour adjustment dialogs, the colour depth commands and compress.
#include "app/FrmMain.h"

void TMainForm::ConnectAdjustCommands() {}
