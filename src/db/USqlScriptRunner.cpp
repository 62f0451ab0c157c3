#include "db/USqlScriptRunner.h"

#include "core/UExceptions.h"
#include "db/UConnectionSettings.h"
#include "db/USqlScriptSplitter.h"
#include "db/UUniConnection.h"
#include "db/UUniCursor.h"
#include "db/UUniProvider.h"
#include "db/UUniQuery.h"

#include <QElapsedTimer>
#include <QThread>

TSqlScriptRunner::TSqlScriptRunner(QObject* parent)
    : QObject(parent), FConnection(std::make_unique<TUniConnection>()), FQuery(std::make_unique<TUniQuery>()) {
    FQuery->SetConnection(FConnection.get());
    // The editor's text goes to the server as written: ":name" is no parameter.
    FQuery->ParamCheck = false;
    // The window keeps the rows it shows; the data set need not keep them too.
    FQuery->UniDirectional = true;
    FQuery->TrimFixedChar = false;
}

// Kept result sets are dropped before the query and the connection, because they use that
// connection.
TSqlScriptRunner::~TSqlScriptRunner() {
    Stop();
    if (FThread)
        FThread->wait();
    FKept.clear();
    FQuery.reset();
    try {
        FConnection->Disconnect();
    } catch (...) {
        // Nothing more can be done while the editor goes away.
    }
}

void TSqlScriptRunner::UseSettingsOf(const TUniConnection& connection) {
    // Ignored during a run, because the worker thread is using the connection.
    if (FRunning)
        return;
    // Only these settings force a reconnect. When they all match, an open connection stays open
    // and is reused.
    const bool changed = FConnection->ProviderName != connection.ProviderName ||
                         FConnection->Server != connection.Server || FConnection->Port != connection.Port ||
                         FConnection->Database != connection.Database ||
                         FConnection->Username != connection.Username ||
                         FConnection->Password != connection.Password;
    if (changed && FConnection->Connected()) {
        FKept.clear();
        FQuery->Close();
        FConnection->Disconnect();
    }
    CopyConnectionSettings(connection, *FConnection);
}

// Matches by prefix after trimming and lower-casing. "  SELECT 1" counts, while a statement that
// starts with WITH does not and runs as a script.
bool TSqlScriptRunner::IsQueryText(const QString& text) {
    const QString lowered = text.trimmed().toLower();
    return lowered.startsWith(QStringLiteral("select")) || lowered.startsWith(QStringLiteral("pragma"));
}

void TSqlScriptRunner::Start(const QString& text, bool countRecords) {
    if (FRunning)
        return;
    // The previous thread has already delivered its result; waiting here only makes sure it has
    // fully ended before its object is replaced.
    if (FThread) {
        FThread->wait();
        FThread.reset();
    }
    FStop = false;
    FRunning = true;
    FKept.clear();
    FQuery->Close();
    // The text is copied into the thread's function, so the caller may change its own string while
    // the run goes on.
    FThread.reset(QThread::create([this, text, countRecords] { Work(text, countRecords); }));
    FThread->start();
}

void TSqlScriptRunner::Stop() {
    if (!FRunning)
        return;
    // The flag is set before cancelling so that the error raised by the cancelled statement is not
    // reported as a failure.
    FStop = true;
    FQuery->Cancel();
}

void TSqlScriptRunner::Work(const QString& text, bool countRecords) {
    TSqlRunResult result;
    QElapsedTimer clock;
    clock.start();
    try {
        // The connection is opened lazily, on the worker thread, on the first run after new
        // settings.
        if (!FConnection->Connected())
            FConnection->Connect();
        const QList<TSqlScriptStatement> statements = TSqlScriptSplitter::Split(
            text, FConnection->Provider() ? FConnection->Provider()->ScriptOptions() : TSqlScriptOptions());
        if (statements.isEmpty())
            result.NothingToRun = true;
        else if (statements.size() == 1 && IsQueryText(statements.first().Text))
            RunQuery(statements.first().Text, countRecords, result);
        else
            RunScript(statements, result);
    } catch (const std::exception& e) {
        // A failure to connect or to split ends the run, with the message as its only error.
        result.Errors << QString::fromUtf8(e.what());
    }
    if (FStop)
        result.Stopped = true;
    result.ElapsedMs = clock.elapsed();
    Deliver(result);
}

void TSqlScriptRunner::Deliver(const TSqlRunResult& result) {
    // The result reaches the window's thread as an event; the run counts as over only there, so the
    // window never sees a finished run whose thread still holds the connection.
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            if (FThread)
                FThread->wait();
            FRunning = false;
            Q_EMIT Finished(result);
        },
        Qt::QueuedConnection);
}

QList<TUniQuery*> TSqlScriptRunner::ResultSets() const {
    QList<TUniQuery*> sets;
    for (const auto& kept : FKept)
        sets << kept.get();
    if (FQuery->Active())
        sets << FQuery.get();
    return sets;
}

void TSqlScriptRunner::RunScript(const QList<TSqlScriptStatement>& statements, TSqlRunResult& result) {
    // The run stops at the first failing statement. That statement's text and the message,
    // separated by CRLF, become the run's error.
    for (qsizetype i = 0; i < statements.size(); ++i) {
        if (FStop)
            break;
        const QString& statement = statements.at(i).Text;
        FQuery->SetSQL(statement);
        FQuery->QueryRecCount = false;
        try {
            FQuery->Execute();
        } catch (const Exception& e) {
            if (!FStop)
                result.Errors << statement + QStringLiteral("\r\n") + e.Message();
            break;
        }
        TSqlStatementResult outcome;
        outcome.Sql = statement;
        if (FQuery->Active()) {
            outcome.HasResultSet = true;
            result.Statements << outcome;
            // Every result set except the last is moved to a new query so that FQuery can run the
            // next statement; the last one stays in FQuery.
            if (i + 1 < statements.size()) {
                // Later statements need the connection: the rows are kept in memory meanwhile.
                auto kept = std::make_unique<TUniQuery>();
                kept->SetConnection(FConnection.get());
                kept->ParamCheck = false;
                kept->TrimFixedChar = false;
                kept->SetSQL(statement);
                kept->AdoptResult(FQuery->TakeResult());
                FKept.push_back(std::move(kept));
            }
            continue;
        }
        const qint64 affected = FQuery->RowsAffected();
        outcome.RowsAffected = affected;
        result.Statements << outcome;
        if (affected > 0) {
            const qint64 before = result.TotalAffected;
            result.TotalAffected += affected;
            // Progress is sent only when the total crosses a thousand and lands exactly on a
            // multiple of 1000. 999 plus 1 reports 1000, while 500 plus 1000, reaching 1500,
            // reports nothing.
            if (result.TotalAffected / 1000 > before / 1000 && result.TotalAffected % 1000 == 0) {
                const qint64 total = result.TotalAffected;
                QMetaObject::invokeMethod(this, [this, total] { Q_EMIT Progress(total); }, Qt::QueuedConnection);
            }
        }
    }
    result.HasResultSet = FQuery->Active() || !FKept.empty();
}

void TSqlScriptRunner::RunQuery(const QString& text, bool countRecords, TSqlRunResult& result) {
    result.RanAsQuery = true;
    const QString lowered = text.trimmed().toLower();
    bool count = countRecords && !lowered.startsWith(QStringLiteral("pragma")) && !lowered.contains(QStringLiteral(" pivot"));
    bool triedAgain = false;
    // The query is tried at most three times: once more after "Invalid expression", and once more
    // without the record count when the count itself failed, which shows as a message starting
    // "23" or as the count(*) type error.
    for (;;) {
        FQuery->SetSQL(text);
        FQuery->QueryRecCount = count;
        try {
            FQuery->Open();
            break;
        } catch (const Exception& e) {
            // A query stopped by the user ends without an error.
            if (FStop)
                return;
            const QString message = e.Message().trimmed();
            if (message == QStringLiteral("Invalid expression") && !triedAgain) {
                triedAgain = true;
                continue;
            }
            if (count && (message.startsWith(QStringLiteral("23")) ||
                          message.startsWith(QStringLiteral("Cannot access field 'count(*)' as type Integer")))) {
                count = false;
                continue;
            }
            result.Errors << e.Message();
            return;
        }
    }
    result.QueryRowsAffected = FQuery->RowsAffected();
    result.HasResultSet = FQuery->Active();
    TSqlStatementResult outcome;
    outcome.Sql = text;
    outcome.HasResultSet = result.HasResultSet;
    outcome.RowsAffected = result.QueryRowsAffected;
    result.Statements << outcome;
    if (result.HasResultSet && count) {
        // A count the server could not give only leaves the number out.
        try {
            result.RecordCount = FQuery->RecordCount();
            result.RecordCountKnown = true;
        } catch (const Exception&) {
            result.RecordCountKnown = false;
        }
    }
}
