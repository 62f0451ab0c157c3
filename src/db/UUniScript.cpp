/*
 * Runs a script's statements one at a time through a query: the caller's `DataSet`, or else one
 * the script creates once and keeps. The splitter pulls text from a source, and the parameterless
 * `Execute` wraps `SQL` as such a source. A failed statement goes to `OnError`, whose action
 * decides whether to raise, stop or go on. Rows are taken off the query whenever another statement
 * follows, and put back at the end so that the last rows stay readable. `ParamCheck` is switched
 * off for the run and restored on every exit.
 */
#include "db/UUniScript.h"

#include "db/UUniConnection.h"
#include "db/UUniCursor.h"
#include "db/UUniProvider.h"
#include "db/UUniQuery.h"

#include <exception>

TUniScript::TUniScript(TComponent* owner) : TComponent(owner) {}

TUniScript::~TUniScript() = default;

TSqlScriptOptions TUniScript::Options() const {
    // Without a connection or a provider, the default options apply, with both switches off.
    if (Connection && Connection->Provider())
        return Connection->Provider()->ScriptOptions();
    return {};
}

QList<TSqlScriptStatement> TUniScript::Statements() const {
    return TSqlScriptSplitter::Split(SQL, Options());
}

void TUniScript::Execute() {
    bool given = false;
    const QString sql = SQL;
    // The source gives the whole `SQL` on its first call and an empty string on every later call.
    Execute([&given, &sql]() {
        if (given)
            return QString();
        given = true;
        return sql;
    });
}

void TUniScript::Execute(const TSqlTextSource& source) {
    if (!Connection)
        throw EUniError(QStringLiteral("The script has no connection."));
    // Resets per-run state, so a `BreakExec` or a count from an earlier run does not carry over.
    FBreak = false;
    FDroppedResultSets = 0;
    FCurrent = {};
    TSqlScriptSplitter splitter(source, Options());
    TSqlScriptStatement next;
    // This first split is outside the guard of `advance`, so a text error in the first statement
    // raises before the query is touched.
    bool hasNext = splitter.Next(next);
    // The statement after the current one is split off before the current one runs, so that the
    // rows of a statement are kept only when another statement follows. An error of the script text
    // found that way is raised once the statements before it have run.
    std::exception_ptr pending;
    const auto advance = [&]() {
        try {
            hasNext = splitter.Next(next);
        } catch (...) {
            pending = std::current_exception();
            hasNext = false;
        }
    };
    TUniQuery* query = DataSet;
    if (!query) {
        if (!FOwnQuery)
            FOwnQuery = std::make_unique<TUniQuery>();
        query = FOwnQuery.get();
    }
    query->SetConnection(Connection);
    const bool paramCheck = query->ParamCheck;
    // Off, so that ":name" and "?" reach the server as written; the caller's setting is saved and
    // restored afterwards.
    query->ParamCheck = false;
    std::unique_ptr<TUniResult> kept;
    QString keptSql;
    bool aborted = false;
    try {
        while (hasNext && !FBreak) {
            FCurrent = std::move(next);
            // Splitting the next statement now makes `hasNext` tell whether another statement
            // follows before the rows are kept or dropped.
            advance();
            const QString& text = FCurrent.Text;
            query->SetSQL(text);
            try {
                query->Execute();
            } catch (const EUniError& error) {
                TErrorAction action = TErrorAction::Fail;
                if (OnError)
                    OnError(*this, error, text, action);
                if (action == TErrorAction::Fail)
                    throw;
                if (action == TErrorAction::Abort) {
                    aborted = true;
                    break;
                }
                // `Continue` skips `AfterStatement` and the handling of the rows.
                continue;
            }
            if (AfterStatement)
                AfterStatement(*this, FCurrent, query->RowsAffected());
            // Example with three SELECTs: after the first, its rows are kept; the second and third
            // each count one dropped set, so the count ends at 2 and the third stays open.
            if (query->Active() && kept)
                ++FDroppedResultSets;
            if (query->Active() && hasNext) {
                // Later statements need the connection: the rows are kept in memory meanwhile.
                kept = query->TakeResult();
                keptSql = text;
            } else if (query->Active()) {
                // The last statement's rows stay in the query itself, and the older kept rows are
                // dropped.
                kept.reset();
            }
        }
    } catch (...) {
        // Any error leaves through here: the kept rows are discarded and the error is raised
        // again.
        query->ParamCheck = paramCheck;
        throw;
    }
    query->ParamCheck = paramCheck;
    // When the final statement left the query closed, the last kept rows go back into it together
    // with their SQL text.
    if (!query->Active() && kept) {
        query->SetSQL(keptSql);
        query->AdoptResult(std::move(kept));
    }
    // A splitting error is raised only when neither `Abort` nor `BreakExec` ended the run;
    // `AfterExecute` is then not called.
    if (pending && !aborted && !FBreak)
        std::rethrow_exception(pending);
    if (AfterExecute)
        AfterExecute(*this);
}
