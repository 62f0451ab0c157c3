#pragma once

#include "table/UTableStruct.h"

class TDBObjectFactory;

// The table structure of a database source or destination: reads the columns of a table, or of any
// statement's result, through the database's catalogue and connection.
class TDBTableStruct : public TTableStruct {
    BW_CLASS(TDBTableStruct)
public:
    // The source or destination database (not owned).
    TDBObjectFactory* Database() const { return FDatabase; }
    // Keeps `database` and takes its type key (`SetDBType`).
    void SetDatabase(TDBObjectFactory* database);

    // Reads the structure of the table `SchemaName`.`TableName`: `FieldDBTypes` from the catalogue's
    // `GetFieldTypes`, then names and field data types from an empty result of the table.
    void FillStruct();
    // Clears `AllFieldNames`, `FieldNames` and the field data types, then reads the names, field data
    // types and nullability (as the driver describes the result's columns) of the result of `sql` (which is
    // opened, not read). `sql` reaches the server as written, without parameter markers, as the database
    // reader sends it. Errors propagate, as does a result with two columns of the same name.
    void FetchFieldNamesAndTypes(const QString& sql);

private:
    void RequireDatabase(const char* operation) const;

    TDBObjectFactory* FDatabase = nullptr; // not owned
};
