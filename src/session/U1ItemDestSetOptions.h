#pragma once

#include "session/UDestSetOptions.h"

// The destination side of a session with one destination: one table (or SQL file). Many-to-one
// sessions copy every source item into it.
class T1ItemDestSetOptions : public TDestSetOptions {
    BW_CLASS(T1ItemDestSetOptions)
public:
    using TDestSetOptions::TDestSetOptions;

    // The item's keys.
    void SaveToIni(TIniFile& file, const QString& section) override;
    // Loads the item, then refreshes it (which reads the table from the target database).
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetDescription() const override;

    // The item's destination text.
    QString GetDestText(int index) const override;
};
