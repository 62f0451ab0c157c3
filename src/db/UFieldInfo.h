#pragma once

#include "core/UObjects.h"

#include <QString>

// One column as the table creator writes it, filled from a `TTableInfo` per column. Created empty
// and false.
class TFieldInfo : public TObject {
    BW_CLASS(TFieldInfo)
public:
    QString Name;
    QString DataType;
    bool NotNull = false;
    bool PrimaryKey = false;
    bool AutoIncrement = false;
    // "seed,increment" of an identity column when the description tells them; empty otherwise.
    QString IdentitySeed;
    QString DefaultValue;
    // Whether `DefaultValue` is an SQL expression written as it is rather than a quoted constant.
    bool DefaultIsExpression = false;

    void Clear() { *this = TFieldInfo(); }
};
