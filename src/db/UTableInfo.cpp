#include "db/UTableInfo.h"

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

QStringList TTableInfo::PrimaryKeyColumns() const {
    QStringList keys;
    for (qsizetype i = 0; i < PrimaryKeys.Count(); ++i)
        if (ReadBoolText(PrimaryKeys.ValueFromIndex(i)))
            keys << PrimaryKeys.Name(i);
    return keys;
}

void TTableInfo::CopyConstraintsFrom(const TTableInfo& other) {
    IndexDescColumns = other.IndexDescColumns;
    IndexIncludes = other.IndexIncludes;
    ClusteredIndexes = other.ClusteredIndexes;
    UniqueConstraints = other.UniqueConstraints;
    PrimaryKeyName = other.PrimaryKeyName;
    PrimaryKeyNonClustered = other.PrimaryKeyNonClustered;
    IndexFilters = other.IndexFilters;
    CheckConstraints = other.CheckConstraints;
    SourceDefaults = other.SourceDefaults;
    ForeignKeys = other.ForeignKeys;
    HasConstraints = other.HasConstraints;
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
    IdentitySeeds.Clear();
    IndexDescColumns.Clear();
    IndexIncludes.Clear();
    ClusteredIndexes.Clear();
    UniqueConstraints.Clear();
    PrimaryKeyName.clear();
    PrimaryKeyNonClustered = false;
    IndexFilters.Clear();
    CheckConstraints.Clear();
    SourceDefaults.Clear();
    ForeignKeys.clear();
    HasConstraints = false;
    Notes.clear();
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
    section("IdentitySeeds", IdentitySeeds);
    if (HasConstraints) {
        lines << QStringLiteral("PrimaryKeyName: ") + PrimaryKeyName +
                     (PrimaryKeyNonClustered ? QStringLiteral(" nonclustered") : QString());
        section("IndexDescColumns", IndexDescColumns);
        section("IndexIncludes", IndexIncludes);
        section("ClusteredIndexes", ClusteredIndexes);
        section("UniqueConstraints", UniqueConstraints);
        section("IndexFilters", IndexFilters);
        section("CheckConstraints", CheckConstraints);
        section("SourceDefaults", SourceDefaults);
        lines << QStringLiteral("ForeignKeys:");
        for (const TForeignKeyInfo& key : ForeignKeys)
            lines << QStringLiteral("  ") + key.Name + QStringLiteral(" (") +
                         key.Columns.join(QLatin1Char(',')) + QStringLiteral(") -> ") + key.RefSchema +
                         QLatin1Char('.') + key.RefTable + QStringLiteral(" (") +
                         key.RefColumns.join(QLatin1Char(',')) + QStringLiteral(") ") + key.OnDelete +
                         QLatin1Char('/') + key.OnUpdate;
    }
    return lines.join(QLatin1Char('\n'));
}
