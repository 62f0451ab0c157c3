#pragma once

#include "app/UObjects.h"

#include <QString>
#include <memory>

class TDBDictionary;
class TDBLogon;
class TUniConnection;
class TUniSqlExecutor;

// The objects of one database (its type key, logon with connection, catalogue and SQL executor),
// and the class operations that make database-specific objects by type key through the class
// registry.
class TDBObjectFactory : public TObject {
    BW_CLASS(TDBObjectFactory)
public:
    explicit TDBObjectFactory(const QString& dbType);
    ~TDBObjectFactory() override;

    virtual QString DBType() const { return FDBType; }
    virtual TDBDictionary* Dictionary() const { return FDictionary.get(); }
    virtual TDBLogon* Logon() const { return FLogon.get(); }
    virtual TUniSqlExecutor* SqlExecutor() const { return FSqlExecutor.get(); }

    // The database's connection: the logon's.
    TUniConnection* Connection() const;
    // Whether the database's connection is open, and the server's version text when it is.
    bool IsConnected() const;
    QString ServerVersion() const;

private:
    QString FDBType;
    std::unique_ptr<TDBLogon> FLogon;
    std::unique_ptr<TDBDictionary> FDictionary;
    std::unique_ptr<TUniSqlExecutor> FSqlExecutor;
};
