#include "db/UMsSqlDBHelper.h"

#include "parsing/UMsSqlDateText.h"

#include <QRegularExpression>

QString TMsSqlDBHelper::QuoteName(const QString& name) const {
    if (name.size() >= 2 && name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) {
        // Wholly bracketed: every "]" inside is doubled.
        const QString inner = name.mid(1, name.size() - 2);
        bool whole = true;
        for (qsizetype i = 0; i < inner.size() && whole; ++i) {
            if (inner.at(i) == QLatin1Char(']')) {
                if (i + 1 < inner.size() && inner.at(i + 1) == QLatin1Char(']'))
                    ++i;
                else
                    whole = false;
            }
        }
        if (whole)
            return name;
    }
    QString escaped = name;
    escaped.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + escaped + QLatin1Char(']');
}

QString TMsSqlDBHelper::QuoteExactName(const QString& name) const {
    QString escaped = name;
    escaped.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + escaped + QLatin1Char(']');
}

QString TMsSqlDBHelper::GetStringLiteral(const QString& text) const {
    for (const QChar c : text)
        if (c.unicode() > 127)
            return QLatin1Char('N') + TDBHelper::GetStringLiteral(text);
    return TDBHelper::GetStringLiteral(text);
}

bool TMsSqlDBHelper::IsSinglePrecisionType(const QString& typeText) const {
    static const QRegularExpression single(QStringLiteral("^\\s*(real|float\\s*\\(\\s*(\\d+)\\s*\\))\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = single.match(typeText);
    return m.hasMatch() && (m.captured(2).isEmpty() || m.captured(2).toInt() <= 24);
}

QString TMsSqlDBHelper::GetBinaryLiteral(const QByteArray& bytes) const {
    return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex().toUpper());
}

QStringList TMsSqlDBHelper::GetUpsertStatements(const QString& schema, const QString& table,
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
    QString sql = QStringLiteral("if not exists (select 1 from ") + t + QStringLiteral(" where ") + k +
                  QStringLiteral(")\r\n\t") + QStringLiteral("insert into ") + t + QStringLiteral(" (") +
                  QuoteNameList(fieldNames) + QStringLiteral(") values (") + values.join(QLatin1Char(',')) +
                  QLatin1Char(')');
    if (!sets.isEmpty())
        sql += QStringLiteral("\r\nelse\r\n\tupdate ") + t + QStringLiteral(" set ") + sets.join(QLatin1Char(',')) +
               QStringLiteral(" where ") + k;
    return {sql};
}

QString TMsSqlDBHelper::GetTypedParam(const QString& paramName, const QString& typeText) const {
    return QStringLiteral("convert(") + typeText + QStringLiteral(",:") + paramName + QLatin1Char(')');
}

QString TMsSqlDBHelper::GetTypedLobParam(const QString& paramName, const QString& typeText) const {
    return GetTypedParam(paramName, typeText);
}

QString TMsSqlDBHelper::LimitRows(const QString& sql, int count) const {
    static const QRegularExpression select(QStringLiteral("\\bselect\\b"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = select.match(sql);
    const QString rest = m.hasMatch() ? sql.mid(m.capturedEnd()) : QString();
    return QStringLiteral("select top ") + QString::number(count) + rest;
}

QString TMsSqlDBHelper::NeutralDateText(const QString& text, TFieldType fieldType, const QString& typeText) const {
    return UMsSqlDateText::NeutralText(text, UMsSqlDateText::KindOf(typeText, fieldType)).value_or(text);
}

bool TMsSqlDBHelper::LiteralNeedsTypedExpression(TFieldType fieldType, const QString& typeText) const {
    Q_UNUSED(fieldType);
    QString base = typeText.trimmed().toLower();
    const qsizetype open = base.indexOf(QLatin1Char('('));
    if (open >= 0)
        base = base.left(open).trimmed();
    static const QStringList exact = {
        QStringLiteral("tinyint"),  QStringLiteral("smallint"),      QStringLiteral("int"),
        QStringLiteral("bigint"),   QStringLiteral("bit"),           QStringLiteral("decimal"),
        QStringLiteral("numeric"),  QStringLiteral("money"),         QStringLiteral("smallmoney"),
        QStringLiteral("float"),    QStringLiteral("real"),          QStringLiteral("date"),
        QStringLiteral("time"),     QStringLiteral("datetime"),      QStringLiteral("smalldatetime"),
        QStringLiteral("datetime2"), QStringLiteral("datetimeoffset"), QStringLiteral("uniqueidentifier")};
    return !exact.contains(base);
}
