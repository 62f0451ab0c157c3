#include "table/UDestTableCreator.h"

#include "core/UExceptions.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableInfo.h"
#include "db/UUniSqlExecutor.h"
#include "platform/URttiUtil.h"
#include "table/UCreateTableDialogCommand.h"
#include "table/UTableCreateHelper.h"
#include "table/UTableCreator.h"
#include "table/UTableInfoMapper.h"

TDestTableCreator::TDestTableCreator() = default;

TDestTableCreator::~TDestTableCreator() = default;

void TDestTableCreator::Create(TDBObjectFactory* targetDB, TDBObjectFactory* sourceDB) {
    FTargetDB = targetDB ? targetDB : UDBGlobalStore::Target();
    FSourceDB = sourceDB ? sourceDB : UDBGlobalStore::Source();
    if (!FTargetDB)
        throw Exception(QStringLiteral("TDestTableCreator.Create: no target database."));
    FCommand = TRttiUtil::CreateAs<TCreateTableDialogCommand>(TCreateTableDialogCommand::QualifiedName());
    FHelper = std::make_unique<TTableCreateHelper>();
    FCommand->SetDictionary(FTargetDB->Dictionary());
    FCommand->SetHelper(FHelper.get());
    FDestDBType = FTargetDB->DBType();
    FExecutor = FTargetDB->SqlExecutor();
    FCreator = TTableCreator::ForDBType(FDestDBType);
    FCreator->SetExecutor(FExecutor);
    FCommand->SetCreator(FCreator.get());
}

bool TDestTableCreator::Execute() {
    if (!FCommand)
        throw Exception(QStringLiteral("TDestTableCreator.Execute: Create was not called."));
    if (!FSourceOptions)
        throw Exception(QStringLiteral("TDestTableCreator.Execute: no source options."));
    if (FSourceOptions->IsTableSource()) {
        if (!FSourceDB)
            throw Exception(QStringLiteral("TDestTableCreator.Execute: no source database."));
        TTableInfoMapper mapper;
        mapper.CopyConstraints = CopyIndexesAndConstraints;
        mapper.SetSourceDictionary(FSourceDB->Dictionary());
        mapper.SetDestDatabase(FTargetDB);
        const QString table = FSourceOptions->GetTableName();
        std::unique_ptr<TTableInfo> info = mapper.Map(FSourceDB->DBType(), FSourceOptions->GetSchemaName(),
                                                      table, FDestDBType, DestSchema, table);
        info->ForeignKeys.clear();
        int result = 0;
        try {
            result = FCommand->ShowForTableInfo(*info);
        } catch (...) {
            FCreator->SetTableInfo(nullptr);
            throw;
        }
        // The description goes now; the creator must not keep pointing at it.
        FCreator->SetTableInfo(nullptr);
        return result != 0;
    }
    FHelper->DestSchema = DestSchema;
    FHelper->TableName = FSourceOptions->GetItemName();
    FSourceOptions->RefillTableStruct();
    FHelper->MapQueryFields(FSourceOptions->GetFieldTypeList(), FDestDBType,
                            FSourceOptions->GetNotNullFieldNames());
    return FCommand->ShowForFields() != 0;
}

QString TDestTableCreator::GetCreatedTableName() const {
    return FCommand ? FCommand->GetEnteredTableName() : QString();
}
