#pragma once

#include "app/UObjects.h"

#include <QString>

class TUniConnection;

// Makes readers, writers and date parsers for one database, bound to that database's connection.
class TDBConvertObjectFactory : public TObject {
    BW_CLASS(TDBConvertObjectFactory)
public:
    void SetConnection(TUniConnection* connection) { FConnection = connection; }
    TUniConnection* Connection() const { return FConnection; }

    // The type key of the connection's provider name ("MsSql" for "SQL Server"); empty without a
    // connection.
    QString GetDBType() const;
    // NewReader, NewWriter and NewDateFormatParser come with the readers, writers and date parsers.

private:
    TUniConnection* FConnection = nullptr; // not owned
};
