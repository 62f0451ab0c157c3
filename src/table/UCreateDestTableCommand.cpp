#include "table/UCreateDestTableCommand.h"

#include "app/UDBObjectFactory.h"
#include "app/UExceptions.h"
#include "db/UUniSqlExecutor.h"
#include "table/UTableCreator.h"
#include "table/UTableInfo.h"
#include "table/UTableInfoMapper.h"

TCreateDestTableCommand::TCreateDestTableCommand() = default;

TCreateDestTableCommand::~TCreateDestTableCommand() = default;

void TCreateDestTableCommand::Create(TDBObjectFactory* destDatabase) {
    if (!destDatabase)
        throw Exception(QStringLiteral("TCreateDestTableCommand.Create: no destination database."));
    FDestDatabase = destDatabase;
    FExecutor = destDatabase->SqlExecutor();
    FCreator = TDBObjectFactory::NewTableCreator(destDatabase->DBType());
    FCreator->SetExecutor(FExecutor);
}

void TCreateDestTableCommand::RequireCreator(const char* operation) const {
    if (!FCreator)
        throw Exception(QStringLiteral("TCreateDestTableCommand.") + QLatin1String(operation) +
                        QStringLiteral(": Create was not called."));
}

QString TCreateDestTableCommand::CreateTableFromSource(const QString& sourceDBType,
                                                       const QString& sourceSchema,
                                                       const QString& sourceTable, const QString& destDBType,
                                                       const QString& destSchema, const QString& destTable) {
    RequireCreator("CreateTableFromSource");
    // Statements of an earlier table must not reach this one's indexes.
    FCreator->IndexSqls.clear();
    TTableInfoMapper mapper;
    mapper.SetSourceDictionary(FSourceDictionary);
    mapper.SetDestDatabase(FDestDatabase);
    std::unique_ptr<TTableInfo> info =
        mapper.Map(sourceDBType, sourceSchema, sourceTable, destDBType, destSchema, destTable);
    try {
        FCreator->BuildAndCreateTable(*info);
    } catch (...) {
        FCreator->IndexSqls.clear();
        FCreator->SetTableInfo(nullptr);
        throw;
    }
    FCreator->SetTableInfo(nullptr);
    return info->TableName;
}

QString TCreateDestTableCommand::CreateTableFromFields(const QString& schema, const QString& table,
                                                       const QStringList& fields) {
    RequireCreator("CreateTableFromFields");
    FCreator->IndexSqls.clear();
    TTableInfo info;
    info.SchemaName = schema;
    info.TableName = FCreator->CleanTableName(table);
    for (const QString& line : fields) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        QString name = FCreator->CleanFieldName(equals < 0 ? line : line.left(equals));
        if (name.isEmpty())
            throw Exception(QStringLiteral("TCreateDestTableCommand.CreateTableFromFields: the column \"") +
                            line + QStringLiteral("\" has no usable name."));
        // Two names that clean to the same text stay two columns, each with its own type.
        if (info.FieldTypes.Contains(name)) {
            const int limit = FCreator->GetMaxFieldNameLength();
            if (name.size() >= limit)
                name.truncate(limit - 2);
            int n = 2;
            while (info.FieldTypes.Contains(name + QLatin1Char('_') + QString::number(n)))
                ++n;
            name += QLatin1Char('_') + QString::number(n);
        }
        const QString type = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        info.AddField(name, type.isEmpty() ? FCreator->DefaultType : type, false, QString());
        info.PrimaryKeys.SetValue(name, BoolText(false));
        info.IdentityFields.SetValue(name, BoolText(false));
    }
    try {
        FCreator->BuildAndExecute(info);
    } catch (...) {
        FCreator->SetTableInfo(nullptr);
        throw;
    }
    FCreator->SetTableInfo(nullptr);
    return info.TableName;
}

void TCreateDestTableCommand::CreateIndexes() {
    RequireCreator("CreateIndexes");
    struct TDrop {
        TTableCreator* Creator;
        ~TDrop() { Creator->IndexSqls.clear(); }
    } drop{FCreator.get()};
    FCreator->CreateIndexes();
}
