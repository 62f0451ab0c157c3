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
    // Parameter arrays, which the provider runs row by row on one prepared statement inside the
    // batch's transaction: an execution costs little in-process, and multi-row statements (of
    // parameters or of literals) ran 20 to 40 % slower in the copy benchmark, with a higher peak
    // memory.
    TBatchInsertRoad GetBatchInsertRoad() const override { return TBatchInsertRoad::ParameterArray; }
    // SQLITE_MAX_VARIABLE_NUMBER of SQLite 3.32 and later.
    int GetMaxStatementParameters() const override { return 32766; }
    // Two statements: update T set <the columns that are no key> where K (left out when every column
    // is a key column), then insert into T (columns) select values where not exists (select 1 from T
    // where K). They need no unique index on the key, take a key of several columns, and find a row
    // whose key is NULL, none of which INSERT ... ON CONFLICT does (NULLs never conflict).
    QStringList GetUpsertStatements(const QString& schema, const QString& table, const QStringList& keyFields,
                                    const QStringList& fieldNames, const QStringList& values) const override;
    // column + " is " + value: SQLite's IS is the equality in which NULL equals NULL, and it can use
    // an index.
    QString KeyEquals(const QString& column, const QString& value) const override;
    // False: a schema names an attached database in SQLite, never a part of the one database.
    bool HasSchemas() const override { return false; }
    bool NeedStringToDateFunction() const override { return false; }
    QString GetTestSql() const override { return QStringLiteral("select 1"); }
    // "select * from (" + sql + ") limit " + count; trailing semicolons of `sql` are dropped.
    QString LimitRows(const QString& sql, int count) const override;
    QString GetClobTypeText() const override { return QStringLiteral("TEXT"); }
    QString GetNClobTypeText() const override { return QStringLiteral("TEXT"); }
};
