#pragma once

#include "app/UObjects.h"

// The script executor bound to one connection.
class TUniSqlExecutor : public TObject {
    BW_CLASS(TUniSqlExecutor)
};
