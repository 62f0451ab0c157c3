#pragma once

#include "session/UDataConvertModel.h"

#include <QStringList>

// The tables a set of tables copies, in copy order.
class TSourceItemsOptions : public TDataConvertModel {
    BW_CLASS(TSourceItemsOptions)
public:
    QStringList SelectedItems;

    // Key "SelectedItems", the names as one comma-delimited text. While the list read stays empty,
    // the legacy keys "Tables", then "Collections" (comma-delimited too), then "TableMaps" are tried.
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // The two lists are equal entry by entry.
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetDescription() const override;

    // The names of a legacy "TableMaps" text: entries separated by "|", each a flag text, ";" and a
    // name (and further parts); the names whose flag is a true boolean text, in order. A text without
    // any ";" is read with every "#" taken as ";".
    static QStringList IncludedTableMapNames(const QString& text);
};
