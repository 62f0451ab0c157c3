#pragma once

#include "core/UObjects.h"
#include "table/UDBFieldTypeMap.h"

#include <QString>
#include <array>

// Maps field data types to type texts of a destination database, for creating a table from a query
// whose result gives only field data types. The lists are keyed by the field data type's name without
// "ft", in lower case (widestring, largeint ...); a name a list lacks takes the list's "unknown" row.
class TFieldDataTypeMap : public TObject {
    BW_CLASS(TFieldDataTypeMap)
public:
    TFieldDataTypeMap();

    // Keeps `keyOrProviderName` as given and chooses the list of its normalised key.
    void SetDestDBType(const QString& keyOrProviderName);
    QString DestDBType() const { return FDestDBType; }

    // The destination type text of a field data type name (ftWideString ...). ftString gives the
    // configured default field type (config.ini [VIVudere] DefaultFieldType) when one is set. Empty
    // when no destination with a list is chosen.
    QString GetDBType(const QString& fieldTypeName) const;

private:
    std::array<TNameValueList, UTypeMapKeys::Count> FLists;
    int FIndex = -1;
    QString FDestDBType;
};
