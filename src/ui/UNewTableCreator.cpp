#include "ui/UNewTableCreator.h"

#include "db/UDBObjectFactory.h"
#include "db/UUniSqlExecutor.h"
#include "table/UTableCreateHelper.h"
#include "table/UTableCreator.h"
#include "ui/UCreateTableCommand.h"

int TNewTableCreator::Execute(TDBObjectFactory* database) {
    if (!database)
        return 0;
    TCreateTableCommand command;
    TTableCreateHelper helper;
    command.SetDictionary(database->Dictionary());
    command.SetHelper(&helper);
    std::unique_ptr<TTableCreator> creator = TTableCreator::ForDBType(database->DBType());
    creator->SetExecutor(database->SqlExecutor());
    command.SetCreator(creator.get());
    helper.TableName.clear();
    const int result = command.ShowForFields();
    EnteredTableName = command.GetEnteredTableName();
    return result;
}
