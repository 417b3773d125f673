// The thumbnail browser and the basket.
#include "app/FrmMain.h"

void TMainForm::ConnectBrowserCommands() {}

void TMainForm::DockBasketWindow() {
    // The basket window (TShopBasketForm) is docked into pnlDockShopBasket
    // here once it exists.
}
