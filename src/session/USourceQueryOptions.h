#pragma once

#include "session/UDataConvertModel.h"

// The query a query source runs.
class TSourceQueryOptions : public TDataConvertModel {
    BW_CLASS(TSourceQueryOptions)
public:
    // The statement; may span lines (CR LF).
    QString Sql;

    // Key "Sql", every line break written as "{<br>}" and read back as CR LF.
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // The two texts are equal once blanks at both ends are trimmed.
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetDescription() const override;
};
