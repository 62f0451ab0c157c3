#pragma once

#include "session/UDataConvertModel.h"

class TDestOptions;
struct TSourceItemName;

// What holds the destinations of a set (a schema of the target database) and how each source item's
// destination is named in it.
class TDestSetContainOptions : public TDataConvertModel {
    BW_CLASS(TDestSetContainOptions)
public:
    // Aims `item` at the destination of the source item `source`. Nothing here.
    virtual void ApplySourceItem(TDestOptions& item, const TSourceItemName& source);
    // Whether the destination `name` does not exist yet; false here.
    virtual bool IsNewTable(const QString& name) const;
    // The name of the container, as descriptions show it.
    virtual QString GetContainerName() const = 0;
    // `name` with every "\" and every "/" replaced by "_".
    virtual QString MakeItemName(const QString& name) const;
};
