#include "db/USqliteDBHelper.h"

#include <functional>

QString TSqliteDBHelper::QuoteName(const QString& name) const {
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
        const QString inner = name.mid(1, name.size() - 2);
        bool whole = true;
        for (qsizetype i = 0; i < inner.size() && whole; ++i) {
            if (inner.at(i) == QLatin1Char('"')) {
                if (i + 1 < inner.size() && inner.at(i + 1) == QLatin1Char('"'))
                    ++i;
                else
                    whole = false;
            }
        }
        if (whole)
            return name;
    }
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString TSqliteDBHelper::QuoteExactName(const QString& name) const {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QStringList TSqliteDBHelper::GetUpsertStatements(const QString& schema, const QString& table,
                                                 const QStringList& keyFields, const QStringList& fieldNames,
                                                 const QStringList& values) const {
    const QString t = QualifiedName(schema, table);
    const QList<int> keys = KeyFieldIndexes(keyFields, fieldNames);
    QStringList keyColumns;
    QStringList keyValues;
    for (int key : keys) {
        keyColumns << QuoteName(fieldNames.at(key));
        keyValues << values.value(key);
    }
    QStringList sets;
    for (qsizetype i = 0; i < fieldNames.size(); ++i)
        if (!keys.contains(int(i)))
            sets << QuoteName(fieldNames.at(i)) + QLatin1Char('=') + values.value(i);
    const QString k = KeyCondition(keyColumns, keyValues);
    QStringList statements;
    if (!sets.isEmpty())
        statements << QStringLiteral("update ") + t + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) +
                          QStringLiteral(" where ") + k;
    statements << QStringLiteral("insert into ") + t + QStringLiteral(" (") + QuoteNameList(fieldNames) +
                      QStringLiteral(") select ") + values.join(QLatin1Char(',')) +
                      QStringLiteral(" where not exists (select 1 from ") + t + QStringLiteral(" where ") + k +
                      QLatin1Char(')');
    return statements;
}

QString TSqliteDBHelper::KeyEquals(const QString& column, const QString& value) const {
    return column + QStringLiteral(" is ") + value;
}

QString TSqliteDBHelper::LimitRows(const QString& sql, int count) const {
    qsizetype end = sql.size();
    while (end > 0 && (sql.at(end - 1).isSpace() || sql.at(end - 1) == QLatin1Char(';')))
        --end;
    return QStringLiteral("select * from (") + sql.left(end) + QStringLiteral(") limit ") + QString::number(count);
}

QString TSqliteDBHelper::GetStringLiteral(const QString& text) const {
    bool beyondBasicPlane = false;
    for (const QChar c : text)
        beyondBasicPlane = beyondBasicPlane || c.isSurrogate();
    if (!beyondBasicPlane)
        return TDBHelper::GetStringLiteral(text);
    QStringList parts;
    QString plain;
    QStringList codes;
    const auto flushPlain = [&] {
        if (!plain.isEmpty())
            parts << TDBHelper::GetStringLiteral(plain);
        plain.clear();
    };
    const auto flushCodes = [&] {
        if (!codes.isEmpty())
            parts << QStringLiteral("char(") + codes.join(QLatin1Char(',')) + QLatin1Char(')');
        codes.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            flushPlain();
            codes << QString::number(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else if (c.isSurrogate()) {
            // A lone surrogate is no character; it keeps its code unit.
            flushPlain();
            codes << QString::number(c.unicode());
        } else {
            flushCodes();
            plain += c;
        }
    }
    flushPlain();
    flushCodes();
    // Joined as a balanced tree: a flat chain of || nests one level per part, and SQLite refuses
    // expressions nested deeper than 1000 levels ("Expression tree is too large").
    const std::function<QString(qsizetype, qsizetype)> join = [&](qsizetype from, qsizetype count) -> QString {
        if (count == 1)
            return parts.at(from);
        const qsizetype half = count / 2;
        return QLatin1Char('(') + join(from, half) + QStringLiteral("||") + join(from + half, count - half) +
               QLatin1Char(')');
    };
    return parts.size() == 1 ? QLatin1Char('(') + parts.first() + QLatin1Char(')') : join(0, parts.size());
}
