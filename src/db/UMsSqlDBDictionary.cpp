#include "db/UMsSqlDBDictionary.h"

#include "db/UDBHelper.h"
#include "db/UUniQuery.h"
#include "log/ULog.h"
#include "table/UTableInfo.h"

QString TMsSqlDBDictionary::Literal(const QString& name) const {
    RequireConnection("Literal");
    return Helper()->EscapeQuotes(name);
}

QString TMsSqlDBDictionary::SchemaIs(const QString& column, const QString& schema) const {
    if (schema.isEmpty())
        return column + QStringLiteral("=schema_name()");
    return column + QStringLiteral("='") + Literal(schema) + QLatin1Char('\'');
}

QString TMsSqlDBDictionary::FieldTypesSql(const QString& schema, const QString& table) const {
    return QStringLiteral(
               "SELECT COLUMN_NAME, DATA_TYPE, NUMERIC_PRECISION, NUMERIC_SCALE, CHARACTER_MAXIMUM_LENGTH "
               "FROM INFORMATION_SCHEMA.COLUMNS WHERE ") +
           SchemaIs(QStringLiteral("TABLE_SCHEMA"), schema) + QStringLiteral(" and TABLE_NAME ='") + Literal(table) +
           QStringLiteral("' ORDER BY ORDINAL_POSITION");
}

QString TMsSqlDBDictionary::TableColumnsSql(const QString& schema, const QString& table) const {
    return QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_DEFAULT, IS_NULLABLE, NUMERIC_PRECISION, "
                          "NUMERIC_SCALE, "
                          "CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE ") +
           SchemaIs(QStringLiteral("TABLE_SCHEMA"), schema) + QStringLiteral(" and TABLE_NAME ='") + Literal(table) +
           QStringLiteral("' ORDER BY ORDINAL_POSITION");
}

QString TMsSqlDBDictionary::IndexesSql(const QString& schema, const QString& table) const {
    return QStringLiteral(
               "select i.is_unique,i.is_primary_key, i.name as IndexName, o.name as TableName,  co.[name] as "
               "ColumnName from sys.indexes i  join sys.objects o on i.object_id = o.object_id join "
               "sys.schemas s "
               "on s.schema_id = o.schema_id join sys.index_columns ic on ic.object_id = i.object_id  and "
               "ic.index_id = i.index_id join sys.columns co on co.object_id = i.object_id  and co.column_id "
               "= "
               "ic.column_id where ic.is_included_column = 0 and ") +
           SchemaIs(QStringLiteral("s.name"), schema) + QStringLiteral(" and o.name='") + Literal(table) +
           QStringLiteral("' order by i.index_id, ic.key_ordinal");
}

QString TMsSqlDBDictionary::IdentityColumnsSql(const QString& schema, const QString& table) const {
    return QStringLiteral(
               "select c.name as column_name from sys.objects o inner join sys.columns c on o.object_id = "
               "c.object_id join sys.schemas s on s.schema_id = o.schema_id where c.is_identity = 1 and ") +
           SchemaIs(QStringLiteral("s.name"), schema) + QStringLiteral(" and o.name='") + Literal(table) +
           QStringLiteral("' order by c.column_id");
}

QStringList TMsSqlDBDictionary::GetSchemas() {
    RequireConnection("GetSchemas");
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->SetSQL(QStringLiteral(
        "select SCHEMA_NAME from INFORMATION_SCHEMA.SCHEMATA where left(schema_name,3)<>'db_'"));
    query->Open();
    QStringList schemas;
    for (; !query->Eof(); query->Next())
        schemas << query->FieldByName(QStringLiteral("SCHEMA_NAME"))->AsString();
    return schemas;
}

QString TMsSqlDBDictionary::GetDefaultSchema() const {
    return QStringLiteral("dbo");
}

QString TMsSqlDBDictionary::LoginSchema() {
    RequireConnection("LoginSchema");
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->SetSQL(QStringLiteral("select schema_name()"));
    query->Open();
    return query->Eof() ? GetDefaultSchema() : query->Fields(0)->AsString();
}

TNameValueList TMsSqlDBDictionary::GetFieldTypes(const QString& schema, const QString& table) {
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->SetSQL(FieldTypesSql(schema, table));
    query->Open();
    TNameValueList types;
    for (; !query->Eof(); query->Next())
        types.SetValue(query->FieldByName(QStringLiteral("COLUMN_NAME"))->AsString(),
                       TypeText(query->FieldByName(QStringLiteral("DATA_TYPE"))->AsString(),
                                query->FieldByName(QStringLiteral("NUMERIC_PRECISION"))->AsString(),
                                query->FieldByName(QStringLiteral("NUMERIC_SCALE"))->AsString(),
                                query->FieldByName(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"))->AsString(),
                                MsSqlVariableTypes(), false));
    return types;
}

std::unique_ptr<TTableInfo> TMsSqlDBDictionary::GetTableInfo(const QString& schema, const QString& table) {
    TLog::Global().Debug(QStringLiteral("TMsSqlDBDictionary.GetTableInfo: ") + schema + QLatin1Char('.') +
                         table);
    if (GetServerVersion() == 2000)
        return GetGenericTableInfo(schema, table);
    auto info = std::make_unique<TTableInfo>();
    info->SchemaName = schema;
    info->TableName = table;

    std::unique_ptr<TUniQuery> query = NewQuery();
    query->SetSQL(TableColumnsSql(schema, table));
    query->Open();
    for (; !query->Eof(); query->Next()) {
        const QString type =
            TypeText(query->FieldByName(QStringLiteral("DATA_TYPE"))->AsString(),
                     query->FieldByName(QStringLiteral("NUMERIC_PRECISION"))->AsString(),
                     query->FieldByName(QStringLiteral("NUMERIC_SCALE"))->AsString(),
                     query->FieldByName(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"))->AsString(),
                     MsSqlVariableTypes(), true);
        info->AddField(query->FieldByName(QStringLiteral("COLUMN_NAME"))->AsString(), type,
                       query->FieldByName(QStringLiteral("IS_NULLABLE"))->AsString() == QStringLiteral("NO"),
                       query->FieldByName(QStringLiteral("COLUMN_DEFAULT"))->AsString());
    }

    query->SetSQL(IndexesSql(schema, table));
    query->Open();
    for (; !query->Eof(); query->Next()) {
        const QString column = query->FieldByName(QStringLiteral("ColumnName"))->AsString();
        if (query->FieldByName(QStringLiteral("is_primary_key"))->AsBoolean()) {
            info->PrimaryKeys.SetValue(column, BoolText(true));
            continue;
        }
        const QString index = query->FieldByName(QStringLiteral("IndexName"))->AsString();
        info->AddIndexColumn(index, column);
        info->IndexTypes.SetValue(index, query->FieldByName(QStringLiteral("is_unique"))->AsBoolean()
                                             ? TTableInfo::Unique
                                             : TTableInfo::NonUnique);
    }

    query->SetSQL(IdentityColumnsSql(schema, table));
    query->Open();
    for (; !query->Eof(); query->Next())
        info->IdentityFields.SetValue(query->FieldByName(QStringLiteral("column_name"))->AsString(),
                                      BoolText(true));
    return info;
}

QString TMsSqlDBDictionary::ForeignKeyLinksSql(const QString& schema) const {
    const QString s = schema.trimmed().isEmpty() ? QStringLiteral("schema_name()")
                                                 : QLatin1Char('\'') + Literal(schema.trimmed()) + QLatin1Char('\'');
    return QStringLiteral("select distinct c.name as child_name, p.name as parent_name from sys.foreign_keys fk "
                          "join sys.objects c on c.object_id = fk.parent_object_id "
                          "join sys.schemas cs on cs.schema_id = c.schema_id "
                          "join sys.objects p on p.object_id = fk.referenced_object_id "
                          "join sys.schemas ps on ps.schema_id = p.schema_id where cs.name = ") +
           s + QStringLiteral(" and ps.name = ") + s + QStringLiteral(" order by c.name, p.name");
}

QList<TForeignKeyLink> TMsSqlDBDictionary::GetForeignKeyLinks(const QString& schema) {
    RequireConnection("GetForeignKeyLinks");
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->ParamCheck = false;
    query->SetSQL(ForeignKeyLinksSql(schema));
    query->Open();
    QList<TForeignKeyLink> links;
    for (; !query->Eof(); query->Next())
        links.append({query->Fields(0)->AsString(), query->Fields(1)->AsString()});
    return links;
}
