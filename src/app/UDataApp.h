#pragma once

#include "app/UApp.h"

namespace UDataApp {
// The largest number of rows between two refreshes of a progress display.
inline int MaxProgressStep = 1000;
} // namespace UDataApp

// The data framework's defaults.
class TDataApp : public TApp {
    BW_CLASS(TDataApp)
public:
    void Init() override;
};
