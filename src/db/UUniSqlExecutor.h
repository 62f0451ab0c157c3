#pragma once

#include "db/USqlExecutor.h"

#include <memory>

class TUniConnection;
class TUniScript;

// The SQL executor of one connection: runs a text as a script (statements split as SQL Server's tools
// split them) and stops at the first failing statement, raising an `EUniError` whose message is the
// statement, CR LF and the database's message (with the database's SQLSTATE and native code).
class TUniSqlExecutor : public TSqlExecutor {
    BW_CLASS(TUniSqlExecutor)
public:
    TUniSqlExecutor();
    ~TUniSqlExecutor() override;

    void SetConnection(TUniConnection* connection) { FConnection = connection; }
    TUniConnection* Connection() const { return FConnection; }

    // Logs `sql` on "Global", runs it; true, or the error of the failing statement.
    bool Execute(const QString& sql) override;
    // Whether the last run succeeded.
    bool Success() const { return FSuccess; }

private:
    std::unique_ptr<TUniScript> FScript;
    TUniConnection* FConnection = nullptr; // not owned
    bool FSuccess = false;
};
