#pragma once

#include "core/UObjects.h"

#include <QString>
#include <memory>

class TDateFormatParser;
class TDBReader;
class TUniConnection;
class TUniDBWriter;

// Makes readers, writers and date parsers for one database, bound to that database's connection.
class TDBConvertObjectFactory : public TObject {
    BW_CLASS(TDBConvertObjectFactory)
public:
    void SetConnection(TUniConnection* connection) { FConnection = connection; }
    TUniConnection* Connection() const { return FConnection; }

    // The type key of the connection's provider name ("MsSql" for "SQL Server"); empty without a
    // connection.
    QString GetDBType() const;
    // A database reader bound to the connection, fetching `TDBReadSettings::ReadBuffer` rows at a time
    // when that lies in 1..65535, else 50. A `TUniDBReader` for every type but "DB2", for which the
    // "Reader" class of the type is made.
    std::unique_ptr<TDBReader> NewReader() const;
    // The "Writer" class of `GetDBType` (`TMsSqlWriter`, `TSqliteWriter`), which must be a
    // `TUniDBWriter` (else `EInvalidCast`), bound to the connection.
    std::unique_ptr<TUniDBWriter> NewWriter() const;
    // The "DateFormatParser" class of type key `dbType` (`TMsSqlDateFormatParser`).
    static std::unique_ptr<TDateFormatParser> NewDateFormatParser(const QString& dbType);

private:
    TUniConnection* FConnection = nullptr; // not owned
};
