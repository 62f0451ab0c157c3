#pragma once

#include "session/UDataConvertModel.h"

#include <QStringList>
#include <memory>

class TSourceOptions;

// The source side of a session: one item (a table or a query) or a set of tables, stepped through
// item by item. One item object (`Item`) serves every item of the set: `SelectItem` points it at the
// next one. The set shapes derive from it.
class TSourceSetOptions : public TDataConvertModel {
    BW_CLASS(TSourceSetOptions)
public:
    TSourceSetOptions();
    // `item` is the item object of `itemType`, made by the session object factory.
    TSourceSetOptions(QString itemType, std::unique_ptr<TSourceOptions> item);
    ~TSourceSetOptions() override;

    // The source type of the items, for example "Table" or "Query".
    QString ItemType;
    // The items that the last run copied without failure, in run order; given by the executor.
    QStringList SucceededItems;

    // The current item's options (owned); null only for stand-ins without an item.
    TSourceOptions* Item() const { return FItem.get(); }

    // Called after the current item changed. Nothing here.
    virtual void AfterItemChange() {}
    // Makes the `index`-th item the current one.
    virtual void SelectItem(int index) = 0;
    virtual int GetItemCount() const = 0;
    // The text that names the source of the `index`-th item in descriptions and captions.
    virtual QString GetSourceText(int index) const = 0;
    // The name of the `index`-th item (a table name), known without reading the source; the run
    // names a failed item with it. Empty here.
    virtual QString GetItemName(int index) const;

private:
    std::unique_ptr<TSourceOptions> FItem;
};
