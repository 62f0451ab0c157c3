/*
 * Holds a query's parameters, the values each one carries per array item, and the marker layout
 * parsed from the SQL text. Each parameter is heap-owned through unique_ptr, so references to it
 * stay valid while more are added. Parse starts with Clear, so references taken before a Parse no
 * longer point at live parameters. Value storage grows on demand, and a parameter's type is fixed
 * by the first typed value set while it is unknown.
 */
#include "db/UUniParams.h"

#include "db/UUniError.h"

// Writing past the end grows the array, and the gap items default to NULL. A type already set is
// kept: SetAsInteger and then SetAsString leave ftInteger, and the text is converted at execution.
void TUniParam::SetValue(int item, TUniParamValue value, TFieldType typeWhenUnknown) {
    if (item < 0)
        throw EUniError(QStringLiteral("Parameter '%1': item index %2 out of range").arg(FName).arg(item));
    if (item >= int(FValues.size()))
        FValues.resize(size_t(item) + 1);
    FValues[size_t(item)] = std::move(value);
    if (FDataType == ftUnknown)
        FDataType = typeWhenUnknown;
}

void TUniParam::SetNull(int item) {
    // A negative index is ignored here, whereas SetValue raises an error; the data type is left
    // unchanged.
    if (item < 0)
        return;
    if (item >= int(FValues.size()))
        FValues.resize(size_t(item) + 1);
    FValues[size_t(item)] = std::monostate{};
}

bool TUniParam::IsNull(int item) const {
    return item < 0 || item >= int(FValues.size()) || std::holds_alternative<std::monostate>(FValues[size_t(item)]);
}

const TUniParamValue& TUniParam::Item(int item) const {
    // Indexes outside the array read one shared NULL, so a binder can read rows beyond the values
    // set.
    static const TUniParamValue null;
    if (item < 0 || item >= int(FValues.size()))
        return null;
    return FValues[size_t(item)];
}

// At least one item is always kept; shrinking discards the values past the new size.
void TUniParam::SetArraySize(int size) { FValues.resize(size_t(qMax(size, 1))); }

TUniParam& TUniParams::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw EUniError(QStringLiteral("Parameter index out of range: %1").arg(index));
    return *FParams[size_t(index)];
}

TUniParam* TUniParams::FindParam(const QString& name) const {
    for (const auto& param : FParams)
        if (!param->Name().isEmpty() && param->Name().compare(name, Qt::CaseInsensitive) == 0)
            return param.get();
    return nullptr;
}

TUniParam& TUniParams::ParamByName(const QString& name) const {
    TUniParam* param = FindParam(name);
    if (!param)
        throw EUniError(QStringLiteral("Parameter '%1' not found").arg(name));
    return *param;
}

void TUniParams::SetArraySize(int size) {
    FArraySize = qMax(size, 1);
    for (const auto& param : FParams)
        param->SetArraySize(FArraySize);
}

void TUniParams::Clear() {
    FParams.clear();
    FPositions.clear();
    FOdbcSql.clear();
    FArraySize = 1;
}

namespace {
bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#') ||
           c == QLatin1Char('@');
}
} // namespace

void TUniParams::Parse(const QString& sql) {
    Clear();
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    // A named marker reuses the parameter whose name matches without regard to case, while an
    // empty name always adds a new one: ":a, ?, :A" gives parameters "a" and an unnamed one, with
    // positions 0, 1, 0.
    const auto addParam = [this, &out](const QString& name) {
        int index = -1;
        if (!name.isEmpty()) {
            for (int k = 0; k < Count(); ++k)
                if (FParams[size_t(k)]->Name().compare(name, Qt::CaseInsensitive) == 0)
                    index = k;
        }
        if (index < 0) {
            FParams.push_back(std::make_unique<TUniParam>(name));
            index = Count() - 1;
        }
        FPositions.push_back(index);
        out += QLatin1Char('?');
    };
    // Copies a quoted section ending with `close`, where a doubled `close` stands for itself.
    const auto copyQuoted = [&](QChar close) {
        out += sql.at(i++);
        while (i < n) {
            const QChar c = sql.at(i++);
            out += c;
            if (c == close) {
                if (i < n && sql.at(i) == close) {
                    out += sql.at(i++);
                    continue;
                }
                return;
            }
        }
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) {
            copyQuoted(QLatin1Char('\''));
        } else if (c == QLatin1Char('"')) {
            copyQuoted(QLatin1Char('"'));
        } else if (c == QLatin1Char('[')) {
            copyQuoted(QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int depth = 0;
            const qsizetype start = i;
            while (i < n) {
                if (sql.at(i) == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
                    ++depth;
                    i += 2;
                } else if (sql.at(i) == QLatin1Char('*') && i + 1 < n && sql.at(i + 1) == QLatin1Char('/')) {
                    i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++i;
                }
            }
            out += QStringView(sql).mid(start, i - start);
        } else if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            out += QStringLiteral("::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (sql.at(i + 1) == QLatin1Char('"') || sql.at(i + 1) == QLatin1Char('['))) {
            const QChar close = sql.at(i + 1) == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
            const qsizetype end = sql.indexOf(close, i + 2);
            // With no closing delimiter, the colon stays as text and the next pass copies the
            // quoted section.
            if (end < 0) {
                out += c;
                ++i;
                continue;
            }
            // The name is taken literally between the delimiters; doubled delimiters are not
            // collapsed.
            addParam(sql.mid(i + 2, end - i - 2));
            i = end + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && IsNameChar(sql.at(i + 1)) &&
                   !(i > 0 && IsNameChar(sql.at(i - 1)) && sql.at(i + 1).isDigit())) {
            qsizetype end = i + 1;
            while (end < n && IsNameChar(sql.at(end)))
                ++end;
            addParam(sql.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == QLatin1Char('?')) {
            addParam(QString());
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    FOdbcSql = out;
}
