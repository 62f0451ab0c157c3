#include "db/UMsSqlDBHelper.h"

#include "parsing/UMsSqlDateText.h"
#include "db/UUniTypes.h"

#include <QRegularExpression>
#include <algorithm>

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

QString TMsSqlDBHelper::GetValueTypeExpression(const QString& quotedColumn, const QString& typeName) const {
    if (!KeepsValueTypes(typeName))
        return {};
    const auto property = [&quotedColumn](const char* name) {
        return QStringLiteral("cast(cast(sql_variant_property(%1,'%2') as int) as nvarchar(11))")
            .arg(quotedColumn, QLatin1String(name));
    };
    return QStringLiteral("cast(sql_variant_property(%1,'BaseType') as nvarchar(128))+'/'+%2+'/'+%3+'/'+%4")
        .arg(quotedColumn, property("Precision"), property("Scale"), property("MaxLength"));
}

QString TMsSqlDBHelper::ValueTypeText(const QString& description) const {
    const QStringList parts = description.split(QLatin1Char('/'));
    if (parts.size() != 4)
        return {};
    const QString base = parts.at(0).trimmed().toLower();
    const int precision = parts.at(1).toInt();
    const int scale = parts.at(2).toInt();
    const int maxLength = parts.at(3).toInt();
    static const QStringList plain = {
        QStringLiteral("int"),      QStringLiteral("bigint"),           QStringLiteral("smallint"),
        QStringLiteral("tinyint"),  QStringLiteral("bit"),              QStringLiteral("float"),
        QStringLiteral("real"),     QStringLiteral("money"),            QStringLiteral("smallmoney"),
        QStringLiteral("datetime"), QStringLiteral("smalldatetime"),    QStringLiteral("date"),
        QStringLiteral("uniqueidentifier")};
    if (plain.contains(base))
        return base;
    if (base == QLatin1String("decimal") || base == QLatin1String("numeric")) {
        if (precision < 1 || precision > 38 || scale < 0 || scale > precision)
            return {};
        return QStringLiteral("%1(%2,%3)").arg(base).arg(precision).arg(scale);
    }
    if (base == QLatin1String("time") || base == QLatin1String("datetime2") || base == QLatin1String("datetimeoffset"))
        return scale >= 0 && scale <= 7 ? QStringLiteral("%1(%2)").arg(base).arg(scale) : base;
    // Lengths in bytes: two per character of the Unicode types; a value holds at most 8000 bytes.
    const bool unicode = base == QLatin1String("nvarchar") || base == QLatin1String("nchar");
    if (unicode || base == QLatin1String("varchar") || base == QLatin1String("char") ||
        base == QLatin1String("varbinary") || base == QLatin1String("binary")) {
        const int bytes = maxLength < 1 ? 8000 : std::min(maxLength, 8000);
        return QStringLiteral("%1(%2)").arg(base).arg(unicode ? std::max(bytes / 2, 1) : bytes);
    }
    return {};
}

QString TMsSqlDBHelper::GetTypedValueLiteral(const QString& valueType, const QString& text) const {
    if (valueType.isEmpty())
        return {};
    const QString base = valueType.left(valueType.indexOf(QLatin1Char('('))).toLower();
    QString literal;
    if (base == QLatin1String("binary") || base == QLatin1String("varbinary")) {
        QByteArray bytes;
        if (!HexToBytes(text.trimmed(), bytes))
            return {};
        literal = GetBinaryLiteral(bytes);
    } else {
        literal = GetStringLiteral(text);
    }
    if (base == QLatin1String("datetime") || base == QLatin1String("smalldatetime"))
        return QStringLiteral("convert(%1,%2,121)").arg(valueType, literal);
    return QStringLiteral("convert(%1,%2)").arg(valueType, literal);
}

bool TMsSqlDBHelper::KeepsValueTypes(const QString& typeText) const {
    return typeText.trimmed().startsWith(QLatin1String("sql_variant"), Qt::CaseInsensitive);
}
