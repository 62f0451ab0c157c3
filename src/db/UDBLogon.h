#pragma once

#include "app/UObjects.h"

// The logon settings and the connection of one database.
class TDBLogon : public TObject {
    BW_CLASS(TDBLogon)
};
