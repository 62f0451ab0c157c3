#pragma once

#include "session/UDataConvertModel.h"

#include <QStringList>

class TSourceOptions;

// The choice of the items a set of sources copies (for tables: a schema and its selected tables). The
// set points its one item object at each chosen item in turn through `ApplyItem`.
class TSourceSetChoiceOptions : public TDataConvertModel {
    BW_CLASS(TSourceSetChoiceOptions)
public:
    // The name shown for an item, the key it is stored under, and the name the source reads; all
    // `name` unchanged here.
    virtual QString GetItemDisplayName(const QString& name) const { return name; }
    virtual QString GetItemKey(const QString& name) const { return name; }
    // The first chosen item; empty without one.
    virtual QString GetFirstItem() const = 0;
    virtual int GetItemCount() const = 0;
    // Points `item` at the `index`-th chosen item.
    virtual void ApplyItem(TSourceOptions& item, int index) const = 0;
    // The position of `name` among the chosen items; -1 when absent.
    virtual int IndexOfItem(const QString& name) const = 0;
    virtual QStringList GetItems() const = 0;
    // The name of what holds the items (a schema), as descriptions show it.
    virtual QString GetContainerName() const = 0;
    virtual QString GetItemSourceName(const QString& name) const { return name; }
    // Called after the choice changed. Nothing here.
    virtual void AfterChange() {}
};
