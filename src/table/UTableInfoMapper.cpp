#include "table/UTableInfoMapper.h"

#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableInfo.h"
#include "log/ULog.h"
#include "table/UDBFieldTypeMap.h"
#include "table/UDefaultValueText.h"

TTableInfoMapper::TTableInfoMapper() : FTypeMap(std::make_unique<TDBFieldTypeMap>()) {}

TTableInfoMapper::~TTableInfoMapper() = default;

void TTableInfoMapper::SetDestDatabase(TDBObjectFactory* database) {
    FTypeMap->SetDestDatabase(database);
}

TDBDictionary* TTableInfoMapper::SourceDictionary() const {
    if (FSourceDictionary)
        return FSourceDictionary;
    return UDBGlobalStore::Source() ? UDBGlobalStore::Source()->Dictionary() : nullptr;
}

void TTableInfoMapper::SetTypes(const QString& sourceDBType, const QString& destDBType) {
    FSourceDBType = sourceDBType;
    FDestDBType = destDBType;
    FSourceKey = UTypeMapKeys::Normalize(sourceDBType);
    FDestKey = UTypeMapKeys::Normalize(destDBType);
}

std::unique_ptr<TTableInfo> TTableInfoMapper::Map(const QString& sourceDBType, const QString& sourceSchema,
                                                  const QString& sourceTable, const QString& destDBType,
                                                  const QString& destSchema, const QString& destTable) {
    TLog::Global().Debug(QStringLiteral("TTableInfoMapper.Map: ") + sourceDBType + QLatin1Char(' ') +
                         sourceSchema + QLatin1Char('.') + sourceTable + QStringLiteral(" to ") + destDBType +
                         QLatin1Char(' ') + destSchema + QLatin1Char('.') + destTable);
    SetTypes(sourceDBType, destDBType);
    TDBDictionary* dictionary = SourceDictionary();
    if (!dictionary)
        throw Exception(QStringLiteral("TTableInfoMapper.Map: there is no source database to read ") +
                        sourceSchema + QLatin1Char('.') + sourceTable + QStringLiteral(" from."));
    std::unique_ptr<TTableInfo> info = dictionary->GetTableInfo(sourceSchema, sourceTable);
    if (!info || info->FieldNames.isEmpty())
        throw Exception(QStringLiteral("TTableInfoMapper.Map: the source table ") + sourceSchema +
                        QLatin1Char('.') + sourceTable +
                        QStringLiteral(" has no columns or does not exist."));
    if (CopyConstraints)
        dictionary->ReadConstraints(sourceSchema, sourceTable, *info);
    Notes = info->Notes;
    info->SchemaName = destSchema;
    info->TableName = destTable;
    MapTableInfo(*info, sourceDBType, destDBType, sourceSchema);
    return info;
}

void TTableInfoMapper::MapTableInfo(TTableInfo& info, const QString& sourceDBType, const QString& destDBType,
                                    const QString& sourceSchema) {
    SetTypes(sourceDBType, destDBType);
    MapDefaults(info);
    if (info.HasConstraints)
        MapConstraints(info, sourceSchema);
    FTypeMap->SetSourceDBType(sourceDBType);
    FTypeMap->SetDestDBType(destDBType);
    info.FieldTypes = FTypeMap->MapTypes(info.FieldTypes);
    DropMaxIndexes(info);
    for (qsizetype i = 0; i < info.IdentityFields.Count(); ++i)
        if (ReadBoolText(info.IdentityFields.ValueFromIndex(i)))
            info.PrimaryKeys.SetValue(info.IdentityFields.Name(i), BoolText(true));
}

void TTableInfoMapper::MapDefaults(TTableInfo& info) const {
    info.ExpressionDefaults.Clear();
    const bool sameType = FSourceKey == FDestKey;
    for (qsizetype i = info.DefaultValues.Count() - 1; i >= 0; --i) {
        const QString column = info.DefaultValues.Name(i);
        const QString text = info.DefaultValues.ValueFromIndex(i);
        UDefaultValueText::TDefaultValue value = UDefaultValueText::Analyze(text);
        TLog::Global().Debug(QStringLiteral("TTableInfoMapper.SimplifyDefaultValue: ") + text +
                             QStringLiteral(" => ") + value.Text);
        if (value.Expression && !sameType && !UDefaultValueText::IsPortableExpression(value.Text)) {
            TLog::Global().Debug(QStringLiteral("TTableInfoMapper.Map: the default ") + value.Text +
                                 QStringLiteral(" of ") + column + QStringLiteral(" is left out: ") +
                                 FDestDBType + QStringLiteral(" may not know it."));
            value = {};
        }
        info.DefaultValues.SetValue(column, value.Text);
        if (value.Expression)
            info.ExpressionDefaults.SetValue(column, BoolText(true));
    }
}

void TTableInfoMapper::MapConstraints(TTableInfo& info, const QString& sourceSchema) {
    const QString table = info.TableName;
    if (FSourceKey == FDestKey) {
        // The same database reads the source's own expressions as the source does.
        for (qsizetype i = 0; i < info.SourceDefaults.Count(); ++i) {
            const QString column = info.SourceDefaults.Name(i);
            const QString expression = info.SourceDefaults.ValueFromIndex(i).trimmed();
            if (!info.FieldTypes.Contains(column) || expression.isEmpty())
                continue;
            if (!UDefaultValueText::IsSafeExpression(expression)) {
                Notes << QStringLiteral("The default ") + expression + QStringLiteral(" of ") + table +
                             QLatin1Char('.') + column + QStringLiteral(" is written as its value ") +
                             info.DefaultValues.Value(column) +
                             QStringLiteral(": it is not an expression that can be copied safely.");
                continue;
            }
            info.DefaultValues.SetValue(column, expression);
            info.ExpressionDefaults.SetValue(column, BoolText(true));
        }
        for (TForeignKeyInfo& key : info.ForeignKeys)
            if (key.RefSchema.isEmpty() || key.RefSchema.compare(sourceSchema, Qt::CaseInsensitive) == 0)
                key.RefSchema = info.SchemaName;
        return;
    }
    for (qsizetype i = 0; i < info.CheckConstraints.Count(); ++i)
        Notes << QStringLiteral("The CHECK constraint ") + info.CheckConstraints.Name(i) +
                     QStringLiteral(" (") + info.CheckConstraints.ValueFromIndex(i) +
                     QStringLiteral(") of ") + table + QStringLiteral(" is left out: ") + FDestDBType +
                     QStringLiteral(" is another type of database and may read it otherwise.");
    info.CheckConstraints.Clear();
    for (const TForeignKeyInfo& key : info.ForeignKeys)
        Notes << QStringLiteral("The foreign key ") + key.Name + QStringLiteral(" of ") + table +
                     QStringLiteral(" to ") + key.RefTable +
                     QStringLiteral(" is left out: foreign keys are copied between databases of the "
                                    "same type only.");
    info.ForeignKeys.clear();
}

void TTableInfoMapper::DropMaxIndexes(TTableInfo& info) const {
    for (qsizetype i = info.IndexFields.Count() - 1; i >= 0; --i) {
        const QString index = info.IndexFields.Name(i);
        QStringList maxColumns;
        for (const QString& column : info.IndexFields.ValueFromIndex(i).split(QLatin1Char(',')))
            if (info.FieldTypes.Value(column.trimmed()).toLower().contains(QStringLiteral("(max)")))
                maxColumns << column.trimmed();
        if (maxColumns.isEmpty())
            continue;
        TLog::Global().Debug(QStringLiteral("TTableInfoMapper.Map: index ") + index +
                             QStringLiteral(" is left out, it includes the (max) column ") +
                             maxColumns.join(QLatin1Char(',')));
        info.IndexTypes.Remove(index);
        info.IndexFields.Remove(index);
        for (const QString& column : maxColumns)
            if (info.PrimaryKeys.Contains(column))
                info.PrimaryKeys.SetValue(column, QStringLiteral("false"));
    }
}

QString TTableInfoMapper::SimplifyDefaultValue(const QString& text) const {
    const QString result = UDefaultValueText::Analyze(text).Text;
    TLog::Global().Debug(QStringLiteral("TTableInfoMapper.SimplifyDefaultValue: ") + text +
                         QStringLiteral(" => ") + result);
    return result;
}
