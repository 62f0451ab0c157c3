#pragma once

#include "app/UObjects.h"

class TUniConnection;

// Makes readers, writers and date parsers for one database, bound to that database's connection.
class TDBConvertObjectFactory : public TObject {
    BW_CLASS(TDBConvertObjectFactory)
public:
    void SetConnection(TUniConnection* connection) { FConnection = connection; }
    TUniConnection* Connection() const { return FConnection; }

private:
    TUniConnection* FConnection = nullptr; // not owned
};
