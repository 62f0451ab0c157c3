#pragma once

#include "session/UDestSetContainOptions.h"

#include <QStringList>
#include <memory>

class TDestBatchDBOptions;
class TDestSchemaOptions;

// A schema of the target database that receives a set of tables: each source table goes to the table
// of the same name (made a valid name by `MakeItemName`), loaded by the set's load type.
class TSchemaContainOptions : public TDestSetContainOptions {
    BW_CLASS(TSchemaContainOptions)
public:
    TSchemaContainOptions();
    ~TSchemaContainOptions() override;

    TDestSchemaOptions* Schema() const { return FSchema.get(); }
    TDestBatchDBOptions* Batch() const { return FBatch.get(); }
    // The tables of the destination schema as the target catalogue lists them; rebuilt at
    // construction and by `Refresh` while the target database is connected.
    QStringList ExistingTables;

    // The schema's key, then the batch's "LoadType".
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // The schemas and the batch load types are equal.
    bool SameAs(const TDataConvertModel& other) const override;
    // Rebuilds `ExistingTables`.
    void Refresh() override;
    QString GetDescription() const override;

    // The item's schema becomes `DestSchema`, its table `MakeItemName` of the source item's name, its
    // load type the batch load type; its column lists are cleared and it is refreshed.
    void ApplySourceItem(TDestOptions& item, const TSourceItemName& source) override;
    // True when `name` is not among `ExistingTables` (letter case ignored).
    bool IsNewTable(const QString& name) const override;
    // `DestSchema`, or, when that is empty, the name of the target database.
    QString GetContainerName() const override;

private:
    std::unique_ptr<TDestSchemaOptions> FSchema;
    std::unique_ptr<TDestBatchDBOptions> FBatch;
};
