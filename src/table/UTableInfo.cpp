#include "table/UTableInfo.h"

void TTableInfo::AddField(const QString& name, const QString& typeText, bool notNull,
                          const QString& defaultValue) {
    FieldNames << name;
    FieldTypes.SetValue(name, typeText);
    NullFlags.SetValue(name, BoolText(notNull));
    DefaultValues.SetValue(name, defaultValue);
}

void TTableInfo::AddIndexColumn(const QString& indexName, const QString& column) {
    const QString columns = IndexFields.Value(indexName);
    IndexFields.SetValue(indexName, columns.isEmpty() ? column : columns + QLatin1Char(',') + column);
}

void TTableInfo::Clear() {
    SchemaName.clear();
    TableName.clear();
    FieldNames.clear();
    FieldTypes.Clear();
    NullFlags.Clear();
    PrimaryKeys.Clear();
    IdentityFields.Clear();
    DefaultValues.Clear();
    ExpressionDefaults.Clear();
    IndexFields.Clear();
    IndexTypes.Clear();
}

QString TTableInfo::Describe() const {
    QStringList lines;
    lines << QStringLiteral("Table: ") + SchemaName + QLatin1Char('.') + TableName;
    lines << QStringLiteral("FieldNames: ") + FieldNames.join(QLatin1Char(','));
    const auto section = [&lines](const char* title, const TNameValueList& list) {
        lines << QString::fromLatin1(title) + QLatin1Char(':');
        for (const QString& line : list.Lines())
            lines << QStringLiteral("  ") + line;
    };
    section("FieldTypes", FieldTypes);
    section("NullFlags", NullFlags);
    section("PrimaryKeys", PrimaryKeys);
    section("IdentityFields", IdentityFields);
    section("DefaultValues", DefaultValues);
    section("ExpressionDefaults", ExpressionDefaults);
    section("IndexFields", IndexFields);
    section("IndexTypes", IndexTypes);
    return lines.join(QLatin1Char('\n'));
}
