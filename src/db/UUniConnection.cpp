/*
 * Manages one ODBC connection handle together with the provider that built its connection string,
 * and a list of the data sets registered on it. `Connect` sets every connection field only after
 * the driver accepts, and it undoes the connection when the provider's `AfterConnect` fails.
 * Transaction state (`FInTransaction`) is tracked apart from the driver's commit mode
 * (`FDriverManualCommit`). `StartTransaction` turns autocommit off, a successful commit or
 * rollback leaves it off, and `SettleCommitMode` restores it before the next statement that runs
 * outside a transaction. When the driver allows only one active result, statements first make the
 * other data sets read their remaining rows into memory.
 */
#include "db/UUniConnection.h"

#include "db/UDBTypeKeys.h"
#include "db/UOdbcUtil.h"
#include "db/UUniDataSet.h"
#include "db/UUniProvider.h"
#include "log/ULog.h"
#include "platform/URttiUtil.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
SQLHDBC Dbc(void* handle) { return static_cast<SQLHDBC>(handle); }

// The buffer holds 512 wide characters and the driver reports the length in bytes. Halving that
// length and capping it at 511 keeps a truncated answer inside the buffer: 40 bytes gives 20
// characters. A failed call yields an empty string.
QString InfoText(SQLHDBC dbc, SQLUSMALLINT what) {
    SQLWCHAR buffer[512] = {};
    SQLSMALLINT bytes = 0;
    if (!UOdbcUtil::Succeeded(SQLGetInfoW(dbc, what, buffer, sizeof buffer, &bytes)))
        return {};
    return UOdbcUtil::FromWide(buffer, qMin<qsizetype>(bytes / 2, 511));
}
} // namespace

// A missing option reads as an empty value and so as false.
bool TUniSpecificOptions::IsTrue(const QString& name) const {
    const QString value = Values(name).trimmed().toLower();
    return value == QStringLiteral("true") || value == QStringLiteral("1") || value == QStringLiteral("-1") ||
           value == QStringLiteral("yes");
}

TUniConnection::TUniConnection(TComponent* owner) : TComponent(owner) {}

TUniConnection::~TUniConnection() {
    try {
        Disconnect();
    } catch (...) {
        // A failing disconnect leaves nothing to do in a destructor.
    }
    // The list is copied and cleared before the data sets are told, so the loop runs over a list
    // that no call made inside it can change.
    const std::vector<TUniDataSet*> dataSets = FDataSets;
    FDataSets.clear();
    for (TUniDataSet* dataSet : dataSets)
        dataSet->ForgetConnection();
}

void TUniConnection::Connect() {
    if (Connected())
        return;
    // An unknown provider name throws here, before any driver handle exists.
    std::unique_ptr<TUniProvider> provider =
        TRttiUtil::CreateAs<TUniProvider>(UDBTypeKeys::KeyToProviderClass(ProviderName));
    provider->BeforeConnect(*this);
    const QString connectionString = provider->ConnectionString(*this);

    SQLHDBC dbc = SQL_NULL_HDBC;
    UOdbcUtil::Check(SQLAllocHandle(SQL_HANDLE_DBC, UOdbcUtil::Environment(), &dbc), SQL_HANDLE_ENV,
                     UOdbcUtil::Environment(), QStringLiteral("SQLAllocHandle"));
    if (LoginTimeout > 0)
        SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(LoginTimeout)), 0);
    std::vector<SQLWCHAR> wide = UOdbcUtil::ToWide(connectionString);
    SQLWCHAR out[2048];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc =
        SQLDriverConnectW(dbc, nullptr, wide.data(), SQL_NTS, out, 2048, &outLength, SQL_DRIVER_NOPROMPT);
    std::fill(wide.begin(), wide.end(), SQLWCHAR(0)); // the password does not stay in memory needlessly
    if (!UOdbcUtil::Succeeded(rc)) {
        // The error is built from the handle's diagnostics before the handle is freed, because
        // freeing it loses them.
        EUniError error = UOdbcUtil::MakeError(SQL_HANDLE_DBC, dbc, QStringLiteral("The connection failed."));
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw error;
    }
    // These fields are set only after a successful connect, so `Connected()` stays false after any
    // failure above.
    FHandle = dbc;
    FProvider = std::move(provider);
    FConnectionString = connectionString;
    FInTransaction = false;
    FDriverManualCommit = false;
    FDriverName = InfoText(dbc, SQL_DRIVER_NAME);
    FServerVersion = InfoText(dbc, SQL_DBMS_NAME) + QLatin1Char(' ') + InfoText(dbc, SQL_DBMS_VER);
    FMultipleActive = FProvider->MultipleActiveStatements(*this);
    // When the driver cannot answer, `FCursorsSurviveTransactionEnd` keeps its current value,
    // which starts as true.
    SQLUSMALLINT commitBehavior = SQL_CB_PRESERVE;
    if (UOdbcUtil::Succeeded(SQLGetInfoW(dbc, SQL_CURSOR_COMMIT_BEHAVIOR, &commitBehavior, 0, nullptr)))
        FCursorsSurviveTransactionEnd = commitBehavior == SQL_CB_PRESERVE;
    TLog::Global().Debug(QStringLiteral("TUniConnection.Connect: ") + DisplayConnectionString() +
                         QStringLiteral(", server: ") + FServerVersion);
    try {
        FProvider->AfterConnect(*this);
    } catch (...) {
        // `Disconnect` frees the handle and the provider, so a failed `Connect` leaves the
        // connection closed.
        Disconnect();
        throw;
    }
}

bool TUniConnection::IsLockTimeout(const Exception& error) const {
    const auto* database = dynamic_cast<const EUniError*>(&error);
    // This is false for errors of other types and when no provider exists, that is, when not
    // connected.
    return database && FProvider && FProvider->IsLockTimeout(database->NativeError(), database->Message());
}

bool TUniConnection::IsDatabaseFailure(const Exception& error) const {
    const auto* database = dynamic_cast<const EUniError*>(&error);
    if (!database)
        return false;
    // A lost connection or a lock timeout counts before the provider is asked about the state,
    // code and message.
    if (database->ConnectionLost() || IsLockTimeout(error))
        return true;
    return FProvider && FProvider->IsDatabaseFailure(database->SqlState(), database->NativeError(), database->Message());
}

void TUniConnection::Disconnect() {
    if (!Connected())
        return;
    // The loop runs over a copy, so a data set that detaches itself while closing does not disturb
    // it.
    for (TUniDataSet* dataSet : std::vector<TUniDataSet*>(FDataSets))
        dataSet->ConnectionClosing();
    SQLHDBC dbc = Dbc(FHandle);
    if (FInTransaction) {
        // The result of this rollback is not checked; the flag is cleared either way.
        SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
        FInTransaction = false;
    }
    if (!UOdbcUtil::Succeeded(SQLDisconnect(dbc)) && FDriverManualCommit) {
        // A driver that counts its manual commit mode as a transaction in progress refuses to
        // disconnect ("invalid transaction state"); nothing of ours is pending here.
        try {
            SetAutoCommit(true);
        } catch (const EUniError&) {
        }
        SQLDisconnect(dbc);
    }
    // The flag is cleared so that a later `Connect` starts in the driver's default autocommit
    // mode.
    FDriverManualCommit = false;
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    FHandle = nullptr;
    FProvider.reset();
    FServerVersion.clear();
    FDriverName.clear();
}

bool TUniConnection::ConnectionDead() const {
    if (!Connected())
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    return UOdbcUtil::Succeeded(SQLGetConnectAttr(Dbc(FHandle), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

std::optional<EUniError> TUniConnection::BrokenConnectionError(const EUniError& error) const {
    if (!Connected())
        return std::nullopt;
    // The connection's records are read before `ConnectionDead`, because that call on the handle
    // would clear them.
    const QList<UOdbcUtil::TDiagRecord> records = UOdbcUtil::DiagRecords(SQL_HANDLE_DBC, FHandle);
    if (!ConnectionDead())
        return std::nullopt;
    QStringList messages{error.Message()};
    // The statement's own state is kept only when it already reports a lost connection; otherwise
    // the first "08" record supplies both the state and the native code.
    QString state = error.ConnectionLost() ? error.SqlState() : QString();
    int native = error.NativeError();
    for (const UOdbcUtil::TDiagRecord& record : records) {
        if (!record.SqlState.startsWith(QLatin1String("08")))
            continue;
        if (!messages.contains(record.Message))
            messages << record.Message;
        if (state.isEmpty()) {
            state = record.SqlState;
            native = record.NativeError;
        }
    }
    if (state.isEmpty()) {
        // The driver holds the connection as dead but gave no "08" record, so a generic
        // communication-failure state with native code 0 is used.
        state = QStringLiteral("08S01");
        native = 0;
    }
    EUniError result(messages.join(QStringLiteral("\r\n")), state, native, error.ErrorRow());
    if (error.CommitOutcomeUnknown())
        result.SetCommitOutcomeUnknown();
    return result;
}

void TUniConnection::SetAutoCommit(bool on) {
    UOdbcUtil::Check(SQLSetConnectAttrW(Dbc(FHandle), SQL_ATTR_AUTOCOMMIT,
                                        reinterpret_cast<SQLPOINTER>(SQLULEN(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)),
                                        0),
                     SQL_HANDLE_DBC, FHandle, QStringLiteral("Setting the transaction mode"));
}

void TUniConnection::StartTransaction() {
    if (!Connected())
        throw EUniError(QStringLiteral("The connection is not open."));
    if (FInTransaction)
        throw EUniError(QStringLiteral("A transaction is already active on this connection."));
    // After an earlier commit the driver is already in manual commit, and no attribute call is
    // needed.
    if (!FDriverManualCommit) {
        SetAutoCommit(false);
        FDriverManualCommit = true;
    }
    FInTransaction = true;
}

void TUniConnection::SettleCommitMode() {
    // This does nothing inside a transaction, when the driver is already in autocommit, or when
    // not connected.
    if (!FDriverManualCommit || FInTransaction || !Connected())
        return;
    ReleaseOpenResults(nullptr);
    SetAutoCommit(true);
    FDriverManualCommit = false;
}

bool TUniConnection::ServerTransactionActive() {
    if (!Connected() || !FInTransaction)
        return false;
    // Provider failures propagate as `EUniError`, as the header documents.
    return FProvider->ServerTransactionActive(*this);
}

void TUniConnection::RestartTransaction() {
    // A failed rollback has already reset the transaction flag and the commit mode in
    // `EndTransaction`, so `StartTransaction` below can proceed.
    if (FInTransaction) {
        try {
            Rollback();
        } catch (const EUniError&) {
            // "cannot rollback - no transaction is active": the server ended it; the connection is back
            // in its own commit mode either way.
        }
    }
    StartTransaction();
}

void TUniConnection::Commit() { EndTransaction(true); }

void TUniConnection::Rollback() { EndTransaction(false); }

void TUniConnection::EndTransaction(bool commit) {
    // Calling this with no transaction active is an error, not a no-op.
    if (!Connected() || !FInTransaction)
        throw EUniError(QStringLiteral("No transaction is active on this connection."));
    // Drivers that close cursors at the end of a transaction would lose the rows still pending in
    // open results; those rows are read first.
    if (!FCursorsSurviveTransactionEnd)
        ReleaseResults(nullptr);
    SQLHDBC dbc = Dbc(FHandle);
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
    if (!UOdbcUtil::Succeeded(rc)) {
        EUniError error = UOdbcUtil::MakeError(SQL_HANDLE_DBC, dbc, commit ? QStringLiteral("The commit failed.")
                                                                           : QStringLiteral("The rollback failed."));
        // The commit's outcome is marked unknown only when the connection broke; a server refusal
        // on a sound connection keeps the ordinary error.
        if (commit && (error.ConnectionLost() || ConnectionDead()))
            error.SetCommitOutcomeUnknown();
        // After a failed commit a rollback is sent so the server drops whatever remains of the
        // transaction.
        if (commit)
            SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
        FInTransaction = false;
        try {
            SetAutoCommit(true);
        } catch (const EUniError&) {
            // On a broken connection this fails too ("Could not change transaction status"); the
            // error that ended the transaction is the one to report. A driver whose transaction the
            // server ended already (SQLite after a trigger's rollback) refuses the commit that comes
            // with the switch, but commits each statement on its own from then on.
        }
        // Both flags end reset, so the next statement or `StartTransaction` starts from
        // autocommit.
        FDriverManualCommit = false;
        throw error;
    }
    // The driver stays in manual commit until a statement runs outside a transaction: a writer that
    // commits batch after batch starts the next one without two more round trips to the server.
    FInTransaction = false;
}

qint64 TUniConnection::ExecSQL(const QString& sql) {
    if (!Connected())
        throw EUniError(QStringLiteral("The connection is not open."));
    // Other open results are released before the commit mode changes, because that change is
    // itself a call on the connection.
    ReleaseOpenResults(nullptr);
    SettleCommitMode();
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    UOdbcUtil::Check(SQLAllocHandle(SQL_HANDLE_STMT, Dbc(FHandle), &stmt), SQL_HANDLE_DBC, FHandle,
                     QStringLiteral("SQLAllocHandle"));
    const TTextCoding coding = FProvider->TextCoding();
    try {
        const qint64 affected =
            UOdbcUtil::DrainResults(stmt, UOdbcUtil::ExecDirect(stmt, sql, coding), false, nullptr, coding);
        // The statement handle is freed on both the success path and the error path.
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return affected;
    } catch (...) {
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        throw;
    }
}

QString TUniConnection::DisplayConnectionString() const {
    QString text = FConnectionString;
    // The pattern matches `PWD=` followed by either a braced value in which `}}` stands for a
    // brace, or text up to the next semicolon. `UID=a;PWD={x;}}y};` becomes `UID=a;PWD=******;`.
    static const QRegularExpression password(QStringLiteral("(PWD=)(\\{(?:[^}]|\\}\\})*\\}|[^;]*)"),
                                             QRegularExpression::CaseInsensitiveOption);
    text.replace(password, QStringLiteral("\\1******"));
    return text;
}

void TUniConnection::AttachDataSet(TUniDataSet* dataSet) {
    // Registering the same data set twice keeps a single entry.
    if (std::find(FDataSets.begin(), FDataSets.end(), dataSet) == FDataSets.end())
        FDataSets.push_back(dataSet);
}

void TUniConnection::DetachDataSet(TUniDataSet* dataSet) {
    FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), dataSet), FDataSets.end());
}

void TUniConnection::ReleaseOpenResults(const TUniDataSet* except) {
    // With multiple active statements allowed, open results stay open.
    if (!FMultipleActive)
        ReleaseResults(except);
}

bool TUniConnection::HasOpenResults() const {
    return std::any_of(FDataSets.begin(), FDataSets.end(),
                       [](TUniDataSet* dataSet) { return dataSet->HasOpenCursor(); });
}

// Unlike `ReleaseOpenResults`, this always releases the results; with `except` null it releases
// those of every data set, as `EndTransaction` needs.
void TUniConnection::ReleaseResults(const TUniDataSet* except) {
    for (TUniDataSet* dataSet : FDataSets) {
        if (dataSet != except && dataSet->HasOpenCursor()) {
            TLog::Global().Debug(QStringLiteral("TUniConnection: the rest of an open result is read into memory first"));
            dataSet->ReleaseCursor();
        }
    }
}
