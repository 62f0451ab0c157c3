#pragma once

#include "session/USourceSetOptions.h"

// The source side of a one-to-one session: one table or one query.
class T1ItemSourceSetOptions : public TSourceSetOptions {
    BW_CLASS(T1ItemSourceSetOptions)
public:
    using TSourceSetOptions::TSourceSetOptions;

    // The item's keys.
    void SaveToIni(TIniFile& file, const QString& section) override;
    // Loads the item, then refreshes it (which reads its columns from the source database).
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    // The base description and the item's.
    QString GetDescription() const override;

    // Nothing: the one item is always current.
    void SelectItem(int index) override;
    // 1.
    int GetItemCount() const override { return 1; }
    // The item's source text.
    QString GetSourceText(int index) const override;
    // The item's table name, or its name.
    QString GetItemName(int index) const override;
};
