#pragma once

#include "session/UDestSetOptions.h"

#include <memory>

class TDestSetContainOptions;

// The destination side of a many-to-many session: a container (a schema) and one item object that is
// aimed at each source table's destination in turn. Only the container is saved.
class TNItemDestSetOptions : public TDestSetOptions {
    BW_CLASS(TNItemDestSetOptions)
public:
    TNItemDestSetOptions(QString itemType, std::unique_ptr<TDestOptions> item,
                         std::unique_ptr<TDestSetContainOptions> container);
    ~TNItemDestSetOptions() override;

    TDestSetContainOptions* Container() const { return FContainer.get(); }

    // The container's keys; the item is not saved.
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    void Refresh() override;
    QString GetDescription() const override;

    // The container aims the item at the destination of `source` (and refreshes it).
    void ApplySourceItem(const TSourceItemName& source) override;
    // The container's name (the schema).
    QString GetDestText(int index) const override;

private:
    std::unique_ptr<TDestSetContainOptions> FContainer;
};
