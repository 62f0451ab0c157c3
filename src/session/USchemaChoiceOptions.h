#pragma once

#include "session/USourceSetChoiceOptions.h"

#include <memory>

class TSourceItemsOptions;
class TSourceSchemaOptions;

// The tables of one source schema that a set copies, in copy order.
class TSchemaChoiceOptions : public TSourceSetChoiceOptions {
    BW_CLASS(TSchemaChoiceOptions)
public:
    TSchemaChoiceOptions();
    ~TSchemaChoiceOptions() override;

    TSourceSchemaOptions* Schema() const { return FSchema.get(); }
    TSourceItemsOptions* Items() const { return FItems.get(); }

    // The schema's keys ("SourceSchema", "ShowViews"), then "SelectedItems".
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // The schemas and the lists of selected tables are equal.
    bool SameAs(const TDataConvertModel& other) const override;
    // The schema's table list is rebuilt.
    void Refresh() override;
    QString GetDescription() const override;

    QString GetFirstItem() const override;
    int GetItemCount() const override;
    // The item's schema becomes `SourceSchema` and its table the `index`-th selected table; an index
    // outside the selection raises "TSchemaChoiceOptions.ApplyItem, index out of range: " + index.
    void ApplyItem(TSourceOptions& item, int index) const override;
    int IndexOfItem(const QString& name) const override;
    QStringList GetItems() const override;
    // `SourceSchema`, or, when that is empty, the name of the source database.
    QString GetContainerName() const override;

private:
    std::unique_ptr<TSourceSchemaOptions> FSchema;
    std::unique_ptr<TSourceItemsOptions> FItems;
};
