#include "table/UDBTableStruct.h"

#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniQuery.h"
#include "log/ULog.h"

void TDBTableStruct::SetDatabase(TDBObjectFactory* database) {
    FDatabase = database;
    if (database)
        SetDBType(database->DBType());
}

void TDBTableStruct::RequireDatabase(const char* operation) const {
    if (!FDatabase)
        throw Exception(QStringLiteral("TDBTableStruct.") + QLatin1String(operation) +
                        QStringLiteral(": no database is set."));
}

void TDBTableStruct::FillStruct() {
    RequireDatabase("FillStruct");
    TLogger& log = TLog::Global();
    log.Debug(QStringLiteral("TDBTableStruct.FillStruct, DBType: ") + DBType());
    FieldDBTypes = FDatabase->Dictionary()->GetFieldTypes(SchemaName, TableName);
    log.Debug(QStringLiteral("TDBTableStruct.FillStruct, GetFieldDBTypes: ") + SchemaName + QLatin1Char('.') +
              TableName);
    const QString sql =
        FDatabase->Dictionary()->GetSelectAllSql(SchemaName, TableName) + QStringLiteral(" where 1=0");
    FetchFieldNamesAndTypes(sql);
    log.Debug(QStringLiteral("TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: ") + sql);
}

void TDBTableStruct::FetchFieldNamesAndTypes(const QString& sql) {
    RequireDatabase("FetchFieldNamesAndTypes");
    AllFieldNames.clear();
    FieldNames.clear();
    NotNullFieldNames.clear();
    ClearFieldDataTypes();
    TUniQuery query;
    query.SetConnection(FDatabase->Connection());
    query.QueryRecCount = false;
    query.UniDirectional = true;
    query.FetchRows = 1;
    // The text goes to the server as written, as the reader sends it: ":name" and "?" outside string
    // literals are the user's own SQL (a time in a comment, a name), not parameters.
    query.ParamCheck = false;
    query.SetSQL(sql);
    query.Open();
    for (int i = 0; i < query.FieldCount(); ++i) {
        const TUniField* field = query.Fields(i);
        AllFieldNames << field->FieldName();
        FieldNames << field->FieldName();
        AddFieldDataType(field->FieldName(), field->DataType());
        if (field->Required())
            NotNullFieldNames << field->FieldName();
    }
}
