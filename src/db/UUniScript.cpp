#include "db/UUniScript.h"

#include "db/UUniConnection.h"
#include "db/UUniCursor.h"
#include "db/UUniProvider.h"
#include "db/UUniQuery.h"

TUniScript::TUniScript(TComponent* owner) : TComponent(owner) {}

TUniScript::~TUniScript() = default;

QList<TSqlScriptStatement> TUniScript::Statements() const {
    TSqlScriptOptions options;
    if (Connection && Connection->Provider())
        options = Connection->Provider()->ScriptOptions();
    return TSqlScriptSplitter::Split(SQL, options);
}

void TUniScript::Execute() {
    if (!Connection)
        throw EUniError(QStringLiteral("The script has no connection."));
    FBreak = false;
    FDroppedResultSets = 0;
    const QList<TSqlScriptStatement> statements = Statements();
    TUniQuery* query = DataSet;
    if (!query) {
        if (!FOwnQuery)
            FOwnQuery = std::make_unique<TUniQuery>();
        query = FOwnQuery.get();
    }
    query->SetConnection(Connection);
    const bool paramCheck = query->ParamCheck;
    query->ParamCheck = false;
    std::unique_ptr<TUniResult> kept;
    QString keptSql;
    try {
        for (qsizetype i = 0; i < statements.size() && !FBreak; ++i) {
            const QString& text = statements.at(i).Text;
            query->SetSQL(text);
            try {
                query->Execute();
            } catch (const EUniError& error) {
                TErrorAction action = TErrorAction::Fail;
                if (OnError)
                    OnError(*this, error, text, action);
                if (action == TErrorAction::Fail)
                    throw;
                if (action == TErrorAction::Abort)
                    break;
                continue;
            }
            if (query->Active() && kept)
                ++FDroppedResultSets;
            if (query->Active() && i + 1 < statements.size()) {
                // Later statements need the connection: the rows are kept in memory meanwhile.
                kept = query->TakeResult();
                keptSql = text;
            } else if (query->Active()) {
                kept.reset();
            }
        }
    } catch (...) {
        query->ParamCheck = paramCheck;
        throw;
    }
    query->ParamCheck = paramCheck;
    if (!query->Active() && kept) {
        query->SetSQL(keptSql);
        query->AdoptResult(std::move(kept));
    }
    if (AfterExecute)
        AfterExecute(*this);
}
