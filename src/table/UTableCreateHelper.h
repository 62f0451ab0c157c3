#pragma once

#include "core/UObjects.h"
#include "db/UNameValueList.h"
#include "table/UFieldDataTypeMap.h"

#include <QString>
#include <QStringList>

// Prepares the columns of a table to be created from a query source: maps the query's field data
// types to type texts of the destination database. Its user sets the destination schema and the
// suggested table name.
class TTableCreateHelper : public TObject {
    BW_CLASS(TTableCreateHelper)
public:
    QString DestSchema;
    QString TableName;
    // Column = destination type text, filled by `MapQueryFields`.
    TNameValueList MappedFields;
    // Plain column names, which the create-table dialog falls back on when `MappedFields` is empty.
    QStringList FieldNames;
    // The columns of `MappedFields` that are to be created NOT NULL: those the query's description
    // says are never NULL.
    QStringList NotNullFields;

    // `fields` is column = field data type name (a table structure's `GetFieldTypeList`). Fills
    // `MappedFields` with the destination type of each column for `destDBType` (a type key or provider
    // name), lets the destination's dialect helper adjust it, and logs both lists.
    // `notNullFields` becomes `NotNullFields`.
    void MapQueryFields(const TNameValueList& fields, const QString& destDBType,
                        const QStringList& notNullFields = {});

    const TFieldDataTypeMap& FieldDataTypeMap() const { return FMap; }

private:
    TFieldDataTypeMap FMap;
};
