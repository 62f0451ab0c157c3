#pragma once

#include "session/USourceSetOptions.h"

#include <memory>

class TSourceSetChoiceOptions;

// The source side of a session that copies a set of tables: the choice of tables and one item object
// that `SelectItem` points at each chosen table in turn.
//
// Each table is read with its own columns: the item's column selection is cleared for every table
// unless the user mapped the columns. In a many-to-many session ("SetTypeNToN") the item map then
// gives each table's columns; in a many-to-one session ("SetTypeNTo1") a saved selection of names
// applies to every table, each name found in each table.
class TNItemSourceSetOptions : public TSourceSetOptions {
    BW_CLASS(TNItemSourceSetOptions)
public:
    // `setType` ("SetTypeNTo1" or "SetTypeNToN") is copied into the item's `SetType`; `choice` is the
    // set choice of the base type.
    TNItemSourceSetOptions(QString itemType, std::unique_ptr<TSourceOptions> item, QString setType,
                           std::unique_ptr<TSourceSetChoiceOptions> choice);
    ~TNItemSourceSetOptions() override;

    QString SetType;
    TSourceSetChoiceOptions* Choice() const { return FChoice.get(); }

    // The choice's keys, then the item's.
    void SaveToIni(TIniFile& file, const QString& section) override;
    // The choice; then the item, except that a many-to-many item is loaded only when the file's text
    // contains "MapColumns=" anywhere; then the first chosen table becomes the item's table and the
    // item is refreshed.
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    // The choice's.
    void Refresh() override;
    QString GetDescription() const override;

    // Points the item at the `index`-th chosen table (see the class comment) and refreshes it.
    void SelectItem(int index) override;
    // The number of chosen tables.
    int GetItemCount() const override;
    // The choice's container name (the schema).
    QString GetSourceText(int index) const override;
    // The `index`-th chosen table.
    QString GetItemName(int index) const override;

    bool IsNToN() const { return SetType == QLatin1String("SetTypeNToN"); }

private:
    std::unique_ptr<TSourceSetChoiceOptions> FChoice;
};
