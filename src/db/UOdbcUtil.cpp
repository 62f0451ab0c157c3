#include "db/UOdbcUtil.h"

#include <QByteArray>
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

QList<TDiagRecord> DiagRecords(SQLSMALLINT handleType, SQLHANDLE handle, bool withRowNumbers, TTextCoding coding) {
    QList<TDiagRecord> records;
    if (!handle)
        return records;
    for (SQLSMALLINT i = 1; i < 64; ++i) {
        TDiagRecord record;
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQL_ERROR;
        if (coding == TTextCoding::Utf8) {
            SQLCHAR state[6] = {};
            std::vector<SQLCHAR> message(2048);
            rc = SQLGetDiagRec(handleType, handle, i, state, &native, message.data(),
                               static_cast<SQLSMALLINT>(message.size()), &length);
            if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
                message.resize(static_cast<size_t>(length) + 1);
                rc = SQLGetDiagRec(handleType, handle, i, state, &native, message.data(),
                                   static_cast<SQLSMALLINT>(message.size()), &length);
            }
            if (!Succeeded(rc))
                break;
            record.SqlState = QString::fromLatin1(reinterpret_cast<const char*>(state), 5);
            record.Message = CleanMessage(QString::fromUtf8(reinterpret_cast<const char*>(message.data()),
                                                            qMin<qsizetype>(length, qsizetype(message.size()) - 1)));
        } else {
            SQLWCHAR state[6] = {};
            std::vector<SQLWCHAR> message(1024);
            rc = SQLGetDiagRecW(handleType, handle, i, state, &native, message.data(),
                                static_cast<SQLSMALLINT>(message.size()), &length);
            if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(message.size())) {
                message.resize(static_cast<size_t>(length) + 1);
                rc = SQLGetDiagRecW(handleType, handle, i, state, &native, message.data(),
                                    static_cast<SQLSMALLINT>(message.size()), &length);
            }
            if (!Succeeded(rc))
                break;
            record.SqlState = FromWide(state, 5);
            record.Message = CleanMessage(FromWide(message.data(), qMin<qsizetype>(length, qsizetype(message.size()) - 1)));
        }
        record.NativeError = static_cast<int>(native);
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

EUniError MakeError(SQLSMALLINT handleType, SQLHANDLE handle, const QString& fallback, int errorRow,
                    TTextCoding coding) {
    return MakeError(DiagRecords(handleType, handle, false, coding), fallback, errorRow);
}

void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QString& what, TTextCoding coding) {
    if (rc == SQL_INVALID_HANDLE)
        throw EUniError(what + QStringLiteral(": invalid ODBC handle"));
    if (rc == SQL_ERROR)
        throw MakeError(handleType, handle, what + QStringLiteral(" failed"), -1, coding);
}

namespace {
// A statement's text as the wide entry points take it: where SQLWCHAR is 16 bits (unixODBC, Windows)
// the text's own UTF-16 units with their length, since a statement of a thousand rows is megabytes and
// a copy of it for every execution costs more than the driver's own work on it; otherwise a
// NUL-terminated copy.
class TWideText {
public:
    explicit TWideText(const QString& text) : FText(text) {
        if constexpr (sizeof(SQLWCHAR) != sizeof(char16_t))
            FCopy = ToWide(text);
    }
    SQLWCHAR* Data() {
        if constexpr (sizeof(SQLWCHAR) == sizeof(char16_t))
            return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(FText.utf16()));
        return FCopy.data();
    }
    SQLINTEGER Length() const {
        return sizeof(SQLWCHAR) == sizeof(char16_t) ? SQLINTEGER(FText.size()) : SQLINTEGER(SQL_NTS);
    }

private:
    const QString& FText;
    std::vector<SQLWCHAR> FCopy;
};
} // namespace

SQLRETURN ExecDirect(SQLHSTMT statement, const QString& sql, TTextCoding coding) {
    if (coding == TTextCoding::Utf8) {
        QByteArray text = sql.toUtf8();
        return SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(text.data()), SQLINTEGER(text.size()));
    }
    TWideText wide(sql);
    return SQLExecDirectW(statement, wide.Data(), wide.Length());
}

SQLRETURN Prepare(SQLHSTMT statement, const QString& sql, TTextCoding coding) {
    if (coding == TTextCoding::Utf8) {
        QByteArray text = sql.toUtf8();
        return SQLPrepare(statement, reinterpret_cast<SQLCHAR*>(text.data()), SQLINTEGER(text.size()));
    }
    TWideText wide(sql);
    return SQLPrepareW(statement, wide.Data(), wide.Length());
}

namespace {
// An answer to SQLExecute, SQLExecDirect or SQLMoreResults that the loops over results cannot go on
// from: SQL_NEED_DATA (a data-at-execution parameter, which this layer never binds) or
// SQL_STILL_EXECUTING (asynchronous execution, which it never asks for) would repeat for ever.
[[noreturn]] void UnexpectedAnswer(SQLHSTMT statement, SQLRETURN rc) {
    SQLFreeStmt(statement, SQL_CLOSE);
    throw EUniError(QStringLiteral("The driver gave the unexpected answer %1 to a statement; the statement was "
                                   "cancelled.")
                        .arg(rc));
}
} // namespace

qint64 DrainResults(SQLHSTMT statement, SQLRETURN rc, bool stopAtRows, bool* hasRows, TTextCoding coding) {
    if (hasRows)
        *hasRows = false;
    qint64 affected = -1;
    for (;;) {
        if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
            EUniError error = MakeError(SQL_HANDLE_STMT, statement, QStringLiteral("The statement failed."), -1, coding);
            SQLFreeStmt(statement, SQL_CLOSE);
            throw error;
        }
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA)
            UnexpectedAnswer(statement, rc);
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

int CountFurtherResults(SQLHSTMT statement, TTextCoding coding) {
    int withRows = 0;
    for (;;) {
        const SQLRETURN rc = SQLMoreResults(statement);
        if (rc == SQL_NO_DATA)
            return withRows;
        if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
            EUniError error = MakeError(SQL_HANDLE_STMT, statement, QStringLiteral("A further statement failed."), -1,
                                        coding);
            SQLFreeStmt(statement, SQL_CLOSE);
            throw error;
        }
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            UnexpectedAnswer(statement, rc);
        SQLSMALLINT columns = 0;
        SQLNumResultCols(statement, &columns);
        if (columns > 0)
            ++withRows;
    }
}

TDescribedColumn DescribeColumn(SQLHSTMT statement, SQLUSMALLINT column, TTextCoding coding) {
    TDescribedColumn c;
    SQLRETURN rc = SQL_ERROR;
    SQLSMALLINT nameLength = 0;
    if (coding == TTextCoding::Utf8) {
        std::vector<SQLCHAR> name(512);
        rc = SQLDescribeCol(statement, column, name.data(), SQLSMALLINT(name.size()), &nameLength, &c.SqlType, &c.Size,
                            &c.Digits, &c.Nullable);
        if (Succeeded(rc) && nameLength >= SQLSMALLINT(name.size())) {
            name.resize(size_t(nameLength) + 1);
            rc = SQLDescribeCol(statement, column, name.data(), SQLSMALLINT(name.size()), &nameLength, &c.SqlType,
                                &c.Size, &c.Digits, &c.Nullable);
        }
        Check(rc, SQL_HANDLE_STMT, statement, QStringLiteral("SQLDescribeCol"), coding);
        c.Name = QString::fromUtf8(reinterpret_cast<const char*>(name.data()),
                                   qMin<qsizetype>(nameLength, qsizetype(name.size()) - 1));
        SQLCHAR typeName[256] = {};
        SQLSMALLINT typeNameBytes = 0;
        if (Succeeded(SQLColAttribute(statement, column, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeNameBytes,
                                      nullptr)))
            c.TypeName = QString::fromUtf8(reinterpret_cast<const char*>(typeName),
                                           qBound(qsizetype(0), qsizetype(typeNameBytes), qsizetype(sizeof typeName) - 1));
        return c;
    }
    std::vector<SQLWCHAR> name(256);
    rc = SQLDescribeColW(statement, column, name.data(), SQLSMALLINT(name.size()), &nameLength, &c.SqlType, &c.Size,
                         &c.Digits, &c.Nullable);
    if (Succeeded(rc) && nameLength >= SQLSMALLINT(name.size())) {
        name.resize(size_t(nameLength) + 1);
        rc = SQLDescribeColW(statement, column, name.data(), SQLSMALLINT(name.size()), &nameLength, &c.SqlType, &c.Size,
                             &c.Digits, &c.Nullable);
    }
    Check(rc, SQL_HANDLE_STMT, statement, QStringLiteral("SQLDescribeCol"), coding);
    c.Name = FromWide(name.data(), qMin<qsizetype>(nameLength, qsizetype(name.size()) - 1));
    SQLWCHAR typeName[128] = {};
    SQLSMALLINT typeNameBytes = 0;
    if (Succeeded(SQLColAttributeW(statement, column, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeNameBytes,
                                   nullptr)))
        c.TypeName = FromWide(typeName, qBound(qsizetype(0), qsizetype(typeNameBytes / 2), qsizetype(127)));
    return c;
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

QMap<QString, QString> ParseOdbcConnectionString(const QString& text) {
    QMap<QString, QString> result;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        i = eq + 1;
        QString value;
        if (i < text.size() && text.at(i) == QLatin1Char('{')) {
            ++i;
            while (i < text.size()) {
                if (text.at(i) == QLatin1Char('}')) {
                    if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            i = semi < 0 ? text.size() : semi + 1;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            value = text.mid(i, (semi < 0 ? text.size() : semi) - i).trimmed();
            i = semi < 0 ? text.size() : semi + 1;
        }
        if (!key.isEmpty())
            result.insert(key, value);
    }
    return result;
}

} // namespace UOdbcUtil
