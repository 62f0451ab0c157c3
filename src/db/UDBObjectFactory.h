#pragma once

#include "core/UObjects.h"

#include <QString>
#include <memory>

class TDBDictionary;
class TDBHelper;
class TDBLogon;
class TDBLogonForm;
class TDBLogonOption;
class TUniConnection;
class TUniSqlExecutor;

// The objects of one database (its type key, logon with connection, catalogue and SQL executor),
// and the class operations that make database-specific objects by type key through the class
// registry. Generic code asks these operations; it never names a database-specific class.
class TDBObjectFactory : public TObject {
    BW_CLASS(TDBObjectFactory)
public:
    // Makes, in this order, the logon (with its unconnected connection), the catalogue and the SQL
    // executor of type key `dbType`. Raises the class registry's error for a key without classes.
    explicit TDBObjectFactory(const QString& dbType);
    // Releases the executor, the catalogue, then the logon.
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

    // Class operations. A type key may also be given as a provider name ("SQL Server", "SQLite"); it is
    // turned into its key first. The caller owns what they return.
    // A new unconnected connection, login prompt off, provider name of the key ("SQL Server" for
    // "MsSql", "SQLite" for "Sqlite").
    static std::unique_ptr<TUniConnection> NewConnection(const QString& dbType);
    // The "DBDictionary" class of the key of the connection's provider name (`TMsSqlDBDictionary`),
    // given the connection. Raises for a missing connection.
    static std::unique_ptr<TDBDictionary> NewDictionary(TUniConnection* connection);
    static std::unique_ptr<TUniSqlExecutor> NewSqlExecutor(TUniConnection* connection);
    // The "DBHelper" class of the key (`TMsSqlDBHelper`).
    static std::unique_ptr<TDBHelper> NewDBHelper(const QString& dbType);
    // The "LogonForm" component of the key (`TMsSqlLogonForm`), with no owner.
    static std::unique_ptr<TDBLogonForm> NewLogonForm(const QString& dbType);
    // The "DBLogonOption" class of the key (`TMsSqlDBLogonOption`).
    static std::unique_ptr<TDBLogonOption> NewDBLogonOption(const QString& dbType);
    static std::unique_ptr<TDBLogon> NewDBLogon(const QString& dbType);

private:
    QString FDBType;
    std::unique_ptr<TDBLogon> FLogon;
    std::unique_ptr<TDBDictionary> FDictionary;
    std::unique_ptr<TUniSqlExecutor> FSqlExecutor;
};
