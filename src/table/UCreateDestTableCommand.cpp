#include "table/UCreateDestTableCommand.h"

#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableInfo.h"
#include "db/UUniSqlExecutor.h"
#include "log/ULog.h"
#include "table/UTableCreator.h"
#include "table/UTableInfoMapper.h"

#include <utility>

TCreateDestTableCommand::TCreateDestTableCommand() = default;

TCreateDestTableCommand::~TCreateDestTableCommand() = default;

void TCreateDestTableCommand::Create(TDBObjectFactory* destDatabase) {
    if (!destDatabase)
        throw Exception(QStringLiteral("TCreateDestTableCommand.Create: no destination database."));
    FDestDatabase = destDatabase;
    FExecutor = destDatabase->SqlExecutor();
    FCreator = TTableCreator::ForDBType(destDatabase->DBType());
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
    mapper.CopyConstraints = CopyIndexesAndConstraints;
    std::unique_ptr<TTableInfo> info =
        mapper.Map(sourceDBType, sourceSchema, sourceTable, destDBType, destSchema, destTable);
    FNotes << mapper.Notes;
    EnsureSchema(destSchema);
    try {
        FCreator->BuildAndCreateTable(*info);
    } catch (...) {
        FNotes << FCreator->TakeNotes();
        FCreator->IndexSqls.clear();
        FCreator->SetTableInfo(nullptr);
        throw;
    }
    FNotes << FCreator->TakeNotes();
    FForeignKeySqls << FCreator->ForeignKeySqls;
    FCreator->ForeignKeySqls.clear();
    FCreator->SetTableInfo(nullptr);
    return info->TableName;
}

QString TCreateDestTableCommand::CreateTableFromFields(const QString& schema, const QString& table,
                                                       const QStringList& fields,
                                                       const QStringList& notNullFields) {
    RequireCreator("CreateTableFromFields");
    FCreator->IndexSqls.clear();
    TTableInfo info;
    info.SchemaName = schema;
    info.TableName = FCreator->CleanTableName(table);
    for (const QString& line : fields) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString sourceName = equals < 0 ? line : line.left(equals);
        QString name = FCreator->CleanFieldName(sourceName);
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
        info.AddField(name, type.isEmpty() ? FCreator->DefaultType : type, notNullFields.contains(sourceName),
                      QString());
        info.PrimaryKeys.SetValue(name, BoolText(false));
        info.IdentityFields.SetValue(name, BoolText(false));
    }
    EnsureSchema(schema);
    try {
        FCreator->BuildAndExecute(info);
    } catch (...) {
        FNotes << FCreator->TakeNotes();
        FCreator->SetTableInfo(nullptr);
        throw;
    }
    FNotes << FCreator->TakeNotes();
    FCreator->SetTableInfo(nullptr);
    return info.TableName;
}

void TCreateDestTableCommand::EnsureSchema(const QString& schema) {
    TDBDictionary* dictionary = FDestDatabase ? FDestDatabase->Dictionary() : nullptr;
    if (!dictionary || !FExecutor || dictionary->SchemaExists(schema))
        return;
    const QString sql = QStringLiteral("create schema ") + dictionary->Helper()->QuoteName(schema.trimmed());
    FExecutor->Execute(sql);
    const QString note = QStringLiteral("The schema ") + schema.trimmed() +
                         QStringLiteral(" did not exist in the database ") + dictionary->GetDatabaseName() +
                         QStringLiteral(" and was created: ") + sql;
    TLog::Global().Info(note);
    FNotes << note;
}

QStringList TCreateDestTableCommand::CreateForeignKeys() {
    QStringList notes;
    const QStringList statements = std::exchange(FForeignKeySqls, {});
    for (const QString& sql : statements) {
        try {
            FExecutor->Execute(sql);
        } catch (const Exception& error) {
            notes << QStringLiteral("A foreign key could not be created; the rows are kept:\r\n") +
                         error.Message();
            TLog::Global().Error(notes.last());
        }
    }
    return notes;
}

QStringList TCreateDestTableCommand::TakeNotes() {
    return std::exchange(FNotes, {});
}

void TCreateDestTableCommand::CreateIndexes() {
    RequireCreator("CreateIndexes");
    struct TDrop {
        TTableCreator* Creator;
        ~TDrop() { Creator->IndexSqls.clear(); }
    } drop{FCreator.get()};
    FCreator->CreateIndexes();
}
