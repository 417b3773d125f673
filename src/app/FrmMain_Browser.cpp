// The thumbnail browser and the basket.
#include "app/FrmMain.h"

void TMainForm::ConnectBrowserCommands() {}
