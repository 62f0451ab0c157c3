#pragma once

#include "app/UObjects.h"

// The process-wide factory that maps session kinds and file extensions to classes and makes
// sessions, executors and outputers.
class TSessionObjectFactory : public TObject {
    BW_CLASS(TSessionObjectFactory)
};
