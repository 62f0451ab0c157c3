#include "db/UUniQuery.h"

#include "db/UOdbcUtil.h"
#include "db/UUniCursor.h"
#include "db/UUniProvider.h"
#include "log/ULog.h"

#include <QRegularExpression>
#include <cmath>
#include <cstring>

namespace {
SQLHSTMT Stmt(void* handle) { return static_cast<SQLHSTMT>(handle); }

// Parameter arrays are sent in parts of at most this many bytes of values; all parts run in the same
// transaction, so the array stays all-or-nothing.
constexpr qint64 kMaxArrayBytes = 64LL * 1024 * 1024;
// Character parameters up to this length are sent with one fixed declared size, so that the server
// can reuse its plan for every execution; longer ones as large objects.
constexpr qint64 kMaxVarCharUnits = 4000;
constexpr qint64 kMaxVarBinaryBytes = 8000;

enum class TPlanKind { Text, Int, Double, Bit, Exact, Timestamp, Date, Binary };

[[noreturn]] void BadValue(const TUniParam& param, int row, const QString& text, const char* what) {
    throw EUniError(QStringLiteral("Parameter '%1', row %2: '%3' is not a valid %4")
                        .arg(param.Name())
                        .arg(row + 1)
                        .arg(text, QLatin1String(what)),
                    QStringLiteral("22018"), 0, row);
}

QString TimeText(const TSQLTimeStamp& t) {
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(t.Hour, 2, 10, QLatin1Char('0'))
                       .arg(t.Minute, 2, 10, QLatin1Char('0'))
                       .arg(t.Second, 2, 10, QLatin1Char('0'));
    if (t.FractionDigits > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(t.Fraction, 9, 10, QLatin1Char('0')).left(t.FractionDigits);
    return text;
}

// The text of a value for a character parameter (and for the data types sent as text).
QString ValueText(const TUniParamValue& value, TFieldType type) {
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    if (const auto* whole = std::get_if<qint64>(&value))
        return QString::number(*whole);
    if (const auto* real = std::get_if<double>(&value))
        return DoubleToText(*real);
    if (const auto* bit = std::get_if<bool>(&value))
        return *bit ? QStringLiteral("1") : QStringLiteral("0");
    if (const auto* stamp = std::get_if<TSQLTimeStamp>(&value)) {
        if (type == ftDate)
            return stamp->ToText(0).left(10);
        if (type == ftTime || (stamp->Year == 0 && stamp->Month == 0))
            return TimeText(*stamp);
        return stamp->ToText(stamp->FractionDigits);
    }
    if (const auto* bytes = std::get_if<QByteArray>(&value))
        return BytesToHex(*bytes);
    return {};
}

bool PlainDecimal(const QString& text, int& integerDigits, int& fractionDigits) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return false;
    QString whole = m.captured(1);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    integerDigits = int(whole.size());
    fractionDigits = int(m.captured(2).size());
    return true;
}

bool ToTimeStamp(const TUniParamValue& value, TSQLTimeStamp& stamp) {
    if (const auto* s = std::get_if<TSQLTimeStamp>(&value)) {
        stamp = *s;
        return stamp.Year > 0;
    }
    if (const auto* text = std::get_if<QString>(&value))
        return TSQLTimeStamp::Parse(*text, stamp) && stamp.Year > 0 && !stamp.HasOffset;
    return false;
}

// The values of one parameter for a range of rows, converted and laid out as the driver reads them.
struct TParamPlan {
    TPlanKind Kind = TPlanKind::Text;
    SQLSMALLINT CType = SQL_C_WCHAR;
    SQLSMALLINT SqlType = SQL_WVARCHAR;
    SQLULEN ColumnSize = 1;
    SQLSMALLINT Digits = 0;
    qint64 ElementSize = 2;
    std::vector<char> Buffer;
    std::vector<SQLLEN> Indicators;
};

// Builds the plans of all parameters for rows [from, from + count) of the arrays.
class TParamBinder {
public:
    TParamBinder(const TUniParams& params, const TUniProvider& provider, SQLHSTMT statement, int from, int count)
        : FParams(params), FStatement(statement), FCount(count) {
        FPlans.resize(size_t(params.Count()));
        for (int p = 0; p < params.Count(); ++p)
            Build(params[p], provider, p, from);
    }

    // Binds every marker to the column arrays of its parameter (native array execution, or one row).
    void BindAll() { BindAt(0); }
    // Binds every marker to the element `row` of its parameter (rows executed one at a time).
    void BindAt(int row) {
        const std::vector<int>& positions = FParams.Positions();
        for (size_t k = 0; k < positions.size(); ++k) {
            TParamPlan& plan = FPlans[size_t(positions[k])];
            UOdbcUtil::Check(SQLBindParameter(FStatement, SQLUSMALLINT(k + 1), SQL_PARAM_INPUT, plan.CType, plan.SqlType,
                                              plan.ColumnSize, plan.Digits, plan.Buffer.data() + row * plan.ElementSize,
                                              SQLLEN(plan.ElementSize), plan.Indicators.data() + row),
                             SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLBindParameter"));
        }
    }

private:
    void Build(const TUniParam& param, const TUniProvider& provider, int index, int from) {
        TParamPlan& plan = FPlans[size_t(index)];
        TFieldType type = param.DataType();
        if (type == ftUnknown) {
            for (int r = 0; r < FCount && type == ftUnknown; ++r) {
                const TUniParamValue& v = param.Item(from + r);
                if (std::holds_alternative<qint64>(v))
                    type = ftLargeint;
                else if (std::holds_alternative<double>(v))
                    type = ftFloat;
                else if (std::holds_alternative<bool>(v))
                    type = ftBoolean;
                else if (std::holds_alternative<TSQLTimeStamp>(v))
                    type = ftTimeStamp;
                else if (std::holds_alternative<QByteArray>(v))
                    type = ftBlob;
                else if (std::holds_alternative<QString>(v))
                    type = ftWideString;
            }
        }
        if (IsIntegerFieldType(type))
            plan.Kind = TPlanKind::Int;
        else if (type == ftFloat || type == ftSingle || type == ftExtended)
            plan.Kind = TPlanKind::Double;
        else if (type == ftBoolean)
            plan.Kind = TPlanKind::Bit;
        else if (IsExactNumericFieldType(type))
            plan.Kind = TPlanKind::Exact;
        else if (type == ftDate)
            plan.Kind = TPlanKind::Date;
        else if (type == ftDateTime || type == ftTimeStamp || type == ftOraTimeStamp)
            plan.Kind = TPlanKind::Timestamp;
        else if (IsBinaryFieldType(type))
            plan.Kind = TPlanKind::Binary;
        else
            plan.Kind = TPlanKind::Text;

        // Dates: structures when every value is a date the driver can take; else text for the server to
        // read. The SQLite driver cuts timestamp structures to milliseconds, so its provider asks for
        // ISO text, which keeps the whole fraction.
        if (plan.Kind == TPlanKind::Date || plan.Kind == TPlanKind::Timestamp) {
            bool structures = !provider.DateTimeParametersAsText();
            TSQLTimeStamp stamp;
            for (int r = 0; r < FCount && structures; ++r) {
                const TUniParamValue& v = param.Item(from + r);
                if (!std::holds_alternative<std::monostate>(v) &&
                    (!ToTimeStamp(v, stamp) || !provider.TimeStampParameterAsStructure(stamp)))
                    structures = false;
            }
            if (!structures)
                plan.Kind = TPlanKind::Text;
        }
        int integerDigits = 0;
        int fractionDigits = 0;
        if (plan.Kind == TPlanKind::Exact) {
            for (int r = 0; r < FCount; ++r) {
                const TUniParamValue& v = param.Item(from + r);
                if (std::holds_alternative<std::monostate>(v))
                    continue;
                int i = 0;
                int f = 0;
                if (!PlainDecimal(ValueText(v, type).trimmed(), i, f)) {
                    plan.Kind = TPlanKind::Text;
                    break;
                }
                integerDigits = qMax(integerDigits, i);
                fractionDigits = qMax(fractionDigits, f);
            }
            if (integerDigits + fractionDigits > 38)
                plan.Kind = TPlanKind::Text;
        }
        Fill(param, plan, type, from, integerDigits, fractionDigits);
    }

    void Fill(const TUniParam& param, TParamPlan& plan, TFieldType type, int from, int integerDigits, int fractionDigits) {
        plan.Indicators.assign(size_t(FCount), SQL_NULL_DATA);
        bool anyValue = false;
        switch (plan.Kind) {
        case TPlanKind::Int: {
            plan.CType = SQL_C_SBIGINT;
            plan.SqlType = SQL_BIGINT;
            plan.ColumnSize = 19;
            plan.ElementSize = 8;
            plan.Buffer.assign(size_t(8 * FCount), 0);
            for (int r = 0; r < FCount; ++r) {
                const TUniParamValue& v = param.Item(from + r);
                if (std::holds_alternative<std::monostate>(v))
                    continue;
                qint64 value = 0;
                if (const auto* whole = std::get_if<qint64>(&v)) {
                    value = *whole;
                } else if (const auto* real = std::get_if<double>(&v)) {
                    if (!std::isfinite(*real) || std::trunc(*real) != *real || std::fabs(*real) >= 9.2e18)
                        BadValue(param, from + r, DoubleToText(*real), "integer value");
                    value = qint64(*real);
                } else if (const auto* bit = std::get_if<bool>(&v)) {
                    value = *bit ? 1 : 0;
                } else {
                    const QString text = ValueText(v, type).trimmed();
                    bool ok = false;
                    value = text.toLongLong(&ok);
                    if (!ok)
                        BadValue(param, from + r, text, "integer value");
                }
                std::memcpy(plan.Buffer.data() + 8 * r, &value, 8);
                plan.Indicators[size_t(r)] = 0;
            }
            return;
        }
        case TPlanKind::Double: {
            plan.CType = SQL_C_DOUBLE;
            plan.SqlType = SQL_DOUBLE;
            plan.ColumnSize = 15;
            plan.ElementSize = 8;
            plan.Buffer.assign(size_t(8 * FCount), 0);
            for (int r = 0; r < FCount; ++r) {
                const TUniParamValue& v = param.Item(from + r);
                if (std::holds_alternative<std::monostate>(v))
                    continue;
                double value = 0;
                if (const auto* real = std::get_if<double>(&v)) {
                    value = *real;
                } else if (const auto* whole = std::get_if<qint64>(&v)) {
                    value = double(*whole);
                } else if (const auto* bit = std::get_if<bool>(&v)) {
                    value = *bit ? 1 : 0;
                } else {
                    const QString text = ValueText(v, type).trimmed();
                    bool ok = false;
                    value = text.toDouble(&ok);
                    if (!ok)
                        BadValue(param, from + r, text, "floating point value");
                }
                std::memcpy(plan.Buffer.data() + 8 * r, &value, 8);
                plan.Indicators[size_t(r)] = 0;
            }
            return;
        }
        case TPlanKind::Bit: {
            plan.CType = SQL_C_BIT;
            plan.SqlType = SQL_BIT;
            plan.ColumnSize = 1;
            plan.ElementSize = 1;
            plan.Buffer.assign(size_t(FCount), 0);
            for (int r = 0; r < FCount; ++r) {
                const TUniParamValue& v = param.Item(from + r);
                if (std::holds_alternative<std::monostate>(v))
                    continue;
                bool value = false;
                if (const auto* bit = std::get_if<bool>(&v)) {
                    value = *bit;
                } else if (const auto* whole = std::get_if<qint64>(&v)) {
                    value = *whole != 0;
                } else if (const auto* real = std::get_if<double>(&v)) {
                    value = *real != 0;
                } else {
                    const QString text = ValueText(v, type).trimmed().toLower();
                    if (text == QStringLiteral("true") || text == QStringLiteral("1") || text == QStringLiteral("-1"))
                        value = true;
                    else if (text == QStringLiteral("false") || text == QStringLiteral("0"))
                        value = false;
                    else
                        BadValue(param, from + r, ValueText(v, type), "boolean value");
                }
                plan.Buffer[size_t(r)] = value ? 1 : 0;
                plan.Indicators[size_t(r)] = 0;
            }
            return;
        }
        case TPlanKind::Exact: {
            // The decimal text as it is, declared as decimal(38, s) with the scale its values need:
            // the driver and server convert it without any binary rounding.
            std::vector<QByteArray> texts(static_cast<size_t>(FCount));
            qint64 longest = 1;
            for (int r = 0; r < FCount; ++r) {
                const TUniParamValue& v = param.Item(from + r);
                if (std::holds_alternative<std::monostate>(v))
                    continue;
                texts[size_t(r)] = ValueText(v, type).trimmed().toLatin1();
                longest = qMax<qint64>(longest, texts[size_t(r)].size());
            }
            plan.CType = SQL_C_CHAR;
            plan.SqlType = SQL_DECIMAL;
            plan.ColumnSize = 38;
            plan.Digits = SQLSMALLINT(qMin(fractionDigits, 38 - integerDigits));
            plan.ElementSize = longest + 1;
            plan.Buffer.assign(size_t(plan.ElementSize * FCount), 0);
            for (int r = 0; r < FCount; ++r) {
                if (std::holds_alternative<std::monostate>(param.Item(from + r)))
                    continue;
                const QByteArray& text = texts[size_t(r)];
                std::memcpy(plan.Buffer.data() + plan.ElementSize * r, text.constData(), size_t(text.size()));
                plan.Indicators[size_t(r)] = SQLLEN(text.size());
            }
            return;
        }
        case TPlanKind::Timestamp:
        case TPlanKind::Date: {
            const bool date = plan.Kind == TPlanKind::Date;
            plan.CType = date ? SQL_C_TYPE_DATE : SQL_C_TYPE_TIMESTAMP;
            plan.SqlType = date ? SQL_TYPE_DATE : SQL_TYPE_TIMESTAMP;
            plan.ColumnSize = date ? 10 : 27;
            plan.Digits = date ? 0 : 7;
            plan.ElementSize = date ? qint64(sizeof(SQL_DATE_STRUCT)) : qint64(sizeof(SQL_TIMESTAMP_STRUCT));
            plan.Buffer.assign(size_t(plan.ElementSize * FCount), 0);
            for (int r = 0; r < FCount; ++r) {
                TSQLTimeStamp s;
                if (!ToTimeStamp(param.Item(from + r), s))
                    continue;
                char* at = plan.Buffer.data() + plan.ElementSize * r;
                if (date) {
                    SQL_DATE_STRUCT d{SQLSMALLINT(s.Year), SQLUSMALLINT(s.Month), SQLUSMALLINT(s.Day)};
                    std::memcpy(at, &d, sizeof d);
                } else {
                    // Seven fraction digits is the finest a server column holds; drivers refuse finer.
                    SQL_TIMESTAMP_STRUCT t{SQLSMALLINT(s.Year),   SQLUSMALLINT(s.Month),  SQLUSMALLINT(s.Day),
                                           SQLUSMALLINT(s.Hour),  SQLUSMALLINT(s.Minute), SQLUSMALLINT(s.Second),
                                           SQLUINTEGER(s.Fraction / 100 * 100)};
                    std::memcpy(at, &t, sizeof t);
                }
                plan.Indicators[size_t(r)] = 0;
            }
            return;
        }
        case TPlanKind::Binary: {
            std::vector<QByteArray> values(static_cast<size_t>(FCount));
            qint64 longest = 1;
            for (int r = 0; r < FCount; ++r) {
                const TUniParamValue& v = param.Item(from + r);
                if (std::holds_alternative<std::monostate>(v))
                    continue;
                if (const auto* bytes = std::get_if<QByteArray>(&v)) {
                    values[size_t(r)] = *bytes;
                } else if (const auto* text = std::get_if<QString>(&v)) {
                    if (!HexToBytes(text->trimmed(), values[size_t(r)]))
                        BadValue(param, from + r, *text, "hexadecimal binary value");
                } else {
                    BadValue(param, from + r, ValueText(v, type), "binary value");
                }
                longest = qMax<qint64>(longest, values[size_t(r)].size());
                anyValue = true;
            }
            plan.CType = SQL_C_BINARY;
            plan.SqlType = longest > kMaxVarBinaryBytes ? SQL_LONGVARBINARY : SQL_VARBINARY;
            plan.ColumnSize = SQLULEN(longest > kMaxVarBinaryBytes ? longest : kMaxVarBinaryBytes);
            plan.ElementSize = longest;
            plan.Buffer.assign(size_t(plan.ElementSize * FCount), 0);
            for (int r = 0; r < FCount; ++r) {
                if (std::holds_alternative<std::monostate>(param.Item(from + r)))
                    continue;
                const QByteArray& bytes = values[size_t(r)];
                std::memcpy(plan.Buffer.data() + plan.ElementSize * r, bytes.constData(), size_t(bytes.size()));
                plan.Indicators[size_t(r)] = SQLLEN(bytes.size());
            }
            Q_UNUSED(anyValue);
            return;
        }
        case TPlanKind::Text: {
            std::vector<QString> texts(static_cast<size_t>(FCount));
            qint64 longest = 1;
            for (int r = 0; r < FCount; ++r) {
                const TUniParamValue& v = param.Item(from + r);
                if (std::holds_alternative<std::monostate>(v))
                    continue;
                texts[size_t(r)] = ValueText(v, type);
                longest = qMax<qint64>(longest, texts[size_t(r)].size());
                anyValue = true;
            }
            plan.CType = SQL_C_WCHAR;
            plan.SqlType = longest > kMaxVarCharUnits ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            plan.ColumnSize = SQLULEN(longest > kMaxVarCharUnits ? longest : kMaxVarCharUnits);
            plan.ElementSize = (longest + 1) * qint64(sizeof(SQLWCHAR));
            if (!anyValue && param.DataType() == ftUnknown) {
                // A parameter that is NULL everywhere and has no type: the driver's description of the
                // marker, where it gives one, keeps servers from refusing a NULL of the wrong type.
                SQLSMALLINT sqlType = 0;
                SQLULEN size = 0;
                SQLSMALLINT digits = 0;
                SQLSMALLINT nullable = 0;
                const int marker = FirstMarkerOf(param);
                if (marker > 0 && UOdbcUtil::Succeeded(SQLDescribeParam(FStatement, SQLUSMALLINT(marker), &sqlType,
                                                                         &size, &digits, &nullable))) {
                    plan.SqlType = sqlType;
                    plan.ColumnSize = qMax<SQLULEN>(size, 1);
                    plan.Digits = digits;
                }
            }
            plan.Buffer.assign(size_t(plan.ElementSize * FCount), 0);
            for (int r = 0; r < FCount; ++r) {
                if (std::holds_alternative<std::monostate>(param.Item(from + r)))
                    continue;
                const QString& text = texts[size_t(r)];
                std::memcpy(plan.Buffer.data() + plan.ElementSize * r, text.utf16(), size_t(text.size()) * 2);
                plan.Indicators[size_t(r)] = SQLLEN(text.size() * 2);
            }
            return;
        }
        }
    }

    int FirstMarkerOf(const TUniParam& param) const {
        const std::vector<int>& positions = FParams.Positions();
        for (size_t k = 0; k < positions.size(); ++k)
            if (&FParams[positions[k]] == &param)
                return int(k + 1);
        return 0;
    }

    const TUniParams& FParams;
    SQLHSTMT FStatement;
    int FCount;
    std::vector<TParamPlan> FPlans;
};

// The bytes a row's values take, for splitting large arrays into parts.
qint64 RowBytes(const TUniParams& params, int row) {
    qint64 bytes = 0;
    for (int p = 0; p < params.Count(); ++p) {
        const TUniParamValue& v = params[p].Item(row);
        if (const auto* text = std::get_if<QString>(&v))
            bytes += (text->size() + 1) * 2;
        else if (const auto* data = std::get_if<QByteArray>(&v))
            bytes += data->size();
        else
            bytes += 16;
    }
    return bytes;
}

QString WithoutTrailingSemicolons(QString sql) {
    qsizetype end = sql.size();
    while (end > 0 && (sql.at(end - 1).isSpace() || sql.at(end - 1) == QLatin1Char(';')))
        --end;
    sql.truncate(end);
    return sql;
}

EUniError WithRow(const EUniError& error, int row, int rows) {
    const QString note = row >= 0 ? QStringLiteral("The array execution was rolled back; row %1 of %2 failed.").arg(row + 1).arg(rows)
                                  : QStringLiteral("The array execution was rolled back; the driver did not say which row failed.");
    QString text = error.Message() + QStringLiteral("\r\n") + note;
    if (!error.CommittedRows().empty())
        text += QStringLiteral(" The server had ended the transaction itself: %1 later rows ran outside it and were "
                               "committed.")
                    .arg(error.CommittedRows().size());
    EUniError result(text, error.SqlState(), error.NativeError(), row);
    result.SetCommittedRows(error.CommittedRows());
    return result;
}
} // namespace

bool TUniQuery::ReturnsRows(const QString& sql) {
    static const QRegularExpression start(QStringLiteral("^(?:\\s|--[^\\n]*\\n|/\\*.*?\\*/|\\()*(select|with)\\b"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    return start.match(sql).hasMatch();
}

TUniQuery::TUniQuery(TComponent* owner) : TUniDataSet(owner) {}

TUniQuery::~TUniQuery() {
    Close();
    FreeStatement();
}

void TUniQuery::SetConnection(TUniConnection* connection) {
    if (connection == Connection())
        return;
    Close();
    FreeStatement();
    TUniDataSet::SetConnection(connection);
}

void TUniQuery::SetSQL(const QString& sql) {
    Close();
    UnPrepare();
    FSQL = sql;
    if (ParamCheck)
        FParams.Parse(sql);
    else
        FParams.Clear();
}

void TUniQuery::RequireConnection() const {
    if (!Connection())
        throw EUniError(QStringLiteral("The query has no connection."));
    if (!Connection()->Connected())
        throw EUniError(QStringLiteral("The connection is not open."));
}

void TUniQuery::EnsureStatement() {
    if (FStatement)
        return;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    UOdbcUtil::Check(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(Connection()->Handle()), &stmt), SQL_HANDLE_DBC,
                     Connection()->Handle(), QStringLiteral("SQLAllocHandle"));
    const std::lock_guard<std::mutex> lock(FStatementMutex);
    FStatement = stmt;
}

void TUniQuery::FreeStatement() {
    if (!FStatement)
        return;
    const std::lock_guard<std::mutex> lock(FStatementMutex);
    SQLFreeHandle(SQL_HANDLE_STMT, Stmt(FStatement));
    FStatement = nullptr;
    FPrepared = false;
}

void TUniQuery::Cancel() {
    const std::lock_guard<std::mutex> lock(FStatementMutex);
    if (FStatement)
        SQLCancel(Stmt(FStatement));
}

void TUniQuery::ConnectionClosing() {
    Close();
    FreeStatement();
}

void TUniQuery::Prepare() {
    RequireConnection();
    EnsureStatement();
    if (FPrepared)
        return;
    const TUniProvider* provider = Connection()->Provider();
    const TTextCoding coding = provider->TextCoding();
    const QString sql = ParamCheck ? FParams.OdbcSql() : FSQL;
    SQLHSTMT stmt = Stmt(FStatement);
    UOdbcUtil::Check(UOdbcUtil::Prepare(stmt, sql, coding), SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLPrepare"),
                     coding);
    FResultColumns.clear();
    if (ReturnsRows(FSQL)) {
        // A provider may read the rows through a statement of its own that keeps every value exact; the
        // columns stay those of the statement as written.
        SQLSMALLINT columns = 0;
        if (UOdbcUtil::Succeeded(SQLNumResultCols(stmt, &columns)) && columns > 0) {
            std::vector<TUniColumnInfo> described = TUniCursor::DescribeColumns(stmt, provider);
            const QString exact = provider->ExactRowStatement(sql, described);
            if (!exact.isEmpty()) {
                UOdbcUtil::Check(UOdbcUtil::Prepare(stmt, exact, coding), SQL_HANDLE_STMT, FStatement,
                                 QStringLiteral("SQLPrepare"), coding);
                FResultColumns = std::move(described);
            }
        }
    }
    FPrepared = true;
}

void TUniQuery::UnPrepare() {
    if (FStatement && FPrepared)
        SQLFreeStmt(Stmt(FStatement), SQL_CLOSE);
    FPrepared = false;
    FResultColumns.clear();
}

void TUniQuery::Execute() { Execute(FParams.ArraySize()); }

void TUniQuery::Execute(int iterations) {
    Close();
    RequireConnection();
    FRowsAffected = -1;
    if (iterations <= 1)
        ExecuteSingle();
    else
        ExecuteArray(iterations);
}

void TUniQuery::ExecuteSingle() {
    Connection()->ReleaseOpenResults(this);
    Prepare();
    qint64 knownCount = -1;
    QString countError;
    if (QueryRecCount && ReturnsRows(FSQL)) {
        // The count runs before the statement, while the connection has no open result.
        TUniQuery count;
        count.ParamCheck = ParamCheck;
        count.SetConnection(Connection());
        count.SetSQL(Connection()->Provider()->CountSql(WithoutTrailingSemicolons(FSQL)));
        for (int p = 0; p < FParams.Count() && p < count.FParams.Count(); ++p) {
            count.FParams[p].SetDataType(FParams[p].DataType());
            const TUniParamValue& value = FParams[p].Item(0);
            if (std::holds_alternative<std::monostate>(value))
                count.FParams[p].Clear();
            else
                std::visit(
                    [&count, p](const auto& v) {
                        using V = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<V, QString>)
                            count.FParams[p].SetAsString(v);
                        else if constexpr (std::is_same_v<V, qint64>)
                            count.FParams[p].SetAsLargeInt(v);
                        else if constexpr (std::is_same_v<V, double>)
                            count.FParams[p].SetAsFloat(v);
                        else if constexpr (std::is_same_v<V, bool>)
                            count.FParams[p].SetAsBoolean(v);
                        else if constexpr (std::is_same_v<V, TSQLTimeStamp>)
                            count.FParams[p].SetAsSQLTimeStamp(v);
                        else if constexpr (std::is_same_v<V, QByteArray>)
                            count.FParams[p].SetAsBytes(v);
                    },
                    value);
        }
        try {
            count.UniDirectional = true;
            count.Open();
            knownCount = count.Eof() ? 0 : count.Fields(0)->AsLargeInt();
        } catch (const Exception& e) {
            countError = e.Message();
        }
    }
    SQLHSTMT stmt = Stmt(FStatement);
    TParamBinder binder(FParams, *Connection()->Provider(), stmt, 0, 1);
    binder.BindAll();
    bool hasRows = false;
    try {
        FRowsAffected =
            UOdbcUtil::DrainResults(stmt, SQLExecute(stmt), true, &hasRows, Connection()->Provider()->TextCoding());
    } catch (...) {
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        throw;
    }
    SQLFreeStmt(stmt, SQL_RESET_PARAMS);
    if (!hasRows) {
        // Ends the statement's work in the driver (SQLite keeps a table lock until then).
        SQLFreeStmt(stmt, SQL_CLOSE);
        return;
    }
    OpenResult();
    Result()->KnownRecordCount = knownCount;
    Result()->RecordCountError = countError;
    if (SpecificOptions.IsTrue(QStringLiteral("FetchAll")))
        Result()->ReleaseCursor();
}

void TUniQuery::OpenResult() {
    auto cursor = std::make_unique<TUniCursor>(Stmt(FStatement), Connection()->Provider(), FetchRows, FResultColumns);
    if (Connection()->Provider()->EarlyCloseFreesStatement())
        cursor->OnEarlyClose = [this] { FreeStatement(); };
    auto result = std::make_unique<TUniResult>(cursor->Columns(), TrimFixedChar);
    result->Cursor = std::move(cursor);
    result->Caching = !UniDirectional;
    SetResult(std::move(result));
}

void TUniQuery::ExecuteAtomically(const std::function<void()>& work) {
    RequireConnection();
    TUniConnection* connection = Connection();
    const TUniProvider* provider = connection->Provider();
    const bool ownTransaction = !connection->InTransaction();
    QString savepoint;
    bool savepointSet = false;
    if (ownTransaction) {
        connection->StartTransaction();
    } else {
        savepoint = QStringLiteral("bw_array_%1").arg(++FSavepointCounter);
        if (provider->SavepointSql(savepoint).isEmpty())
            throw EUniError(QStringLiteral("Parameter arrays inside a transaction need savepoints, which the %1 "
                                           "provider does not have.")
                                .arg(provider->ProviderName()));
        try {
            connection->ExecSQL(provider->SavepointSql(savepoint));
            savepointSet = true;
        } catch (const EUniError& error) {
            // A savepoint refused before the transaction did any work leaves nothing of the caller's to
            // keep: a failure rolls the (empty) transaction back. Any other refusal stops the array
            // before it runs, since it could not be undone alone.
            if (!provider->SavepointRefusedBeforeWork(error.NativeError()))
                throw;
        }
    }
    try {
        work();
    } catch (...) {
        try {
            if (ownTransaction) {
                connection->Rollback();
            } else if (savepointSet) {
                connection->ExecSQL(provider->RollbackToSavepointSql(savepoint));
                if (!provider->ReleaseSavepointSql(savepoint).isEmpty())
                    connection->ExecSQL(provider->ReleaseSavepointSql(savepoint));
            } else {
                connection->Rollback();
                connection->StartTransaction();
            }
        } catch (const Exception&) {
            // The rollback's own failure must not hide the error that caused it.
        }
        throw;
    }
    if (ownTransaction) {
        connection->Commit();
    } else if (savepointSet && !provider->ReleaseSavepointSql(savepoint).isEmpty()) {
        connection->ExecSQL(provider->ReleaseSavepointSql(savepoint));
    }
}

void TUniQuery::ExecuteArray(int iterations) {
    TUniConnection* connection = Connection();
    connection->ReleaseOpenResults(this);
    Prepare();
    qint64 affected = 0;
    try {
        ExecuteAtomically([this, iterations, &affected] {
            int from = 0;
            while (from < iterations) {
                // Parts of at most kMaxArrayBytes, every row in some part, at least one row per part.
                int count = 0;
                qint64 bytes = 0;
                while (from + count < iterations) {
                    const qint64 row = RowBytes(FParams, from + count);
                    if (count > 0 && bytes + row > kMaxArrayBytes)
                        break;
                    bytes += row;
                    ++count;
                }
                RunArrayChunk(from, count, affected);
                from += count;
            }
        });
    } catch (const EUniError& error) {
        // A commit whose answer was lost is raised as it is: whether the rows were written is unknown.
        if (error.CommitOutcomeUnknown())
            throw;
        // No row is to blame when the connection broke: the server undoes the array with the
        // connection.
        if (const std::optional<EUniError> broken = connection->BrokenConnectionError(error))
            throw EUniError(broken->Message() + QStringLiteral("\r\nThe connection broke during the array execution, "
                                                               "which the server rolls back."),
                            broken->SqlState(), broken->NativeError());
        throw WithRow(error, error.ErrorRow(), iterations);
    }
    FRowsAffected = affected;
}

namespace {
std::vector<int> RowsCommittedAfterTransactionEnd(TUniConnection* connection, const std::vector<SQLUSMALLINT>& status,
                                                  int reported, const QList<UOdbcUtil::TDiagRecord>& errors, int from) {
    // A driver may send the rows of an array as separate calls in one request (FreeTDS does). When a
    // row makes the server end the transaction (a trigger's rollback: "The transaction ended in the
    // trigger. The batch has been aborted."), the server goes on with the next rows outside any
    // transaction and commits each one that succeeds. Those rows are written and must be neither
    // written again nor counted as refused; the rows before are undone with the transaction.
    if (!connection->InTransaction())
        return {};
    try {
        if (connection->ServerTransactionActive())
            return {};
    } catch (const EUniError&) {
        return {};
    }
    const TUniProvider* provider = connection->Provider();
    int end = -1;
    for (const auto& record : errors)
        if (record.RowNumber > 0 && record.RowNumber <= reported && provider->ErrorEndsTransaction(record.NativeError) &&
            (end < 0 || record.RowNumber - 1 < end))
            end = int(record.RowNumber - 1);
    if (end < 0) {
        // The server did not say which row ended the transaction: it was a failed row, and the rows
        // after the last failed row surely ran outside it. Rows between are written again, which a
        // key refuses rather than losing rows that the transaction took with it.
        for (int r = 0; r < reported; ++r)
            if (status[size_t(r)] == SQL_PARAM_ERROR)
                end = r;
        if (end >= 0)
            TLog::Global().Warn(QStringLiteral("The server ended the transaction during a parameter array without saying at "
                                               "which row; the rows up to row %1 of the array are written again.")
                                    .arg(end + 1));
    }
    std::vector<int> committed;
    if (end < 0)
        return committed;
    for (int r = end + 1; r < reported; ++r)
        if (status[size_t(r)] == SQL_PARAM_SUCCESS)
            committed.push_back(from + r);
    return committed;
}
} // namespace

void TUniQuery::RunArrayChunk(int from, int count, qint64& affected) {
    SQLHSTMT stmt = Stmt(FStatement);
    const TUniProvider* provider = Connection()->Provider();
    TParamBinder binder(FParams, *provider, stmt, from, count);
    if (!provider->NativeParameterArrays()) {
        // Rows one at a time, each bound to its element of the same arrays: the provider's driver stops
        // at a failing row without saying which one failed (see its provider).
        for (int r = 0; r < count; ++r) {
            binder.BindAt(r);
            const SQLRETURN rc = SQLExecute(stmt);
            QList<UOdbcUtil::TDiagRecord> problems;
            if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
                problems = UOdbcUtil::DiagRecords(SQL_HANDLE_STMT, stmt);
                if (problems.isEmpty())
                    problems.append({QStringLiteral("HY000"), 0, QStringLiteral("The statement failed."), 0});
            } else if (rc == SQL_SUCCESS_WITH_INFO) {
                // A row that "succeeded with information" other than a plain warning has failed.
                for (const auto& record : UOdbcUtil::DiagRecords(SQL_HANDLE_STMT, stmt))
                    if (!record.SqlState.startsWith(QStringLiteral("01")))
                        problems.append(record);
            }
            if (!problems.isEmpty()) {
                SQLFreeStmt(stmt, SQL_CLOSE);
                SQLFreeStmt(stmt, SQL_RESET_PARAMS);
                const EUniError error = UOdbcUtil::MakeError(problems, QStringLiteral("The statement failed."));
                throw EUniError(error.Message(), error.SqlState(), error.NativeError(), from + r);
            }
            SQLLEN rows = -1;
            if (rc != SQL_NO_DATA && UOdbcUtil::Succeeded(SQLRowCount(stmt, &rows)) && rows > 0)
                affected += rows;
            SQLFreeStmt(stmt, SQL_CLOSE);
        }
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        return;
    }

    // Rows whose status keeps this value were not reported on by the driver.
    const SQLUSMALLINT unreported = 0xFFFF;
    std::vector<SQLUSMALLINT> status(size_t(count), unreported);
    const SQLULEN notSet = ~SQLULEN(0);
    SQLULEN processed = notSet;
    SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_PARAM_BIND_BY_COLUMN)), 0);
    UOdbcUtil::Check(SQLSetStmtAttr(stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(count)), 0),
                     SQL_HANDLE_STMT, stmt, QStringLiteral("Setting the parameter array size"));
    SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_STATUS_PTR, status.data(), 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0);
    const auto reset = [stmt] {
        SQLFreeStmt(stmt, SQL_CLOSE);
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr, 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    };
    binder.BindAll();

    // Every result of the array is read: drivers report the failure of later rows only there.
    QList<UOdbcUtil::TDiagRecord> errors;
    bool failed = false;
    qint64 rows = 0;
    SQLRETURN rc = SQLExecute(stmt);
    for (int guard = 0; guard < count * 2 + 16; ++guard) {
        if (rc == SQL_INVALID_HANDLE) {
            failed = true;
            break;
        }
        if (rc == SQL_ERROR || rc == SQL_SUCCESS_WITH_INFO) {
            for (const auto& record : UOdbcUtil::DiagRecords(SQL_HANDLE_STMT, stmt, provider->DiagRowNumbers())) {
                if (rc == SQL_ERROR || !record.SqlState.startsWith(QStringLiteral("01")))
                    failed = true;
                errors.append(record);
            }
            if (rc == SQL_ERROR)
                failed = true;
        }
        if (UOdbcUtil::Succeeded(rc)) {
            SQLSMALLINT columns = 0;
            SQLNumResultCols(stmt, &columns);
            SQLLEN n = -1;
            if (columns == 0 && UOdbcUtil::Succeeded(SQLRowCount(stmt, &n)) && n > 0)
                rows += n;
        }
        rc = SQLMoreResults(stmt);
        if (rc == SQL_NO_DATA)
            break;
    }

    // The row status array: a row that failed, was skipped, or "succeeded with information" (some
    // drivers report a failed row so) fails the array.
    int failedRow = -1;
    int doubtfulRow = -1;
    const int reported = processed == notSet ? count : int(qMin<SQLULEN>(processed, SQLULEN(count)));
    for (int r = 0; r < reported; ++r) {
        const SQLUSMALLINT s = status[size_t(r)];
        if (s == SQL_PARAM_ERROR && failedRow < 0)
            failedRow = r;
        else if ((s == SQL_PARAM_SUCCESS_WITH_INFO || s == SQL_PARAM_UNUSED) && doubtfulRow < 0)
            doubtfulRow = r;
    }
    if (failedRow < 0)
        failedRow = doubtfulRow;
    if (failedRow >= 0)
        failed = true;
    if (processed != notSet && int(processed) < count) {
        failed = true;
        if (failedRow < 0)
            failedRow = int(processed);
    }
    if (failedRow < 0) {
        for (const auto& record : errors)
            if (record.RowNumber > 0 && record.RowNumber <= count && (failedRow < 0 || record.RowNumber - 1 < failedRow))
                failedRow = int(record.RowNumber - 1);
    }
    reset();
    if (failed) {
        const EUniError error = UOdbcUtil::MakeError(
            errors, failedRow >= 0 ? QStringLiteral("The driver reported row %1 of the parameter array as not completed.").arg(failedRow + 1)
                                   : QStringLiteral("The driver reported the parameter array as not completed."));
        EUniError raised(error.Message(), error.SqlState(), error.NativeError(), failedRow >= 0 ? from + failedRow : -1);
        raised.SetCommittedRows(RowsCommittedAfterTransactionEnd(Connection(), status, reported, errors, from));
        throw raised;
    }
    affected += rows;
}
