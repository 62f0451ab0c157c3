#include "db/USqliteDBDictionary.h"

#include "db/UTableInfo.h"
#include "db/UUniQuery.h"

#include <QMap>
#include <QRegularExpression>

void TSqliteDBDictionary::ReadColumns(const QString& schema, const QString& table, TTableInfo& info) {
    Q_UNUSED(schema);
    RequireConnection("ReadColumns");
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->SetSQL(QStringLiteral(
        "select name, type, \"notnull\", dflt_value, pk from pragma_table_info(:t) order by cid"));
    query->ParamByName(QStringLiteral("t")).SetAsString(table);
    query->Open();
    // The key's columns by their place in the key, which need not be the order of the columns.
    QMap<int, QString> keys;
    QString keyType;
    for (; !query->Eof(); query->Next()) {
        const QString name = query->FieldByName(QStringLiteral("name"))->AsString();
        const QString type = query->FieldByName(QStringLiteral("type"))->AsString();
        info.AddField(name, type, query->FieldByName(QStringLiteral("notnull"))->AsInteger() != 0,
                      query->FieldByName(QStringLiteral("dflt_value"))->AsString());
        const int pk = query->FieldByName(QStringLiteral("pk"))->AsInteger();
        if (pk > 0) {
            keys.insert(pk, name);
            keyType = type;
        }
    }
    for (const QString& key : keys)
        info.PrimaryKeys.SetValue(key, BoolText(true));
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

void TSqliteDBDictionary::ReadConstraints(const QString& schema, const QString& table, TTableInfo& info) {
    Q_UNUSED(schema);
    RequireConnection("ReadConstraints");
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->SetSQL(QStringLiteral("select name, origin from pragma_index_list(:t) where origin <> 'pk'"));
    query->ParamByName(QStringLiteral("t")).SetAsString(table);
    query->Open();
    QStringList indexes;
    for (; !query->Eof(); query->Next()) {
        indexes << query->Fields(0)->AsString();
        if (query->Fields(1)->AsString() == QLatin1String("u"))
            info.UniqueConstraints.SetValue(indexes.last(), BoolText(true));
    }
    for (const QString& index : indexes) {
        query->SetSQL(QStringLiteral(
            "select name from pragma_index_xinfo(:i) where key = 1 and \"desc\" = 1 order by seqno"));
        query->ParamByName(QStringLiteral("i")).SetAsString(index);
        query->Open();
        QStringList descending;
        for (; !query->Eof(); query->Next())
            descending << query->Fields(0)->AsString();
        if (!descending.isEmpty())
            info.IndexDescColumns.SetValue(index, descending.join(QLatin1Char(',')));
    }

    query->SetSQL(QStringLiteral(
        "select name, dflt_value from pragma_table_info(:t) where dflt_value is not null order by cid"));
    query->ParamByName(QStringLiteral("t")).SetAsString(table);
    query->Open();
    for (; !query->Eof(); query->Next())
        info.SourceDefaults.SetValue(query->Fields(0)->AsString(), query->Fields(1)->AsString());

    query->SetSQL(QStringLiteral("select sql from sqlite_master where type = 'table' and name = :t"));
    query->ParamByName(QStringLiteral("t")).SetAsString(table);
    query->Open();
    if (!query->Eof())
        info.CheckConstraints = CheckConstraintsOf(query->Fields(0)->AsString(), table);

    query->SetSQL(QStringLiteral("select id, \"table\", \"from\", \"to\", on_update, on_delete from "
                                 "pragma_foreign_key_list(:t) order by id, seq"));
    query->ParamByName(QStringLiteral("t")).SetAsString(table);
    query->Open();
    int id = -1;
    for (; !query->Eof(); query->Next()) {
        if (info.ForeignKeys.isEmpty() || query->Fields(0)->AsInteger() != id) {
            id = query->Fields(0)->AsInteger();
            TForeignKeyInfo key;
            key.Name = QStringLiteral("fk_") + table + QLatin1Char('_') + QString::number(id);
            key.RefTable = query->Fields(1)->AsString();
            key.OnUpdate = query->Fields(4)->AsString();
            key.OnDelete = query->Fields(5)->AsString();
            info.ForeignKeys << key;
        }
        info.ForeignKeys.last().Columns << query->Fields(2)->AsString();
        // A key that names no columns of its parent refers to the parent's primary key.
        info.ForeignKeys.last().RefColumns << query->Fields(3)->AsString();
    }
    for (TForeignKeyInfo& key : info.ForeignKeys)
        if (key.RefColumns.contains(QString())) {
            TTableInfo parent;
            ReadColumns(QString(), key.RefTable, parent);
            key.RefColumns = parent.PrimaryKeyColumns();
        }
    info.HasConstraints = true;
}

TNameValueList TSqliteDBDictionary::CheckConstraintsOf(const QString& createSql, const QString& table) {
    TNameValueList checks;
    const QString& s = createSql;
    const qsizetype n = s.size();
    QString lastWord;
    QString constraintName;
    int unnamed = 0;
    // Skips a quoted text or name that begins at `i`; returns the position after it.
    const auto skipQuoted = [&](qsizetype i) {
        const QChar close = s.at(i) == QLatin1Char('[') ? QLatin1Char(']') : s.at(i);
        for (++i; i < n; ++i)
            if (s.at(i) == close) {
                if (close != QLatin1Char(']') && i + 1 < n && s.at(i + 1) == close)
                    ++i;
                else
                    return i + 1;
            }
        return n;
    };
    const auto isQuote = [](QChar c) {
        return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
               c == QLatin1Char('[');
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = s.at(i);
        if (isQuote(c)) {
            const qsizetype end = skipQuoted(i);
            if (lastWord.compare(QStringLiteral("constraint"), Qt::CaseInsensitive) == 0)
                constraintName = s.mid(i + 1, end - i - 2);
            lastWord = QStringLiteral("\x01");
            i = end;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            qsizetype end = i;
            while (end < n && (s.at(end).isLetterOrNumber() || s.at(end) == QLatin1Char('_') ||
                               s.at(end) == QLatin1Char('$')))
                ++end;
            const QString word = s.mid(i, end - i);
            if (lastWord.compare(QStringLiteral("constraint"), Qt::CaseInsensitive) == 0)
                constraintName = word;
            lastWord = word;
            i = end;
            if (word.compare(QStringLiteral("check"), Qt::CaseInsensitive) != 0)
                continue;
            // The expression: the balanced parentheses after CHECK.
            qsizetype open = i;
            while (open < n && s.at(open).isSpace())
                ++open;
            if (open >= n || s.at(open) != QLatin1Char('('))
                continue;
            int depth = 0;
            qsizetype j = open;
            while (j < n) {
                const QChar d = s.at(j);
                if (isQuote(d)) {
                    j = skipQuoted(j);
                    continue;
                }
                if (d == QLatin1Char('('))
                    ++depth;
                else if (d == QLatin1Char(')') && --depth == 0)
                    break;
                ++j;
            }
            if (j >= n)
                break;
            const QString name = constraintName.isEmpty() ? QStringLiteral("ck_") + table + QLatin1Char('_') +
                                                                QString::number(++unnamed)
                                                          : constraintName;
            checks.SetValue(name, s.mid(open + 1, j - open - 1).trimmed());
            constraintName.clear();
            lastWord.clear();
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char(','))
            constraintName.clear();
        if (!c.isSpace())
            lastWord = QString(c);
        ++i;
    }
    return checks;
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
