#pragma once

#include "core/UFieldDataType.h"
#include "core/UObjects.h"

#include <QString>
#include <QStringList>

class TUniConnection;

// Every piece of SQL text that depends on the database's dialect. Stateless: all operations are pure
// functions of their arguments. One subclass per database type (`TMsSqlDBHelper`, `TSqliteDBHelper`),
// made by type key or provider name through `TDBObjectFactory::NewDBHelper`; the caller owns it.
class TDBHelper : public TObject {
    BW_CLASS(TDBHelper)
public:
    // A name as the dialect quotes it; the default leaves it unchanged. A name that is already wholly
    // quoted is left as it is, so that names a person typed quoted stay as typed.
    virtual QString QuoteName(const QString& name) const;
    // A name exactly as a catalogue lists it, always quoted: its quote characters are doubled even when
    // it looks quoted already (a table named "[x]" is not the table x). The default leaves it unchanged.
    virtual QString QuoteExactName(const QString& name) const;
    // Text for inside a string literal: every "'" doubled.
    virtual QString EscapeQuotes(const QString& text) const;
    // A character string literal of `text` that the database reads back as exactly `text`: "'" +
    // `EscapeQuotes` + "'"; dialects whose plain literals cannot hold every character prefix it.
    virtual QString GetStringLiteral(const QString& text) const;
    // A binary literal of `bytes`: the standard X'0AFF' (upper-case digits); "X''" for no bytes.
    virtual QString GetBinaryLiteral(const QByteArray& bytes) const;
    // Whether the one-by-one writer works in transactions, and after how many rows it commits.
    virtual bool UseTransaction() const;
    virtual int GetCommitInterval() const;
    // How the batch executor sends the rows of a batch: as one parameter set per row of a parameter
    // array, or as multi-row INSERT ... VALUES statements of typed parameters (each shape prepared once)
    // or of exact literals. Each database type takes the road that the copy benchmark measures fastest
    // on it; the base takes parameter arrays.
    enum class TBatchInsertRoad { ParameterArray, PreparedRows, LiteralRows };
    virtual TBatchInsertRoad GetBatchInsertRoad() const;
    // Whether a multi-row statement of literals may take its rows from a table of values: "insert into
    // T (...) select <each column's typed expression over v.cN> from (values (...), ...) as v (c0, ...)",
    // so that a typed expression such as convert(type, ...) is written once a statement instead of once
    // a value. The base: no.
    virtual bool CanInsertFromValuesTable() const { return false; }
    // The most parameters one statement may carry (the base: 999, SQLite's oldest limit).
    virtual int GetMaxStatementParameters() const;
    // The statements that insert a row, or update it when a row with the same key exists, run in this
    // order for every row. `fieldNames` and `values` are parallel (values are formatted SQL values or
    // parameter markers); every name of `keyFields` must be one of `fieldNames` (compared without regard
    // to case), else the statements cannot be built and an `Exception` is raised. The key columns are
    // matched with `KeyEquals`, so that a NULL key finds its row, and the update sets the other columns
    // only: a key is never rewritten (an identity key cannot be, and a key that matched in another
    // letter case or with trailing blanks must keep its own spelling).
    virtual QStringList GetUpsertStatements(const QString& schema, const QString& table,
                                            const QStringList& keyFields, const QStringList& fieldNames,
                                            const QStringList& values) const = 0;
    // `GetUpsertStatements` as one text, the statements separated by ";" CR LF.
    QString GetUpsertSql(const QString& schema, const QString& table, const QStringList& keyFields,
                         const QStringList& fieldNames, const QStringList& values) const;
    // The condition that the row's `column` (a quoted name) holds `value`, where NULL matches NULL:
    // "(" + column + "=" + value + " or (" + column + " is null and " + value + " is null))".
    virtual QString KeyEquals(const QString& column, const QString& value) const;
    // `KeyEquals` of each quoted name of `columns` with the value at the same position, joined by
    // " and ".
    QString KeyCondition(const QStringList& columns, const QStringList& values) const;
    // The parameter placeholder for a value of type `typeText`; for large-object columns the second.
    virtual QString GetTypedParam(const QString& paramName, const QString& typeText) const;
    virtual QString GetTypedLobParam(const QString& paramName, const QString& typeText) const;
    // The spelling of the date, time or date-time text `text` for a column of type `typeText` (field
    // type `fieldType`), in statements and in text parameters alike. The base keeps `text`; a dialect
    // whose server reads some spellings by the session's language gives one that every language and
    // date order read alike.
    virtual QString NeutralDateText(const QString& text, TFieldType fieldType, const QString& typeText) const;
    // Whether a literal of a column of type `typeText` (field type `fieldType`) must stand inside the
    // column's typed expression in a multi-row statement of literals. Where the server's implicit
    // conversion of the literal into the column gives the same value as the typed expression, the
    // literal alone is enough. The base: always.
    virtual bool LiteralNeedsTypedExpression(TFieldType fieldType, const QString& typeText) const;
    // A date-time value whose trimmed lower-case text equals this keyword is written without quotes.
    virtual QString GetDateKeyword() const;
    virtual bool NeedStringToDateFunction() const = 0;
    // The function that turns text into a date for `fieldType`. A helper that says it needs one but
    // gives none raises "Class: " + its class name + " Should implement GetStringToDateFunction".
    virtual QString GetStringToDateFunction(TFieldType fieldType) const;
    // A statement that succeeds on a live connection; empty when the dialect has none.
    virtual QString GetTestSql() const;
    // The first `count` rows of a query.
    virtual QString LimitRows(const QString& sql, int count) const;
    // Quoting entry points for a column of a table and for an object of a schema; the second text is
    // not used by any dialect of this system.
    virtual QString QuoteFieldName(const QString& name, const QString& tableName) const;
    virtual QString QuoteObjectName(const QString& name, const QString& schemaName) const;
    // The dialect's names of large binary, character and Unicode character types.
    virtual QString GetBlobTypeText() const;
    virtual QString GetClobTypeText() const;
    virtual QString GetNClobTypeText() const;
    // Whether a column of type `typeText` holds 4-byte floating-point numbers; false by default.
    virtual bool IsSinglePrecisionType(const QString& typeText) const;
    // Whether the access layer's own record count may be used for `sql` on `connection`.
    virtual bool CanUseRecordCount(TUniConnection* connection, const QString& sql) const;
    // Adjusts a type map when source and destination types are the same; nothing by default.
    virtual void AdjustTypeMap(QStringList& list) const;
    // For a column whose values each carry a database type of their own (`typeName` is the column's
    // type, such as SQL Server's sql_variant): an expression over the column `quotedColumn` that
    // describes the type of its value in each row, for `ValueTypeText`. Empty for every other column,
    // and by default.
    virtual QString GetValueTypeExpression(const QString& quotedColumn, const QString& typeName) const;
    // The type text ("decimal(10,3)") of a value that `GetValueTypeExpression` described as
    // `description`; empty when it names no type the dialect can write. Empty by default.
    virtual QString ValueTypeText(const QString& description) const;
    // A literal of the value whose text is `text` (as a reader gives it) with the database type
    // `valueType` (a `ValueTypeText`), kept as that type where it is written into a column that keeps
    // the type of each value: "convert(decimal(10,3),'12.345')". Empty when the dialect cannot write
    // it (by default).
    virtual QString GetTypedValueLiteral(const QString& valueType, const QString& text) const;
    // Whether a column of type `typeText` keeps the database type of each of its values (sql_variant);
    // false by default.
    virtual bool KeepsValueTypes(const QString& typeText) const;
    // Whether the database keeps its tables in schemas; true by default. A dialect without schemas
    // names every table without one (`QualifiedName`), so that a session made for a database with
    // schemas reaches the same table when its tables are created, written and looked up.
    virtual bool HasSchemas() const;

    // `QuoteName` of the trimmed name, preceded by the quoted trimmed schema and "." when the schema is
    // not empty and the dialect has schemas: [dbo].[Orders].
    QString QualifiedName(const QString& schema, const QString& name) const;
    // `QuoteExactName` of the name as it is (not trimmed), preceded by the quoted schema and "." when the
    // schema is not empty: for names taken from a catalogue.
    QString QualifiedExactName(const QString& schema, const QString& name) const;
    // `QuoteName` of each name, joined by "," without blanks.
    QString QuoteNameList(const QStringList& names) const;

protected:
    // The position of `keyField` in `fieldNames` (without regard to case); raises when it is missing.
    int KeyFieldIndex(const QString& keyField, const QStringList& fieldNames) const;
    // The positions of `keyFields` in `fieldNames`, each once; raises when one is missing or the list
    // is empty.
    QList<int> KeyFieldIndexes(const QStringList& keyFields, const QStringList& fieldNames) const;
};
