#pragma once

#include <QString>
#include <functional>

class TDBObjectFactory;

// The main window's view of one database object: whether its connection is open, logging off, and a
// short description of the logon for the window's caption. The database object is asked for at every
// call, because a change of database type replaces it.
class TDBFacade {
public:
    explicit TDBFacade(std::function<TDBObjectFactory*()> database) : FDatabase(std::move(database)) {}

    TDBObjectFactory* Database() const { return FDatabase ? FDatabase() : nullptr; }
    bool IsConnected() const;
    // Disconnects; true when the connection is closed afterwards.
    bool Logoff();
    // The provider name of the connection ("SQL Server", "SQLite").
    QString ProviderName() const;
    // The connection's name: user@server:port:database (never the password), or the file of SQLite.
    QString LogonDescription() const;

private:
    std::function<TDBObjectFactory*()> FDatabase;
};
