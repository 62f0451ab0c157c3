#include "db/USqliteDBHelper.h"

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

QString TSqliteDBHelper::GetUpsertSql(const QString& schema, const QString& table, const QString& keyField,
                                      const QStringList& fieldNames, const QStringList& values) const {
    const int key = KeyFieldIndex(keyField, fieldNames);
    QStringList sets;
    for (qsizetype i = 0; i < fieldNames.size(); ++i)
        if (i != key)
            sets << QuoteName(fieldNames.at(i)) + QStringLiteral("=excluded.") + QuoteName(fieldNames.at(i));
    return QStringLiteral("insert into ") + QualifiedName(schema, table) + QStringLiteral(" (") + QuoteNameList(fieldNames) +
           QStringLiteral(") values (") + values.join(QLatin1Char(',')) + QStringLiteral(")\r\n\ton conflict (") +
           QuoteName(fieldNames.at(key)) + QStringLiteral(") do ") +
           (sets.isEmpty() ? QStringLiteral("nothing") : QStringLiteral("update set ") + sets.join(QLatin1Char(',')));
}

QString TSqliteDBHelper::LimitRows(const QString& sql, int count) const {
    qsizetype end = sql.size();
    while (end > 0 && (sql.at(end - 1).isSpace() || sql.at(end - 1) == QLatin1Char(';')))
        --end;
    return QStringLiteral("select * from (") + sql.left(end) + QStringLiteral(") limit ") + QString::number(count);
}
