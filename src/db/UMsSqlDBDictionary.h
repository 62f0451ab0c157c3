#pragma once

#include "db/UUniDBDictionary.h"

// SQL Server's catalogue: schemas, column types and table descriptions from the catalogue views
// (INFORMATION_SCHEMA and sys). Schema and table names reach the statements as string literals with
// their single quotes doubled, so a name holding a quote reads its own table and nothing else.
class TMsSqlDBDictionary : public TUniDBDictionary {
    BW_CLASS(TMsSqlDBDictionary)
public:
    // Every schema but the fixed database roles (names beginning "db_").
    QStringList GetSchemas() override;
    // "dbo".
    QString GetDefaultSchema() const override;
    // From sys.schemas, which also holds the schemas `GetSchemas` leaves out.
    bool SchemaExists(const QString& schema) override;
    // The login's default schema as the server reports it (`schema_name()`).
    QString LoginSchema() override;
    // Column name = type text (nvarchar(50), decimal(18,2), varchar(MAX), int), in column order.
    TNameValueList GetFieldTypes(const QString& schema, const QString& table) override;
    // Columns with type texts, not-null flags and defaults; primary-key columns; the other indexes with
    // their kinds; identity columns. SQL Server 2000 gets the generic description.
    std::unique_ptr<TTableInfo> GetTableInfo(const QString& schema, const QString& table) override;
    // From sys.indexes, sys.index_columns, sys.check_constraints, sys.foreign_keys and
    // sys.default_constraints.
    void ReadConstraints(const QString& schema, const QString& table, TTableInfo& info) override;
    // From sys.foreign_keys, for keys whose two tables lie in `schema` (the user's default schema when
    // it is empty).
    QList<TForeignKeyLink> GetForeignKeyLinks(const QString& schema) override;

    // The catalogue statements for `schema` and `table` (exposed for tests and logs). Rows come in
    // column order, index columns in their key order: the copy pairs columns by position. An empty
    // schema stands for the login's default schema, as it does in a name without schema.
    QString FieldTypesSql(const QString& schema, const QString& table) const;
    QString TableColumnsSql(const QString& schema, const QString& table) const;
    QString IndexesSql(const QString& schema, const QString& table) const;
    // Identity columns with their seeds and increments.
    QString IdentityColumnsSql(const QString& schema, const QString& table) const;
    // Every column's system type with its precision, scale and length in bytes, from sys.columns.
    QString DeclaredTypesSql(const QString& schema, const QString& table) const;
    QString ForeignKeyLinksSql(const QString& schema) const;

private:
    // Gives the `columns` whose size INFORMATION_SCHEMA left empty (numeric(,)) the size sys.columns
    // declares, logged; a column whose size is not known there either keeps its empty size, which the
    // table creator writes as the widest of its family.
    void CompleteTypes(const QString& schema, const QString& table, TTableInfo& info,
                       const QStringList& columns);
    // `name` as the inside of a string literal.
    QString Literal(const QString& name) const;
    // The condition that `column` names `schema` (the login's default schema when it is empty).
    QString SchemaIs(const QString& column, const QString& schema) const;
};
