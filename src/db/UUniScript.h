#pragma once

#include "core/UObjects.h"
#include "db/USqlScriptSplitter.h"

#include <QString>
#include <functional>
#include <memory>

class EUniError;
class TUniConnection;
class TUniQuery;

// A script of several statements run in order on a connection (split by `TSqlScriptSplitter` with the
// provider's options). The statements go to the server as written: ":name" is not a parameter here.
// When `DataSet` is set, statements run through it, and the rows of the last statement that returns
// rows stay readable in it after the script, even when statements without rows follow.
class TUniScript : public TComponent {
    BW_CLASS(TUniScript)
public:
    // What happens after a failed statement: `Fail` ends the script and raises the error, `Abort` ends
    // it quietly, `Continue` goes on with the next statement.
    enum class TErrorAction { Fail, Abort, Continue };
    // Called for each failed statement with the statement's text; `action` is `Fail` on entry.
    using TErrorEvent = std::function<void(TUniScript& sender, const EUniError& error, const QString& statement,
                                           TErrorAction& action)>;

    explicit TUniScript(TComponent* owner = nullptr);
    ~TUniScript() override;

    TUniConnection* Connection = nullptr; // not owned
    QString SQL;
    TUniQuery* DataSet = nullptr; // not owned
    TErrorEvent OnError;
    // Called after each statement that ran without error, with the number of rows it changed (-1
    // when the database does not tell, as for statements that return rows).
    std::function<void(TUniScript& sender, const TSqlScriptStatement& statement, qint64 rowsAffected)> AfterStatement;
    std::function<void(TUniScript& sender)> AfterExecute;

    // Runs every statement of `SQL`; without an `OnError` handler the first error is raised.
    void Execute();
    // Runs every statement of the script whose text `source` delivers piece by piece (a script file
    // of any size): each statement runs as soon as it is split off, and no more of the script is
    // held than the splitter needs. `SQL` is not used.
    void Execute(const TSqlTextSource& source);
    // Stops a running script after the current statement (from an `OnError` handler or elsewhere).
    void BreakExec() { FBreak = true; }
    // After `Execute`: the statements with rows whose rows were not kept (only the last statement with
    // rows stays readable in `DataSet`).
    int DroppedResultSets() const { return FDroppedResultSets; }
    // The statements the script runs, in order.
    QList<TSqlScriptStatement> Statements() const;
    // How the connection's database splits scripts.
    TSqlScriptOptions Options() const;
    // The statement that runs, or ran last.
    const TSqlScriptStatement& CurrentStatement() const { return FCurrent; }

private:
    std::unique_ptr<TUniQuery> FOwnQuery;
    bool FBreak = false;
    int FDroppedResultSets = 0;
    TSqlScriptStatement FCurrent;
};
