#include "db/UMsSqlDBDictionary.h"

#include "db/UDBHelper.h"
#include "db/UTableInfo.h"
#include "db/UUniQuery.h"
#include "log/ULog.h"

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
               "select c.name as column_name, cast(c.seed_value as decimal(38,0)) as seed_value, "
               "cast(c.increment_value as decimal(38,0)) as increment_value from sys.identity_columns c "
               "join sys.objects o on o.object_id = c.object_id join sys.schemas s on s.schema_id = "
               "o.schema_id "
               "where ") +
           SchemaIs(QStringLiteral("s.name"), schema) + QStringLiteral(" and o.name='") + Literal(table) +
           QStringLiteral("' order by c.column_id");
}

QString TMsSqlDBDictionary::DeclaredTypesSql(const QString& schema, const QString& table) const {
    return QStringLiteral(
               "select c.name as column_name, t.name as type_name, c.precision, c.scale, c.max_length "
               "from sys.columns c join sys.objects o on o.object_id = c.object_id "
               "join sys.schemas s on s.schema_id = o.schema_id "
               "join sys.types t on t.user_type_id = c.system_type_id where ") +
           SchemaIs(QStringLiteral("s.name"), schema) + QStringLiteral(" and o.name='") + Literal(table) +
           QStringLiteral("' order by c.column_id");
}

void TMsSqlDBDictionary::CompleteTypes(const QString& schema, const QString& table, TTableInfo& info,
                                       const QStringList& columns) {
    if (columns.isEmpty())
        return;
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->SetSQL(DeclaredTypesSql(schema, table));
    query->Open();
    for (; !query->Eof(); query->Next()) {
        const QString column = query->FieldByName(QStringLiteral("column_name"))->AsString();
        if (!columns.contains(column))
            continue;
        const QString type = query->FieldByName(QStringLiteral("type_name"))->AsString().toLower();
        const int precision = query->FieldByName(QStringLiteral("precision"))->AsInteger();
        const int scale = query->FieldByName(QStringLiteral("scale"))->AsInteger();
        const int length = query->FieldByName(QStringLiteral("max_length"))->AsInteger();
        QString text;
        if (type == QLatin1String("decimal") || type == QLatin1String("numeric")) {
            // A precision equal to the scale is what some servers report for a computed column whose
            // type they do not know: a column of only fraction digits would refuse every value from 1 on.
            if (precision > 0 && precision <= 38 && scale >= 0 && scale < precision)
                text = type + QLatin1Char('(') + QString::number(precision) + QLatin1Char(',') +
                       QString::number(scale) + QLatin1Char(')');
        } else if (type == QLatin1String("varchar") || type == QLatin1String("char") ||
                   type == QLatin1String("varbinary") || type == QLatin1String("binary")) {
            if (length == -1 || length > 0)
                text = type + QLatin1Char('(') +
                       (length == -1 ? QStringLiteral("MAX") : QString::number(length)) + QLatin1Char(')');
        } else if (type == QLatin1String("nvarchar") || type == QLatin1String("nchar")) {
            if (length == -1 || length > 1)
                text = type + QLatin1Char('(') +
                       (length == -1 ? QStringLiteral("MAX") : QString::number(length / 2)) +
                       QLatin1Char(')');
        }
        const QString reported = info.FieldTypes.Value(column);
        if (text.isEmpty()) {
            TLog::Global().Warn(
                QStringLiteral("TMsSqlDBDictionary.GetTableInfo: the catalogue gives no size for ") + schema +
                QLatin1Char('.') + table + QLatin1Char('.') + column + QStringLiteral(" (") + reported +
                QStringLiteral(")."));
            continue;
        }
        const QString note = QStringLiteral("The type of ") + schema + QLatin1Char('.') + table +
                             QLatin1Char('.') + column + QStringLiteral(" is read from sys.columns: ") +
                             text + QStringLiteral(" (INFORMATION_SCHEMA gives ") + reported +
                             QStringLiteral(").");
        TLog::Global().Info(note);
        info.Notes << note;
        info.FieldTypes.SetValue(column, text);
    }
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

bool TMsSqlDBDictionary::SchemaExists(const QString& schema) {
    if (schema.trimmed().isEmpty())
        return true;
    RequireConnection("SchemaExists");
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->SetSQL(QStringLiteral("select count(*) from sys.schemas where name = N'") +
                  Literal(schema.trimmed()) + QLatin1Char('\''));
    query->Open();
    return !query->Eof() && query->Fields(0)->AsInteger() > 0;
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
    // Columns whose size the standard views leave empty (computed columns on some servers).
    QStringList unsized;
    for (; !query->Eof(); query->Next()) {
        const QString dataType = query->FieldByName(QStringLiteral("DATA_TYPE"))->AsString();
        const QString precision = query->FieldByName(QStringLiteral("NUMERIC_PRECISION"))->AsString();
        const QString length = query->FieldByName(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"))->AsString();
        const QString type =
            TypeText(dataType, precision, query->FieldByName(QStringLiteral("NUMERIC_SCALE"))->AsString(),
                     length, MsSqlVariableTypes(), true);
        const QString column = query->FieldByName(QStringLiteral("COLUMN_NAME"))->AsString();
        info->AddField(column, type,
                       query->FieldByName(QStringLiteral("IS_NULLABLE"))->AsString() == QStringLiteral("NO"),
                       query->FieldByName(QStringLiteral("COLUMN_DEFAULT"))->AsString());
        const QString t = dataType.toLower();
        if (((t.contains(QStringLiteral("decimal")) || t.contains(QStringLiteral("numeric"))) &&
             precision.isEmpty()) ||
            ((MsSqlVariableTypes().contains(t) || t == QLatin1String("char") ||
              t == QLatin1String("nchar")) &&
             length.isEmpty()))
            unsized << column;
    }
    CompleteTypes(schema, table, *info, unsized);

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
    for (; !query->Eof(); query->Next()) {
        const QString column = query->FieldByName(QStringLiteral("column_name"))->AsString();
        info->IdentityFields.SetValue(column, BoolText(true));
        const QString seed = query->FieldByName(QStringLiteral("seed_value"))->AsString();
        const QString increment = query->FieldByName(QStringLiteral("increment_value"))->AsString();
        if (!seed.isEmpty() && !increment.isEmpty())
            info->IdentitySeeds.SetValue(column, seed + QLatin1Char(',') + increment);
    }
    return info;
}

void TMsSqlDBDictionary::ReadConstraints(const QString& schema, const QString& table, TTableInfo& info) {
    RequireConnection("ReadConstraints");
    const QString where = SchemaIs(QStringLiteral("s.name"), schema) + QStringLiteral(" and o.name='") +
                          Literal(table) + QLatin1Char('\'');
    const QString objects = QStringLiteral(" join sys.objects o on o.object_id = %1 join sys.schemas s on "
                                           "s.schema_id = o.schema_id ");
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->ParamCheck = false;
    query->SetSQL(
        QStringLiteral("select i.name as index_name, i.type_desc, i.is_primary_key, i.is_unique_constraint, "
                       "i.filter_definition, ic.is_descending_key, ic.is_included_column, co.name as "
                       "column_name from sys.indexes i") +
        objects.arg(QStringLiteral("i.object_id")) +
        QStringLiteral("join sys.index_columns ic on ic.object_id = i.object_id and ic.index_id = "
                       "i.index_id join sys.columns co on co.object_id = i.object_id and co.column_id = "
                       "ic.column_id where ") +
        where +
        QStringLiteral(" order by i.index_id, ic.is_included_column, ic.key_ordinal, ic.index_column_id"));
    query->Open();
    for (; !query->Eof(); query->Next()) {
        const QString index = query->FieldByName(QStringLiteral("index_name"))->AsString();
        const QString column = query->FieldByName(QStringLiteral("column_name"))->AsString();
        const bool clustered = query->FieldByName(QStringLiteral("type_desc"))
                                   ->AsString()
                                   .compare(QStringLiteral("CLUSTERED"), Qt::CaseInsensitive) == 0;
        if (query->FieldByName(QStringLiteral("is_primary_key"))->AsBoolean()) {
            info.PrimaryKeyName = index;
            info.PrimaryKeyNonClustered = !clustered;
            continue;
        }
        const auto append = [&](TNameValueList& list) {
            const QString columns = list.Value(index);
            list.SetValue(index, columns.isEmpty() ? column : columns + QLatin1Char(',') + column);
        };
        if (query->FieldByName(QStringLiteral("is_included_column"))->AsBoolean())
            append(info.IndexIncludes);
        else if (query->FieldByName(QStringLiteral("is_descending_key"))->AsBoolean())
            append(info.IndexDescColumns);
        if (clustered)
            info.ClusteredIndexes.SetValue(index, BoolText(true));
        if (query->FieldByName(QStringLiteral("is_unique_constraint"))->AsBoolean())
            info.UniqueConstraints.SetValue(index, BoolText(true));
        const QString filter = query->FieldByName(QStringLiteral("filter_definition"))->AsString();
        if (!filter.isEmpty())
            info.IndexFilters.SetValue(index, filter);
    }

    query->SetSQL(QStringLiteral("select cc.name, cc.definition from sys.check_constraints cc") +
                  objects.arg(QStringLiteral("cc.parent_object_id")) + QStringLiteral("where ") + where +
                  QStringLiteral(" order by cc.name"));
    query->Open();
    for (; !query->Eof(); query->Next())
        info.CheckConstraints.SetValue(query->Fields(0)->AsString(), query->Fields(1)->AsString());

    query->SetSQL(QStringLiteral("select c.name, d.definition from sys.default_constraints d") +
                  objects.arg(QStringLiteral("d.parent_object_id")) +
                  QStringLiteral("join sys.columns c on c.object_id = d.parent_object_id and c.column_id = "
                                 "d.parent_column_id where ") +
                  where + QStringLiteral(" order by c.column_id"));
    query->Open();
    for (; !query->Eof(); query->Next())
        info.SourceDefaults.SetValue(query->Fields(0)->AsString(), query->Fields(1)->AsString());

    query->SetSQL(
        QStringLiteral(
            "select fk.name, fk.delete_referential_action_desc, fk.update_referential_action_desc, "
            "pc.name as column_name, rs.name as ref_schema, r.name as ref_table, rc.name as "
            "ref_column from sys.foreign_keys fk") +
        objects.arg(QStringLiteral("fk.parent_object_id")) +
        QStringLiteral("join sys.foreign_key_columns fkc on fkc.constraint_object_id = fk.object_id "
                       "join sys.columns pc on pc.object_id = fkc.parent_object_id and pc.column_id = "
                       "fkc.parent_column_id join sys.columns rc on rc.object_id = fkc.referenced_object_id "
                       "and rc.column_id = fkc.referenced_column_id join sys.objects r on r.object_id = "
                       "fk.referenced_object_id join sys.schemas rs on rs.schema_id = r.schema_id where ") +
        where + QStringLiteral(" order by fk.name, fkc.constraint_column_id"));
    query->Open();
    for (; !query->Eof(); query->Next()) {
        const QString name = query->Fields(0)->AsString();
        if (info.ForeignKeys.isEmpty() || info.ForeignKeys.last().Name != name) {
            TForeignKeyInfo key;
            key.Name = name;
            key.OnDelete = query->Fields(1)->AsString().replace(QLatin1Char('_'), QLatin1Char(' '));
            key.OnUpdate = query->Fields(2)->AsString().replace(QLatin1Char('_'), QLatin1Char(' '));
            key.RefSchema = query->FieldByName(QStringLiteral("ref_schema"))->AsString();
            key.RefTable = query->FieldByName(QStringLiteral("ref_table"))->AsString();
            info.ForeignKeys << key;
        }
        info.ForeignKeys.last().Columns << query->FieldByName(QStringLiteral("column_name"))->AsString();
        info.ForeignKeys.last().RefColumns << query->FieldByName(QStringLiteral("ref_column"))->AsString();
    }
    info.HasConstraints = true;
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
