#pragma once

#include "core/UObjects.h"
#include "db/UNameValueList.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDBHelper;
class TTableInfo;

// One foreign key between two tables of a schema: `Child` holds the key and refers to `Parent`.
struct TForeignKeyLink {
    QString Child;
    QString Parent;

    bool operator==(const TForeignKeyLink& other) const = default;
};
class TUniConnection;
class TUniMetaData;
class TUniQuery;

// The catalogue of one database: its databases, schemas, tables, views, the columns of a table with
// their type texts, and the full description of a table (`TTableInfo`) that table creation and
// column mapping work from. One object per database, made by `TDBObjectFactory::NewDictionary` for
// the database's connection (not owned); it keeps the dialect helper of the connection's provider.
//
// This class gives the generic answers through the access layer's metadata sets; `TUniDBDictionary`
// adds the object lists, and each database type derives its own catalogue (`TMsSqlDBDictionary`,
// `TSqliteDBDictionary`). Lists and descriptions are returned to the caller, who owns them.
class TDBDictionary : public TObject {
    BW_CLASS(TDBDictionary)
public:
    TDBDictionary();
    ~TDBDictionary() override;

    // The schema last chosen for this database in the object tree; read by the pages and dialogs that
    // preselect a schema, never by the catalogue itself.
    QString CurrentSchema;

    // Fills the column lists of `info` (names, type texts, not-null flags, defaults) from the metadata
    // kind "Columns". No primary-key or identity marks are made.
    virtual void ReadColumns(const QString& schema, const QString& table, TTableInfo& info);
    // Fills the index lists of `info` from the metadata kinds "Indexes" and "IndexColumns"; a primary
    // key is listed as a unique index.
    virtual void ReadIndexes(const QString& schema, const QString& table, TTableInfo& info);
    // Further details of a table; nothing in the generic catalogue.
    virtual void ReadMoreInfo(const QString& schema, const QString& table, TTableInfo& info);
    // Adds to `info` (a description of the same table from `GetTableInfo`) what a faithful copy of its
    // indexes and constraints needs: descending and included index columns, the clustered index, which
    // unique indexes are constraints, the primary key's name and kind, CHECK constraints, foreign keys
    // and the default expressions as the database holds them; sets `HasConstraints`. Nothing in the
    // generic catalogue.
    virtual void ReadConstraints(const QString& schema, const QString& table, TTableInfo& info);
    // A schema or table name as the metadata restrictions expect it; unchanged in the generic catalogue.
    virtual QString NormalizeName(const QString& name) const;
    // The connection's name as logons show it (user@server:port:database); the database name here.
    virtual QString GetConnectionName() const;
    // The schemas of the database; none in the generic catalogue.
    virtual QStringList GetSchemas();
    virtual QString GetDefaultSchema() const;
    // Whether `schema` exists in the database (letter case ignored); true for an empty name and for
    // databases without schemas. From `GetSchemas` in the generic catalogue.
    virtual bool SchemaExists(const QString& schema);
    // The schema that a name without schema resolves to for the connection's login; an empty schema
    // in a question to the catalogue means this one. Empty for databases without schemas.
    virtual QString LoginSchema();
    // `GetObjectNames` of "TABLE" and of "VIEW".
    virtual QStringList GetTables(const QString& schema);
    virtual QStringList GetViews(const QString& schema);
    // Column name = type text, in column order; from `ReadColumns` in the generic catalogue.
    virtual TNameValueList GetFieldTypes(const QString& schema, const QString& table);
    // The full description of a table; `GetGenericTableInfo` in the generic catalogue.
    virtual std::unique_ptr<TTableInfo> GetTableInfo(const QString& schema, const QString& table);
    // The column of every unique index that has exactly one column, from `ReadIndexes`.
    virtual QStringList GetUniqueKeyFields(const QString& schema, const QString& table);
    // "drop table " + the qualified name.
    virtual QString GetDropTableSql(const QString& schema, const QString& table) const;
    // The names of the objects of type `objectType` ("TABLE", "VIEW") in `schema`; none in the generic
    // catalogue.
    virtual QStringList GetObjectNames(const QString& schema, const QString& objectType);
    // The foreign keys between the tables of `schema`, each pair of tables once, ordered by child and
    // then parent (names as the catalogue holds them); a table that refers to itself is listed too.
    // Tables that must be emptied or loaded in an order learn it from here. None in the generic
    // catalogue; errors of the statement propagate.
    virtual QList<TForeignKeyLink> GetForeignKeyLinks(const QString& schema);

    // Keeps the connection and makes the dialect helper of its provider name.
    void SetConnection(TUniConnection* connection);
    TUniConnection* Connection() const { return FConnection; }
    TDBHelper* Helper() const { return FHelper.get(); }
    // The connection's provider name ("SQL Server", "SQLite").
    QString GetProviderName() const;
    // False for databases without schemas (provider names "access", "sqlite", "dbf" in any case):
    // callers then hide their schema choice.
    bool HasSchemas() const { return ProviderHasSchemas(GetProviderName()); }
    static bool ProviderHasSchemas(const QString& providerName);
    // The connection's database (for SQLite, the file).
    QString GetDatabaseName() const;
    // The helper's exact qualified name of a schema and table as the catalogue lists them: [dbo].[Orders];
    // a table named "[x]" is written [[x]]], not [x].
    QString GetQualifiedName(const QString& schema, const QString& table) const;
    // "select * from " + the qualified name.
    QString GetSelectAllSql(const QString& schema, const QString& table) const;
    // "select count(1) from " + the qualified name.
    QString GetCountSql(const QString& schema, const QString& table) const;
    // The column names of the table in result order, read from an empty result. Never raises: a table
    // that cannot be read gives the names found so far (none).
    QStringList GetFieldNames(const QString& schema, const QString& table);
    // Whether the access layer's own record count may be used for `sql`.
    bool CanUseRecordCount(const QString& sql) const;
    // A new query on the connection, owned by the caller.
    std::unique_ptr<TUniQuery> NewQuery() const;
    // The server's version year from "select @@version" (2000 for SQL Server 2000); 0 when the text
    // holds none (see `ServerVersionYear`). Errors of the statement propagate.
    int GetServerVersion();
    // The databases of the server. A database without a server-side list (SQLite) gives its own name.
    QStringList GetDatabases();

    // The generic description: a new `TTableInfo` with the names set, filled by `ReadColumns`,
    // `ReadIndexes` and `ReadMoreInfo`. SQL Server 2000 servers are described this way.
    std::unique_ptr<TTableInfo> GetGenericTableInfo(const QString& schema, const QString& table);

    // The type text of a column from its catalogue values: `dataType` lower-cased; for decimal and
    // numeric types "(" + precision + "," + scale + ")"; for the variable-length types of
    // `variableTypes` "(" + length + ")" with the length -1 written "MAX"; for char and nchar
    // "(" + length + ")"; any other type alone. `containsDecimal` tests whether the type contains
    // "decimal" or "numeric" rather than whether it is one of them.
    static QString TypeText(const QString& dataType, const QString& precision, const QString& scale,
                            const QString& length, const QStringList& variableTypes, bool containsDecimal);
    // The variable-length types of SQL Server's catalogue and of the generic metadata.
    static const QStringList& MsSqlVariableTypes();
    static const QStringList& GenericVariableTypes();
    // The number between the first "Microsoft SQL Server" and the next "-" of a version text, trimmed;
    // 0 when the text holds no such number ("Microsoft SQL Server 2000 - 8.00.2039" gives 2000,
    // "Microsoft SQL Server 2019 (RTM) - 15.0.2000.5" gives 0).
    static int ServerVersionYear(const QString& versionText);

protected:
    // Raises when no connection is set, naming the operation.
    void RequireConnection(const char* operation) const;

private:
    // Opens the metadata set `kind` of the connection, restricted to the schema and table.
    void OpenMetaData(TUniMetaData& meta, const QString& kind, const QString& schema, const QString& table);

    TUniConnection* FConnection = nullptr; // not owned
    std::unique_ptr<TDBHelper> FHelper;
};
