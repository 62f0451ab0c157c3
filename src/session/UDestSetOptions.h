#pragma once

#include "session/UDataConvertModel.h"

// The destination side of a session: one table (or SQL file), or a schema that receives a set of
// tables. This is the interface the session and the item map use; the set shapes derive from it.
class TDestSetOptions : public TDataConvertModel {
    BW_CLASS(TDestSetOptions)
public:
    // The destination type of the items, for example "Table".
    QString ItemType;

    // The text that names the destination of the `index`-th item in descriptions and captions;
    // empty while no destination is chosen.
    virtual QString GetDestText(int index) const = 0;
};
