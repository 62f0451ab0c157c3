#include "db/USqliteDBDictionary.h"

#include "db/UUniQuery.h"
#include "table/UTableInfo.h"

#include <QRegularExpression>

void TSqliteDBDictionary::ReadColumns(const QString& schema, const QString& table, TTableInfo& info) {
    Q_UNUSED(schema);
    RequireConnection("ReadColumns");
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->SetSQL(QStringLiteral(
        "select name, type, \"notnull\", dflt_value, pk from pragma_table_info(:t) order by cid"));
    query->ParamByName(QStringLiteral("t")).SetAsString(table);
    query->Open();
    QStringList keys; // in key order
    QList<int> keyOrder;
    QString keyType;
    for (; !query->Eof(); query->Next()) {
        const QString name = query->FieldByName(QStringLiteral("name"))->AsString();
        const QString type = query->FieldByName(QStringLiteral("type"))->AsString();
        info.AddField(name, type, query->FieldByName(QStringLiteral("notnull"))->AsInteger() != 0,
                      query->FieldByName(QStringLiteral("dflt_value"))->AsString());
        const int pk = query->FieldByName(QStringLiteral("pk"))->AsInteger();
        if (pk > 0) {
            info.PrimaryKeys.SetValue(name, BoolText(true));
            keys << name;
            keyType = type;
        }
    }
    if (keys.size() != 1 || keyType.compare(QStringLiteral("integer"), Qt::CaseInsensitive) != 0)
        return;
    // Only an INTEGER PRIMARY KEY column can be declared AUTOINCREMENT, so the declaration's keyword
    // names it.
    query->SetSQL(QStringLiteral("select sql from sqlite_master where type = 'table' and name = :t"));
    query->ParamByName(QStringLiteral("t")).SetAsString(table);
    query->Open();
    static const QRegularExpression autoIncrement(QStringLiteral("\\bautoincrement\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    if (!query->Eof() && autoIncrement.match(query->Fields(0)->AsString()).hasMatch())
        info.IdentityFields.SetValue(keys.first(), BoolText(true));
}

void TSqliteDBDictionary::ReadIndexes(const QString& schema, const QString& table, TTableInfo& info) {
    Q_UNUSED(schema);
    RequireConnection("ReadIndexes");
    std::unique_ptr<TUniQuery> query = NewQuery();
    // index_list gives the newest index first.
    query->SetSQL(QStringLiteral(
        "select name, \"unique\" from pragma_index_list(:t) where origin <> 'pk' order by seq desc"));
    query->ParamByName(QStringLiteral("t")).SetAsString(table);
    query->Open();
    QList<std::pair<QString, bool>> indexes;
    for (; !query->Eof(); query->Next())
        indexes.append({query->Fields(0)->AsString(), query->Fields(1)->AsInteger() != 0});
    for (const auto& [index, unique] : indexes) {
        info.IndexTypes.SetValue(index, unique ? TTableInfo::Unique : TTableInfo::NonUnique);
        query->SetSQL(QStringLiteral("select name from pragma_index_info(:i) order by seqno"));
        query->ParamByName(QStringLiteral("i")).SetAsString(index);
        query->Open();
        for (; !query->Eof(); query->Next())
            info.AddIndexColumn(index, query->Fields(0)->AsString());
    }
}

QStringList TSqliteDBDictionary::GetUniqueKeyFields(const QString& schema, const QString& table) {
    TTableInfo info;
    ReadColumns(schema, table, info);
    QStringList fields;
    if (info.PrimaryKeys.Count() == 1)
        fields << info.PrimaryKeys.Name(0);
    fields << TDBDictionary::GetUniqueKeyFields(schema, table);
    fields.removeDuplicates();
    return fields;
}

QStringList TSqliteDBDictionary::GetObjectNames(const QString& schema, const QString& objectType) {
    Q_UNUSED(schema);
    RequireConnection("GetObjectNames");
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->SetSQL(QStringLiteral(
        "select name from sqlite_master where type = :type and name not like 'sqlite\\_%' escape '\\' "
        "order by rowid"));
    query->ParamByName(QStringLiteral("type")).SetAsString(objectType.toLower());
    query->Open();
    QStringList names;
    for (; !query->Eof(); query->Next())
        names << query->Fields(0)->AsString();
    return names;
}

QList<TForeignKeyLink> TSqliteDBDictionary::GetForeignKeyLinks(const QString& schema) {
    Q_UNUSED(schema);
    RequireConnection("GetForeignKeyLinks");
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->SetSQL(QStringLiteral(
        "select distinct m.name, f.\"table\" from sqlite_master m join pragma_foreign_key_list(m.name) f "
        "where m.type = 'table' order by m.name, f.\"table\""));
    query->Open();
    QList<TForeignKeyLink> links;
    for (; !query->Eof(); query->Next())
        links.append({query->Fields(0)->AsString(), query->Fields(1)->AsString()});
    return links;
}
