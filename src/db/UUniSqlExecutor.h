#pragma once

#include "db/USqlExecutor.h"
#include "db/USqlScriptSplitter.h"

#include <functional>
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
    // Runs the script whose text `source` delivers piece by piece (a script file of any size), each
    // statement as soon as it is split off, without logging the text; true, or the error of the
    // failing statement (`CurrentStatement` tells which and where it began).
    bool ExecuteSource(const TSqlTextSource& source);
    // Called after each statement that ran, with the number of rows it changed (-1 when the database
    // does not tell).
    std::function<void(const TSqlScriptStatement& statement, qint64 rowsAffected)> AfterStatement;
    // The statement that runs, or ran last.
    const TSqlScriptStatement& CurrentStatement() const;
    // Whether the last run succeeded.
    bool Success() const { return FSuccess; }

private:
    // Runs the script through `execute` on the executor's connection.
    bool Run(const std::function<void()>& execute);

    std::unique_ptr<TUniScript> FScript;
    TUniConnection* FConnection = nullptr; // not owned
    bool FSuccess = false;
};
