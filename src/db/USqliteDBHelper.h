#pragma once

#include "db/UDBHelper.h"

// SQLite's dialect: double-quoted names, LIMIT for the first rows, INSERT ... ON CONFLICT for upserts,
// plain parameters (SQLite converts values by the column's affinity).
class TSqliteDBHelper : public TDBHelper {
    BW_CLASS(TSqliteDBHelper)
public:
    // "\"" + name + "\"" with every "\"" inside doubled; a name that is already wholly double-quoted
    // stays unchanged.
    QString QuoteName(const QString& name) const override;
    QString QuoteExactName(const QString& name) const override;
    // 'text' with quotes doubled. Characters beyond the basic plane are written as char(code point)
    // joined to the quoted parts with ||: the SQLite ODBC driver (0.9998) mangles them in statement
    // text ("unrecognized token: \"'name äö=\"" for a literal holding U+1F600), though it takes them
    // in parameters.
    QString GetStringLiteral(const QString& text) const override;
    // SQLite writes fastest in large transactions.
    int GetCommitInterval() const override { return 5000; }
    // insert into T (columns) values (values) CR LF TAB on conflict (key) do update set c=excluded.c,...
    // for every field but the key ("do nothing" when the key is the only field). The key needs a
    // primary key or unique index in the table.
    QString GetUpsertSql(const QString& schema, const QString& table, const QString& keyField,
                         const QStringList& fieldNames, const QStringList& values) const override;
    bool NeedStringToDateFunction() const override { return false; }
    QString GetTestSql() const override { return QStringLiteral("select 1"); }
    // "select * from (" + sql + ") limit " + count; trailing semicolons of `sql` are dropped.
    QString LimitRows(const QString& sql, int count) const override;
    QString GetClobTypeText() const override { return QStringLiteral("TEXT"); }
    QString GetNClobTypeText() const override { return QStringLiteral("TEXT"); }
};
