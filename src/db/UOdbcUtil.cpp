#include "db/UOdbcUtil.h"

#include <mutex>

namespace UOdbcUtil {

SQLHENV Environment() {
    static SQLHENV env = SQL_NULL_HENV;
    static std::once_flag once;
    std::call_once(once, [] {
        SQLHENV handle = SQL_NULL_HENV;
        if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle)))
            return;
        SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        env = handle;
    });
    if (env == SQL_NULL_HENV)
        throw EUniError(QStringLiteral("The ODBC driver manager could not be initialised."));
    return env;
}

QList<TDiagRecord> DiagRecords(SQLSMALLINT handleType, SQLHANDLE handle, bool withRowNumbers) {
    QList<TDiagRecord> records;
    if (!handle)
        return records;
    for (SQLSMALLINT i = 1; i < 64; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::vector<SQLWCHAR> message(1024);
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &native, message.data(),
                                      static_cast<SQLSMALLINT>(message.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
            message.resize(static_cast<size_t>(length) + 1);
            rc = SQLGetDiagRecW(handleType, handle, i, state, &native, message.data(),
                                static_cast<SQLSMALLINT>(message.size()), &length);
        }
        if (!Succeeded(rc))
            break;
        TDiagRecord record;
        record.SqlState = FromWide(state, 5);
        record.NativeError = static_cast<int>(native);
        record.Message = CleanMessage(FromWide(message.data(), qMin<qsizetype>(length, qsizetype(message.size()) - 1)));
        if (withRowNumbers && handleType == SQL_HANDLE_STMT) {
            SQLLEN row = 0;
            if (Succeeded(SQLGetDiagFieldW(handleType, handle, i, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr)) && row > 0)
                record.RowNumber = row;
        }
        records.append(record);
    }
    return records;
}

EUniError MakeError(const QList<TDiagRecord>& records, const QString& fallback, int errorRow) {
    QStringList messages;
    QString state;
    int native = 0;
    for (const TDiagRecord& r : records) {
        if (!r.Message.isEmpty() && !messages.contains(r.Message))
            messages.append(r.Message);
        // Warnings (class "01") come with errors, as SQL Server's "The statement has been terminated.";
        // the error's own state and code are what callers test.
        if (state.isEmpty() && !r.SqlState.startsWith(QStringLiteral("01"))) {
            state = r.SqlState;
            native = r.NativeError;
        }
    }
    if (state.isEmpty() && !records.isEmpty()) {
        state = records.first().SqlState;
        native = records.first().NativeError;
    }
    if (state.isEmpty())
        state = QStringLiteral("HY000");
    const QString message = messages.isEmpty() ? fallback : messages.join(QStringLiteral("\r\n"));
    return EUniError(message, state, native, errorRow);
}

EUniError MakeError(SQLSMALLINT handleType, SQLHANDLE handle, const QString& fallback, int errorRow) {
    return MakeError(DiagRecords(handleType, handle), fallback, errorRow);
}

void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QString& what) {
    if (rc == SQL_INVALID_HANDLE)
        throw EUniError(what + QStringLiteral(": invalid ODBC handle"));
    if (rc == SQL_ERROR)
        throw MakeError(handleType, handle, what + QStringLiteral(" failed"));
}

qint64 DrainResults(SQLHSTMT statement, SQLRETURN rc, bool stopAtRows, bool* hasRows) {
    if (hasRows)
        *hasRows = false;
    qint64 affected = -1;
    for (;;) {
        if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
            EUniError error = MakeError(SQL_HANDLE_STMT, statement, QStringLiteral("The statement failed."));
            SQLFreeStmt(statement, SQL_CLOSE);
            throw error;
        }
        if (rc == SQL_NO_DATA) {
            if (affected < 0)
                affected = 0;
        } else {
            SQLSMALLINT columns = 0;
            SQLNumResultCols(statement, &columns);
            if (columns > 0) {
                if (stopAtRows) {
                    if (hasRows)
                        *hasRows = true;
                    return affected;
                }
            } else {
                SQLLEN count = -1;
                if (Succeeded(SQLRowCount(statement, &count)) && count >= 0)
                    affected = qMax<qint64>(affected, 0) + count;
            }
        }
        rc = SQLMoreResults(statement);
        if (rc == SQL_NO_DATA)
            return affected;
    }
}

QString CleanMessage(const QString& message) {
    qsizetype at = 0;
    while (at < message.size() && message.at(at) == QLatin1Char('[')) {
        const qsizetype close = message.indexOf(QLatin1Char(']'), at);
        if (close < 0)
            break;
        at = close + 1;
    }
    return message.mid(at).trimmed();
}

std::vector<SQLWCHAR> ToWide(const QString& text) {
    std::vector<SQLWCHAR> wide(static_cast<size_t>(text.size()) + 1, 0);
    std::copy(text.utf16(), text.utf16() + text.size(), wide.begin());
    return wide;
}

QStringList InstalledDrivers() {
    QStringList drivers;
    SQLHENV env = Environment();
    SQLWCHAR name[512];
    SQLWCHAR attributes[2048];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (Succeeded(SQLDriversW(env, direction, name, 512, &nameLength, attributes, 2048, &attributesLength))) {
        drivers.append(FromWide(name, qMin<qsizetype>(nameLength, 511)));
        direction = SQL_FETCH_NEXT;
    }
    return drivers;
}

QString QuoteValue(const QString& value) {
    QString quoted = value;
    quoted.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + quoted + QLatin1Char('}');
}

} // namespace UOdbcUtil
