#pragma once

#include "app/UObjects.h"

// The catalogue of one database.
class TDBDictionary : public TObject {
    BW_CLASS(TDBDictionary)
};
