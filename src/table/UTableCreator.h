#pragma once

#include "core/UObjects.h"
#include "db/UFieldInfo.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class TDBHelper;
class TSqlExecutor;
class TTableInfo;
struct TForeignKeyInfo;

// Turns a table description (`TTableInfo`) into one CREATE TABLE statement and its CREATE INDEX
// statements, cleans and checks table, column and index names, and runs the statements through an
// SQL executor. This class holds the generic algorithm; each database type derives its creator
// (`TMsSqlTableCreator`, `TSqliteTableCreator`), made by type key through the class registry (role
// "TableCreator"). The owner gives it an executor and then a description.
//
// Names of constraints and indexes are written as they are when they are plain identifiers (letters,
// digits, "_", "@", "#", "$", not beginning with a digit or "$") and quoted by the dialect otherwise,
// so that no name taken from a source database can change the statement. Default texts are written
// between single quotes with their own quotes doubled, except defaults the description marks as
// expressions (`TTableInfo::ExpressionDefaults`) that are made only of harmless pieces
// (`UDefaultValueText::IsSafeExpression`): those are written as they are.
class TTableCreator : public TObject {
    BW_CLASS(TTableCreator)
public:
    ~TTableCreator() override;

    // The "TableCreator" class of a type key or provider name (`TMsSqlTableCreator` for "MsSql" or
    // "SQL Server"), without executor or description. Raises for a type with no creator.
    static std::unique_ptr<TTableCreator> ForDBType(const QString& dbType);

    // Statements of the last `BuildSql`. `IndexSqls` also holds the unique constraints added after the
    // rows; `ForeignKeySqls` the foreign keys of a description with its constraints, for a database that
    // adds them to a table afterwards (`AddsConstraintsLater`), to be run once every table of a session
    // holds its rows.
    QString CreateSql;
    QStringList IndexSqls;
    QStringList ForeignKeySqls;
    // Texts deleted from names.
    QStringList RemovedChars;
    // Texts deleted from names and refused by the name checks.
    QStringList StrippedChars;
    // Texts replaced by "_" in names (in list order) and refused by the name checks.
    QStringList SeparatorChars;
    // Texts replaced by "_" in names.
    QStringList WideChars;
    // The unique column names of the last statement.
    QStringList ColumnNames;
    // What the person reading the session's log should know about the statements built: a type
    // written wider than the description's. Collected by `BuildSql`, taken by `TakeNotes`.
    QStringList TakeNotes() { return std::exchange(FNotes, {}); }
    // The type of a column without a type.
    QString DefaultType;
    // The type texts and whole-table type choices the create-table dialog offers.
    QStringList DataTypes;
    QStringList TypeModes;
    // Types that may not be primary-key columns.
    QStringList NoKeyTypes;

    TTableInfo* TableInfo() const { return FTableInfo; }
    const TFieldInfo& FieldInfo() const { return FFieldInfo; }
    TSqlExecutor* Executor() const { return FExecutor; }
    TDBHelper* Helper() const { return FHelper.get(); }

    virtual void BeforeCreate();
    virtual void AfterCreate();
    // The dialect helper of the database type.
    virtual std::unique_ptr<TDBHelper> CreateHelper() = 0;
    // The helper's qualified name of the description's schema and table.
    virtual QString GetTableName() const;
    // The type text written for a column of type `type` (the current column is `FieldInfo`).
    virtual QString GetColumnType(const QString& type) const;
    // The type written for a type text whose length, precision or scale is missing, such as
    // numeric(,) or varchar(): `baseType` (the text before the parenthesis, lower-cased) with the
    // widest size of its family. The type name alone by default.
    virtual QString WidestType(const QString& baseType) const;
    // `type` as it can be written: unchanged when its parentheses hold every number they need, else
    // `WidestType` of its name, logged with the column's name.
    QString UsableType(const QString& type, const QString& column) const;
    // The default clause of the current column: its quoted constant, or its expression when
    // `FieldInfo().DefaultIsExpression`.
    virtual QString GetDefaultClause() const = 0;
    // The identity clause of the current column.
    virtual QString GetIdentityClause() const = 0;
    // Text after the closing parenthesis of the CREATE TABLE statement; empty by default.
    virtual QString GetTableOptions() const;
    // The name an index of the description is created under, before it is made unique: `indexName` by
    // default.
    virtual QString IndexBaseName(const QString& indexName) const { return indexName; }
    // Whether index names need only be unique per table (else they are made unique by adding the
    // table name).
    virtual bool IndexNamesPerTable() const;
    virtual void FillDataTypes() = 0;
    virtual void FillNoKeyTypes() = 0;
    virtual void SetExecutor(TSqlExecutor* executor);
    virtual int GetMaxTableNameLength() const;
    // The limit of column and index names.
    virtual int GetMaxFieldNameLength() const;
    // The last step of name cleaning; the name unchanged by default.
    virtual QString AdjustName(const QString& name) const;
    // What the create-table dialog offers.
    virtual bool SupportsAutoIncrement() const;
    virtual bool SupportsDefault() const;
    virtual bool SupportsNotNull() const;
    virtual bool SupportsIndexes() const;
    // What the statements of a description with its constraints can say: clustered indexes (and
    // nonclustered primary keys), included index columns, filtered indexes; whether constraints can be
    // added to an existing table (else foreign keys go into the CREATE TABLE and unique constraints
    // become unique indexes). All false by default.
    virtual bool SupportsClusteredIndexes() const { return false; }
    virtual bool SupportsIncludedColumns() const { return false; }
    virtual bool SupportsFilteredIndexes() const { return false; }
    virtual bool AddsConstraintsLater() const { return false; }

    void SetTableInfo(TTableInfo* info) { FTableInfo = info; }

    // Trimmed; `RemovedChars` and `StrippedChars` deleted; `SeparatorChars` and `WideChars` made "_";
    // cut to the name limit; `AdjustName`. Column names lose a repeated table prefix first:
    // items.item.id becomes item_id, order-line.line_no becomes order_line_no.
    QString CleanTableName(const QString& name) const;
    QString CleanFieldName(const QString& name) const;
    // Empty when the name is acceptable, else the message the create-table dialog shows.
    QString CheckTableName(const QString& name) const;
    QString CheckFieldName(const QString& name) const;
    QString CheckIndexName(const QString& name) const;

    // Builds `CreateSql` and `IndexSqls` from `info`, which becomes the creator's description. A column
    // is not null when `info` marks it so or it is a primary-key column (whose flag is then set in
    // `info`); the primary key lists its columns in the order of `info.PrimaryKeys`.
    void BuildSql(TTableInfo& info);
    // `CreateSql` and the index statements, each ended by ";" and a line break, so that the text runs
    // statement by statement as a script on every database.
    QString GetSql() const;
    // Runs `CreateSql` and, when it succeeded, the index statements in order; the result is the
    // outcome of the CREATE TABLE. A failing statement raises the executor's error and stops the rest.
    bool Execute();
    void BuildAndExecute(TTableInfo& info);
    // Builds and runs only the CREATE TABLE; the index statements stay in `IndexSqls`.
    bool BuildAndCreateTable(TTableInfo& info);
    void CreateIndexes();
    bool ExecuteSql(const QString& sql);

    // `name` as written for a constraint or index: as it is when it is a plain identifier, else quoted
    // by the dialect.
    QString ObjectName(const QString& name) const;

protected:
    TTableCreator();
    // The construction steps that need the derived class: lists, helper, type choices, the configured
    // default type. Called once by the derived constructor.
    void Initialize();

    // The column being written by `BuildSql`.
    TFieldInfo FFieldInfo;

private:
    QString CleanName(const QString& name, int limit, bool dottedNames) const;
    QString CheckName(const QString& name, const QString& kind, int limit) const;
    bool RunSql(const QString& sql);
    QString IndexName(const QString& indexName, QSet<QString>& used) const;
    // The name in `ColumnNames` of the description's column `column` (`sourceNames` are the
    // description's names in `ColumnNames` order): the exact name first, else one that differs only in
    // letter case; `column` itself when the description has no such column.
    QString WrittenColumnName(const QString& column, const QStringList& sourceNames) const;
    // "constraint name foreign key (...) references table (...)" with the actions both databases know;
    // empty for a key whose column lists do not pair up.
    QString ForeignKeyClause(const TForeignKeyInfo& key, const QStringList& sourceNames) const;

    mutable QStringList FNotes;
    TTableInfo* FTableInfo = nullptr;  // not owned
    TSqlExecutor* FExecutor = nullptr; // not owned
    std::unique_ptr<TDBHelper> FHelper;
};
