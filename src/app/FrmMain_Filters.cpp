// The filter menu, its popups and the three filter dispatchers.
#include "app/FrmMain.h"

void TMainForm::ConnectFilterCommands() {}
