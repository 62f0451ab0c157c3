/*
 * Turns the values of every query parameter for rows [from, from + count) into the fixed-size
 * buffers and length indicators that ODBC reads, then binds each marker of the statement to them.
 * The constructor builds one plan per parameter, in parameter order. Build picks a layout kind
 * from the data type, or from the first non-NULL value when the type is unknown, and falls back to
 * text when the values do not fit that kind; Fill then converts every row. BindAll and BindAt bind
 * marker k to the plan of the parameter that Positions() names for it, so a name used twice shares
 * one plan. The statement reads the plans' buffers at execution, so the binder and the parameters
 * it references must live until then.
 */
#include "db/UUniParamBinder.h"

#include "db/UUniProvider.h"

#include <QRegularExpression>
#include <cmath>
#include <cstring>

namespace {
// Character parameters up to this length are sent with one fixed declared size, so that the server
// can reuse its plan for every execution; longer ones as large objects.
constexpr qint64 kMaxVarCharUnits = 4000;
// The same rule for binary values: up to 8000 bytes they are declared as varbinary(8000), longer
// ones as long binary.
constexpr qint64 kMaxVarBinaryBytes = 8000;

// Raises SQLSTATE 22018. `row` is the absolute item index (from + r), shown 1-based, so item 102
// of a batch starting at 100 is reported as row 103.
[[noreturn]] void BadValue(const TUniParam& param, int row, const QString& text, const char* what) {
    throw EUniError(QStringLiteral("Parameter '%1', row %2: '%3' is not a valid %4")
                        .arg(param.Name())
                        .arg(row + 1)
                        .arg(text, QLatin1String(what)),
                    QStringLiteral("22018"), 0, row);
}

// The fraction is padded to nine digits and cut to FractionDigits, so a Fraction of 120000000 with
// 2 digits gives "hh:mm:ss.12", and 0 digits gives no dot at all.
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
    // NULL (monostate) gives an empty string; bytes become hex text; booleans become "1" or "0".
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    if (const auto* whole = std::get_if<qint64>(&value))
        return QString::number(*whole);
    if (const auto* real = std::get_if<double>(&value))
        return DoubleToText(*real);
    if (const auto* bit = std::get_if<bool>(&value))
        return *bit ? QStringLiteral("1") : QStringLiteral("0");
    if (const auto* stamp = std::get_if<TSQLTimeStamp>(&value)) {
        // A date keeps only the first 10 characters of the full text, the date part.
        if (type == ftDate)
            return stamp->ToText(0).left(10);
        // A stamp with year and month both zero holds only a time of day, so it is written as a
        // time whatever the type.
        if (type == ftTime || (stamp->Year == 0 && stamp->Month == 0))
            return TimeText(*stamp);
        return stamp->ToText(stamp->FractionDigits);
    }
    if (const auto* bytes = std::get_if<QByteArray>(&value))
        return BytesToHex(*bytes);
    return {};
}

// Accepts an optional sign, digits and an optional fractional part; exponents and thousands
// separators fail. Leading zeros are not counted, but one digit is kept: "-007.250" gives 1
// integer and 3 fraction digits, ".5" gives 0 and 1, and "." is rejected.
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

// Only stamps with a year, and text that parses to one without a time-zone offset, convert;
// time-only stamps and offset text do not, which sends such columns as text.
bool ToTimeStamp(const TUniParamValue& value, TSQLTimeStamp& stamp) {
    if (const auto* s = std::get_if<TSQLTimeStamp>(&value)) {
        stamp = *s;
        return stamp.Year > 0;
    }
    if (const auto* text = std::get_if<QString>(&value))
        return TSQLTimeStamp::Parse(*text, stamp) && stamp.Year > 0 && !stamp.HasOffset;
    return false;
}
} // namespace

TUniParamBinder::TUniParamBinder(const TUniParams& params, const TUniProvider& provider, SQLHSTMT statement, int from, int count)
    : FParams(params), FStatement(statement), FCount(count) {
    // The plans are sized before Build runs, because Build addresses its plan by parameter index.
    FPlans.resize(size_t(params.Count()));
    for (int p = 0; p < params.Count(); ++p)
        Build(params[p], provider, p, from);
}

// Row 0 is the start of every column array; for an array execution the driver steps from there by
// each plan's element size.
void TUniParamBinder::BindAll() { BindAt(0); }

// `row` is relative to `from`. Marker k becomes ODBC parameter k + 1; for ":a, :b, :a" the
// positions are 0, 1, 0, so markers 1 and 3 both point at plan 0 at the same row offset.
void TUniParamBinder::BindAt(int row) {
    const std::vector<int>& positions = FParams.Positions();
    for (size_t k = 0; k < positions.size(); ++k) {
        TParamPlan& plan = FPlans[size_t(positions[k])];
        UOdbcUtil::Check(SQLBindParameter(FStatement, SQLUSMALLINT(k + 1), SQL_PARAM_INPUT, plan.CType, plan.SqlType,
                                          plan.ColumnSize, plan.Digits, plan.Buffer.data() + row * plan.ElementSize,
                                          SQLLEN(plan.ElementSize), plan.Indicators.data() + row),
                         SQL_HANDLE_STMT, FStatement, QStringLiteral("SQLBindParameter"));
    }
}

void TUniParamBinder::Build(const TUniParam& param, const TUniProvider& provider, int index, int from) {
    TParamPlan& plan = FPlans[size_t(index)];
    TFieldType type = param.DataType();
    // Only values inside this range are looked at, and the loop stops at the first non-NULL one.
    // The inferred type stays local: the parameter's DataType is left unknown, and Fill tests that
    // later.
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
    // Any type not matched here, including ftUnknown when every value in the range is NULL, is
    // sent as text.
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
        // One C type serves the whole column, so a single value that does not convert, or that the
        // provider will not take as a structure, sends every row as text.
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
    // For exact numbers, "12.5" and "-0.125" give 2 integer and 3 fraction digits, which Fill
    // declares as decimal(38, 3). Any value that is not a plain decimal, or a total above 38
    // digits, turns the column into text.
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

void TUniParamBinder::Fill(const TUniParam& param, TParamPlan& plan, TFieldType type, int from, int integerDigits, int fractionDigits) {
    // Every row starts as NULL, and only converted rows set their indicator, so skipped rows stay
    // NULL.
    plan.Indicators.assign(size_t(FCount), SQL_NULL_DATA);
    bool anyValue = false;
    switch (plan.Kind) {
    case TPlanKind::Int: {
        plan.CType = SQL_C_SBIGINT;
        plan.SqlType = SQL_BIGINT;
        // A signed 64-bit value has at most 19 decimal digits.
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
                // A double must be finite and whole, and below 9.2e18 in magnitude to fit a
                // qint64. 3.0 becomes 3, while 3.5 or NaN raise an error.
                if (!std::isfinite(*real) || std::trunc(*real) != *real || std::fabs(*real) >= 9.2e18)
                    BadValue(param, from + r, DoubleToText(*real), "integer value");
                value = qint64(*real);
            } else if (const auto* bit = std::get_if<bool>(&v)) {
                value = *bit ? 1 : 0;
            } else {
                // Any other value goes through its text, which must parse fully as an integer
                // after trimming. A timestamp's text, for example, fails and raises an error.
                const QString text = ValueText(v, type).trimmed();
                bool ok = false;
                value = text.toLongLong(&ok);
                if (!ok)
                    BadValue(param, from + r, text, "integer value");
            }
            // Row r lives at byte 8 * r.
            std::memcpy(plan.Buffer.data() + 8 * r, &value, 8);
            plan.Indicators[size_t(r)] = 0;
        }
        return;
    }
    case TPlanKind::Double: {
        plan.CType = SQL_C_DOUBLE;
        plan.SqlType = SQL_DOUBLE;
        // 15 is the number of decimal digits a double holds reliably.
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
                // Only "true", "1" and "-1" (true) and "false" and "0" (false) are accepted,
                // ignoring case and outer spaces. The error shows the value's untrimmed text.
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
        // Starting at 1 keeps the element at least 2 bytes even when every row is NULL.
        qint64 longest = 1;
        for (int r = 0; r < FCount; ++r) {
            const TUniParamValue& v = param.Item(from + r);
            if (std::holds_alternative<std::monostate>(v))
                continue;
            // Build has already checked that each of these texts is a plain decimal, so Latin-1
            // loses nothing.
            texts[size_t(r)] = ValueText(v, type).trimmed().toLatin1();
            longest = qMax<qint64>(longest, texts[size_t(r)].size());
        }
        plan.CType = SQL_C_CHAR;
        plan.SqlType = SQL_DECIMAL;
        plan.ColumnSize = 38;
        // The scale is the most fraction digits found, capped so the integer digits still fit in
        // 38: 2 and 3 give scale 3.
        plan.Digits = SQLSMALLINT(qMin(fractionDigits, 38 - integerDigits));
        // One byte more than the longest text leaves the zero-filled buffer with a terminator
        // after each value; the indicator carries the length without it.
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
        // 10 characters fit "yyyy-mm-dd"; 27 fit a 19-character date and time, a dot and seven
        // fraction digits.
        plan.ColumnSize = date ? 10 : 27;
        plan.Digits = date ? 0 : 7;
        plan.ElementSize = date ? qint64(sizeof(SQL_DATE_STRUCT)) : qint64(sizeof(SQL_TIMESTAMP_STRUCT));
        plan.Buffer.assign(size_t(plan.ElementSize * FCount), 0);
        for (int r = 0; r < FCount; ++r) {
            TSQLTimeStamp s;
            // Build turned the column into text unless every non-NULL value converts, so only NULL
            // rows are skipped here.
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
        // Bytes are taken as they are and text is read as hexadecimal; any other kind of value
        // raises an error.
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
        // A longest value of 9000 bytes gives long binary declared as 9000 bytes; a longest of 20
        // gives varbinary(8000) with 20-byte elements.
        plan.SqlType = longest > kMaxVarBinaryBytes ? SQL_LONGVARBINARY : SQL_VARBINARY;
        plan.ColumnSize = SQLULEN(longest > kMaxVarBinaryBytes ? longest : kMaxVarBinaryBytes);
        // The indicator gives each value's byte length, so no terminator byte is needed.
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
        // Text values are not trimmed, so outer spaces reach the server.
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
        // Lengths are counted in UTF-16 code units: a 5000-unit value gives a long character type
        // declared as 5000, and shorter ones give nvarchar(4000).
        plan.SqlType = longest > kMaxVarCharUnits ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
        plan.ColumnSize = SQLULEN(longest > kMaxVarCharUnits ? longest : kMaxVarCharUnits);
        // One extra unit per element leaves room for a terminator in the zero-filled buffer.
        plan.ElementSize = (longest + 1) * qint64(sizeof(SQLWCHAR));
        if (!anyValue && param.DataType() == ftUnknown) {
            // A parameter that is NULL everywhere and has no type: the driver's description of the
            // marker, where it gives one, keeps servers from refusing a NULL of the wrong type.
            SQLSMALLINT sqlType = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            SQLSMALLINT nullable = 0;
            // FirstMarkerOf returns 0 when no marker is found; then, or when the description
            // fails, the nvarchar defaults stay. Only the declared type changes: the buffer is
            // still wide text, which is never read because every row is NULL.
            const int marker = FirstMarkerOf(param);
            if (marker > 0 && UOdbcUtil::Succeeded(SQLDescribeParam(FStatement, SQLUSMALLINT(marker), &sqlType,
                                                                     &size, &digits, &nullable))) {
                plan.SqlType = sqlType;
                // A declared size of 0 is raised to 1.
                plan.ColumnSize = qMax<SQLULEN>(size, 1);
                plan.Digits = digits;
            }
        }
        plan.Buffer.assign(size_t(plan.ElementSize * FCount), 0);
        for (int r = 0; r < FCount; ++r) {
            if (std::holds_alternative<std::monostate>(param.Item(from + r)))
                continue;
            const QString& text = texts[size_t(r)];
            // Indicators hold byte lengths, two bytes per UTF-16 unit, without the terminator.
            std::memcpy(plan.Buffer.data() + plan.ElementSize * r, text.utf16(), size_t(text.size()) * 2);
            plan.Indicators[size_t(r)] = SQLLEN(text.size() * 2);
        }
        return;
    }
    }
}

// The parameter is found by address, not by name, so unnamed "?" parameters are matched too. The
// result is the 1-based ODBC number of its first marker.
int TUniParamBinder::FirstMarkerOf(const TUniParam& param) const {
    const std::vector<int>& positions = FParams.Positions();
    for (size_t k = 0; k < positions.size(); ++k)
        if (&FParams[positions[k]] == &param)
            return int(k + 1);
    return 0;
}

// An estimate, not an exact size: text counts (units + 1) × 2 bytes and bytes count their length,
// while everything else, NULL included, counts 16. "abc", a 10-byte blob and an integer give 8 +
// 10 + 16 = 34.
qint64 ParamRowBytes(const TUniParams& params, int row) {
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
