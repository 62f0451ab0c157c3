#pragma once

#include "session/UDataConvertModel.h"

// The source side of a session: one item (a table or a query) or a set of tables, stepped through
// item by item. This is the interface the session and the item map use; the set shapes derive
// from it.
class TSourceSetOptions : public TDataConvertModel {
    BW_CLASS(TSourceSetOptions)
public:
    // The source type of the items, for example "Table" or "Query".
    QString ItemType;

    // Called after the current item changed. Nothing here.
    virtual void AfterItemChange() {}
    // Makes the `index`-th item the current one.
    virtual void SelectItem(int index) = 0;
    virtual int GetItemCount() const = 0;
    // The text that names the source of the `index`-th item in descriptions and captions.
    virtual QString GetSourceText(int index) const = 0;
};
