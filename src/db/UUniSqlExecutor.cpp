/*
 * Wraps one owned `TUniScript`. Each run points it at the executor's connection, forwards
 * `AfterStatement`, and turns the first failing statement into an `EUniError` that carries the
 * statement's text. `FSuccess` is set true at the start of each run and is set false only by the
 * error handler.
 */
#include "db/UUniSqlExecutor.h"

#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniScript.h"
#include "log/ULog.h"

TUniSqlExecutor::TUniSqlExecutor() : FScript(std::make_unique<TUniScript>()) {
    FScript->OnError = [this](TUniScript& script, const EUniError& error, const QString& statement,
                              TUniScript::TErrorAction& action) {
        FSuccess = false;
        action = TUniScript::TErrorAction::Fail;
        script.BreakExec();
        // The new error leaves the script's `Execute` through its outer catch, which restores its
        // query's `ParamCheck` first.
        throw EUniError(statement + QStringLiteral("\r\n") + error.Message(), error.SqlState(), error.NativeError());
    };
}

TUniSqlExecutor::~TUniSqlExecutor() = default;

bool TUniSqlExecutor::Execute(const QString& sql) {
    TLog::Global().Info(sql);
    FScript->SQL = sql;
    return Run([this]() { FScript->Execute(); });
}

bool TUniSqlExecutor::ExecuteSource(const TSqlTextSource& source) {
    return Run([this, &source]() { FScript->Execute(source); });
}

const TSqlScriptStatement& TUniSqlExecutor::CurrentStatement() const {
    return FScript->CurrentStatement();
}

bool TUniSqlExecutor::Run(const std::function<void()>& execute) {
    FSuccess = true;
    FScript->Connection = FConnection;
    // Forwards only when a handler is set; otherwise it clears a forwarder left over from an
    // earlier run.
    if (AfterStatement)
        FScript->AfterStatement = [this](TUniScript&, const TSqlScriptStatement& statement, qint64 rowsAffected) {
            AfterStatement(statement, rowsAffected);
        };
    else
        FScript->AfterStatement = nullptr;
    execute();
    // Connections to dBase files see structure changes only after they open again.
    if (FConnection && FConnection->ProviderName.compare(QStringLiteral("DBF"), Qt::CaseInsensitive) == 0) {
        FConnection->Disconnect();
        FConnection->Connect();
    }
    return FSuccess;
}
