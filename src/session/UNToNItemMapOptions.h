#pragma once

#include "session/UItemMapOptions.h"
#include "session/UItemMapItem.h"

#include <QList>
#include <memory>

class TConvertSessionObjectFactory;
class TConvertTypeOptions;
class TItemMapDestColumnOptions;
class TItemMapSourceColumnOptions;

// The item map of a many-to-many session: the list of table pairs (source table, destination table,
// included or not) and, per source table, the column map between the pair. Selecting an item aims
// both sides at its pair and creates a destination table the target schema lacks.
class TNToNItemMapOptions : public TItemMapOptions {
    BW_CLASS(TNToNItemMapOptions)
public:
    // The column objects are made by `factory` for the source and destination types of `typeOptions`.
    TNToNItemMapOptions(const TConvertTypeOptions& typeOptions, TConvertSessionObjectFactory& factory);
    ~TNToNItemMapOptions() override;

    QList<TItemMapItem> Items;
    TItemMapSourceColumnOptions* SourceColumns() const { return FSourceColumns.get(); }
    TItemMapDestColumnOptions* DestColumns() const { return FDestColumns.get(); }

    void SetSourceSet(TSourceSetOptions* sourceSet) override;
    void SetDestSet(TDestSetOptions* destSet) override;

    // The source column's keys, then the destination column's.
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // The same pairs, in order, and the same column maps.
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetDescription() const override;

    // The number of included pairs.
    int GetItemCount() const override;
    // The `index`-th included pair: the source set selects its source table; a destination "To Be
    // Created" (or none) becomes the source table's name, made a valid name by the destination set;
    // the destination table is prepared (created when missing; an error is logged at error level on
    // "Global" and the name kept); the destination set is aimed at it and the column map applied.
    // A failed creation raises its error when the destination copies no rows ("Struct Only").
    // An index beyond the included pairs raises "TNToNItemMapOptions.GetOriginIndex(" + index + ")".
    void SelectItem(int index) override;
    // The destination column's completion of the table.
    void AfterConvertOne(int index) override;
    // The source table of the `index`-th included pair.
    QString GetSourceItemName(int index) const override;

    // The position in `Items` of the `index`-th included pair.
    int GetOriginIndex(int index) const;

private:
    std::unique_ptr<TItemMapSourceColumnOptions> FSourceColumns;
    std::unique_ptr<TItemMapDestColumnOptions> FDestColumns;
};
