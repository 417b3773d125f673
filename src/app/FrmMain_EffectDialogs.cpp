// Soft-glow, pixel arithmetic, red-eye removal, shear and rain.
#include "app/FrmMain.h"

void TMainForm::ConnectEffectDialogCommands() {}
