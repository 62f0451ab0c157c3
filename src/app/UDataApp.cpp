/*
 * Applies the data framework's defaults after the base initialization, setting the progress step
 * to 1000.
 */
#include "app/UDataApp.h"

void TDataApp::Init() {
    TApp::Init();
    UDataApp::MaxProgressStep = 1000;
}
