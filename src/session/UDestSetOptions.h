#pragma once

#include "session/UDataConvertModel.h"

#include <memory>

class TDestOptions;
struct TSourceItemName;

// The destination side of a session: one table (or SQL file), or a schema that receives a set of
// tables. One item object (`Item`) serves every item of a set: `ApplySourceItem` aims it at the
// destination of the next source item. The set shapes derive from it.
class TDestSetOptions : public TDataConvertModel {
    BW_CLASS(TDestSetOptions)
public:
    TDestSetOptions();
    // `item` is the item object of `itemType`, made by the session object factory.
    TDestSetOptions(QString itemType, std::unique_ptr<TDestOptions> item);
    ~TDestSetOptions() override;

    // The destination type of the items, for example "Table".
    QString ItemType;

    // The current item's options (owned); null only for stand-ins without an item.
    TDestOptions* Item() const { return FItem.get(); }

    // Aims the item at the destination of the source item `source`. Nothing here.
    virtual void ApplySourceItem(const TSourceItemName& source);
    // The text that names the destination of the `index`-th item in descriptions and captions;
    // empty while no destination is chosen.
    virtual QString GetDestText(int index) const = 0;

private:
    std::unique_ptr<TDestOptions> FItem;
};
