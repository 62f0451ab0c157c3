#pragma once

#include "app/URowfarer.h"

// The product: makes the application object on first use.
class TBrindlewick : public TRowfarer {
    BW_CLASS(TBrindlewick)
public:
    // The application object, constructed on the first call. A construction that fails is reported
    // (error report) and raises `EAbort`.
    static TBrindlewick& Instance();

private:
    TBrindlewick() = default;
};
