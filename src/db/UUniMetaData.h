#pragma once

#include "db/UUniDataSet.h"

#include <QMap>

// The database's catalogue as a data set, from the driver's catalogue functions. `MetaDataKind` and
// its columns (restrictions by the same names narrow the rows; names compare exactly, TABLE_TYPE is
// "TABLE" or "VIEW"):
// - "Tables": TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE;
// - "Columns": TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, POSITION, DATA_TYPE (the
//   database's type name), DATA_LENGTH (characters or bytes; -1 for unlimited), DATA_PRECISION,
//   DATA_SCALE, NULLABLE (1 or 0), DEFAULT_VALUE (the server's text; NULL when none);
// - "Indexes": TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, UNIQUE (1 or 0), one row per index;
// - "IndexColumns": TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, INDEX_NAME, COLUMN_NAME, COLUMN_POSITION,
//   SORT_ORDER ("ASC", "DESC"), one row per column of each index in index and column order.
// A primary key is listed as a unique index.
class TUniMetaData : public TUniDataSet {
    BW_CLASS(TUniMetaData)
public:
    explicit TUniMetaData(TComponent* owner = nullptr) : TUniDataSet(owner) {}

    QString MetaDataKind;
    QMap<QString, QString> Restrictions;

    // Reads the rows; raises `EUniError` for an unknown kind and for the driver's errors.
    void Open();
};
