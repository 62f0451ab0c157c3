#pragma once

#include "app/UObjects.h"
#include "table/UFieldInfo.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class TDBHelper;
class TSqlExecutor;
class TTableInfo;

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

    // Statements of the last `BuildSql`.
    QString CreateSql;
    QStringList IndexSqls;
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
    // The type of a column without a type.
    QString DefaultType;
    // The type texts and whole-table type choices the create-table dialog offers.
    QStringList DataTypes;
    QStringList TypeModes;
    // Types that may not be primary-key columns.
    QStringList NoKeyTypes;
    // Whether `BuildSql` keeps the description's not-null flags and only adds those of the keys. The
    // create-table dialog sets it: the Not Null marks a person set there must reach the statement.
    // Off for the unattended roads, which rebuild the flags from the keys alone.
    bool KeepNullFlags = false;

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
    // The default clause of the current column: its quoted constant, or its expression when
    // `FieldInfo().DefaultIsExpression`.
    virtual QString GetDefaultClause() const = 0;
    // The identity clause of the current column.
    virtual QString GetIdentityClause() const = 0;
    // Text after the closing parenthesis of the CREATE TABLE statement; empty by default.
    virtual QString GetTableOptions() const;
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

    // Builds `CreateSql` and `IndexSqls` from `info`, which becomes the creator's description. Its
    // `NullFlags` are rebuilt first: only primary-key columns and the columns of one-column unique
    // indexes are not null (with `KeepNullFlags`, these are added to the flags `info` already has).
    void BuildSql(TTableInfo& info);
    // `CreateSql`, CR LF, and the index statements, one per line.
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

    TTableInfo* FTableInfo = nullptr;  // not owned
    TSqlExecutor* FExecutor = nullptr; // not owned
    std::unique_ptr<TDBHelper> FHelper;
};
