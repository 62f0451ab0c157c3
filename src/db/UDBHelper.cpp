/*
 * Supplies the dialect-neutral defaults of `TDBHelper`: names left unquoted, standard string and
 * binary literals, ":name" parameter markers, transactions committed every 1000 rows, and
 * parameter-array batches of at most 999 parameters. Dialect hooks for typed values, date
 * functions, test SQL and row limits return empty text or pass their input through.
 * `QualifiedName`, `QuoteNameList` and `KeyCondition` call the virtual `QuoteName` and
 * `KeyEquals`, so a subclass that overrides these two changes every qualified name and key
 * condition. The key-index helpers let a subclass's `GetUpsertStatements` raise an `Exception`
 * before any SQL is built.
 */
#include "db/UDBHelper.h"

#include "core/UExceptions.h"

QString TDBHelper::QuoteName(const QString& name) const { return name; }

// Routes through the virtual `QuoteName`, so a dialect that overrides only `QuoteName` also gets
// exact names in its quoting.
QString TDBHelper::QuoteExactName(const QString& name) const { return QuoteName(name); }

QString TDBHelper::GetValueTypeExpression(const QString& quotedColumn, const QString& typeName) const {
    Q_UNUSED(quotedColumn);
    Q_UNUSED(typeName);
    return {};
}

QString TDBHelper::ValueTypeText(const QString& description) const {
    Q_UNUSED(description);
    return {};
}

QString TDBHelper::GetTypedValueLiteral(const QString& valueType, const QString& text) const {
    Q_UNUSED(valueType);
    Q_UNUSED(text);
    return {};
}

bool TDBHelper::KeepsValueTypes(const QString& typeText) const {
    Q_UNUSED(typeText);
    return false;
}

QString TDBHelper::EscapeQuotes(const QString& text) const {
    QString result = text;
    // Example: the text it's becomes it''s, which the base `GetStringLiteral` wraps as 'it''s'.
    result.replace(QLatin1Char('\''), QStringLiteral("''"));
    return result;
}

QString TDBHelper::GetStringLiteral(const QString& text) const {
    return QLatin1Char('\'') + EscapeQuotes(text) + QLatin1Char('\'');
}

QString TDBHelper::GetBinaryLiteral(const QByteArray& bytes) const {
    // Example: the bytes 0x0A 0xFF give X'0AFF'; an empty array gives X''.
    return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex().toUpper()) + QLatin1Char('\'');
}

bool TDBHelper::UseTransaction() const { return true; }

int TDBHelper::GetCommitInterval() const { return 1000; }

TDBHelper::TBatchInsertRoad TDBHelper::GetBatchInsertRoad() const { return TBatchInsertRoad::ParameterArray; }

int TDBHelper::GetMaxStatementParameters() const { return 999; }

QString TDBHelper::GetTypedParam(const QString& paramName, const QString& typeText) const {
    Q_UNUSED(typeText);
    return QLatin1Char(':') + paramName;
}

QString TDBHelper::GetTypedLobParam(const QString& paramName, const QString& typeText) const {
    Q_UNUSED(typeText);
    return QLatin1Char(':') + paramName;
}

QString TDBHelper::GetDateKeyword() const { return {}; }

QString TDBHelper::NeutralDateText(const QString& text, TFieldType, const QString&) const {
    return text;
}

bool TDBHelper::LiteralNeedsTypedExpression(TFieldType, const QString&) const {
    return true;
}

QString TDBHelper::GetStringToDateFunction(TFieldType fieldType) const {
    Q_UNUSED(fieldType);
    // A subclass that answers true to `NeedStringToDateFunction` but inherits this method fails
    // here at its first use rather than producing SQL without the function.
    if (NeedStringToDateFunction())
        throw Exception(QStringLiteral("Class: ") + ClassName() + QStringLiteral(" Should implement GetStringToDateFunction"));
    return {};
}

QString TDBHelper::GetTestSql() const { return {}; }

QString TDBHelper::LimitRows(const QString& sql, int count) const {
    Q_UNUSED(count);
    return sql;
}

QString TDBHelper::QuoteFieldName(const QString& name, const QString& tableName) const {
    Q_UNUSED(tableName);
    return QuoteName(name);
}

QString TDBHelper::QuoteObjectName(const QString& name, const QString& schemaName) const {
    Q_UNUSED(schemaName);
    return QuoteName(name);
}

QString TDBHelper::GetBlobTypeText() const { return QStringLiteral("BLOB"); }

QString TDBHelper::GetClobTypeText() const { return QStringLiteral("CLOB"); }

QString TDBHelper::GetNClobTypeText() const { return GetClobTypeText(); }

bool TDBHelper::IsSinglePrecisionType(const QString& typeText) const {
    Q_UNUSED(typeText);
    return false;
}

bool TDBHelper::CanUseRecordCount(TUniConnection* connection, const QString& sql) const {
    Q_UNUSED(connection);
    Q_UNUSED(sql);
    return true;
}

void TDBHelper::AdjustTypeMap(QStringList& list) const { Q_UNUSED(list); }

bool TDBHelper::HasSchemas() const { return true; }

QString TDBHelper::QualifiedName(const QString& schema, const QString& name) const {
    // Both parts are trimmed, so schema " dbo " and name "Orders " with a bracket-quoting dialect
    // give [dbo].[Orders]; with this base quoting they give dbo.Orders.
    const QString quoted = QuoteName(name.trimmed());
    // A dialect without schemas discards any schema it is given, so the result is the quoted table
    // name alone.
    const QString s = HasSchemas() ? schema.trimmed() : QString();
    return s.isEmpty() ? quoted : QuoteName(s) + QLatin1Char('.') + quoted;
}

QString TDBHelper::QualifiedExactName(const QString& schema, const QString& name) const {
    // Nothing is trimmed here, so a catalogue name with trailing blanks keeps them inside its
    // quotes.
    const QString quoted = QuoteExactName(name);
    return schema.isEmpty() ? quoted : QuoteExactName(schema) + QLatin1Char('.') + quoted;
}

QString TDBHelper::GetUpsertSql(const QString& schema, const QString& table, const QStringList& keyFields,
                                const QStringList& fieldNames, const QStringList& values) const {
    return GetUpsertStatements(schema, table, keyFields, fieldNames, values).join(QStringLiteral(";\r\n"));
}

QString TDBHelper::KeyEquals(const QString& column, const QString& value) const {
    // Example: column [ID] and value :p0 give ([ID]=:p0 or ([ID] is null and :p0 is null)).
    return QLatin1Char('(') + column + QLatin1Char('=') + value + QStringLiteral(" or (") + column +
           QStringLiteral(" is null and ") + value + QStringLiteral(" is null))");
}

QString TDBHelper::KeyCondition(const QStringList& columns, const QStringList& values) const {
    QStringList parts;
    for (qsizetype i = 0; i < columns.size(); ++i)
        parts << KeyEquals(columns.at(i), values.value(i));
    return parts.join(QStringLiteral(" and "));
}

QString TDBHelper::QuoteNameList(const QStringList& names) const {
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString& name : names)
        quoted << QuoteName(name);
    return quoted.join(QLatin1Char(','));
}

int TDBHelper::KeyFieldIndex(const QString& keyField, const QStringList& fieldNames) const {
    for (qsizetype i = 0; i < fieldNames.size(); ++i)
        if (fieldNames.at(i).compare(keyField, Qt::CaseInsensitive) == 0)
            return int(i);
    throw Exception(ClassName() + QStringLiteral(".GetUpsertSql, key field ") + keyField +
                    QStringLiteral(" is not among the field names: ") + fieldNames.join(QLatin1Char(',')));
}

QList<int> TDBHelper::KeyFieldIndexes(const QStringList& keyFields, const QStringList& fieldNames) const {
    if (keyFields.isEmpty())
        throw Exception(ClassName() + QStringLiteral(".GetUpsertSql, no key field is given."));
    QList<int> indexes;
    for (const QString& key : keyFields) {
        const int index = KeyFieldIndex(key, fieldNames);
        // Keys that differ only in letter case resolve to the same index and are listed once, in
        // the order of their first appearance.
        if (!indexes.contains(index))
            indexes << index;
    }
    return indexes;
}
