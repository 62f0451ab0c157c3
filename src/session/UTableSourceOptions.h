#pragma once

#include "session/USourceOptions.h"

#include <memory>

class TDBHelper;
class TDBTableStruct;
class TSourceSchemaOptions;
class TSourceTableOptions;

// A table of the source database as the source item. The copy reads "select " + the copied columns +
// " from " + the table, so the reader delivers exactly the copied columns in copy order.
class TTableSourceOptions : public TSourceOptions {
    BW_CLASS(TTableSourceOptions)
public:
    TTableSourceOptions();
    ~TTableSourceOptions() override;

    TSourceSchemaOptions* Schema() const { return FSchema.get(); }
    TSourceTableOptions* Table() const { return FTable.get(); }
    // The source database's dialect helper, made for its type key when first needed.
    TDBHelper& DBHelper();
    TDBTableStruct* DBTableStruct() const;

    // The keys of the item, then "SourceSchema", "ShowViews", then "SourceTable".
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // The item's keys, the schema (name and views) and the table name are equal.
    bool SameAs(const TDataConvertModel& other) const override;
    // Adds "Source Field DB Type:" and the database type of every column.
    QString GetDescription() const override;

    std::unique_ptr<TTableStruct> CreateTableStruct() override;
    // Made by the source conversion factory.
    std::unique_ptr<TDataReader> CreateReader() override;
    // A new reader of the table: item type "Table", the schema and table, the statement
    // `GetSelectSql`; `ItemName` and `ItemLabel` become the table name.
    void PrepareReader() override;
    // The same with "select * from " + the qualified table name.
    void PreparePreviewReader() override;
    // Cleared, given schema and table, read from the database, then cut to the copied columns.
    void FillTableStruct() override;
    // "DB: " + the source database name + ", Table: " + schema + "." + table (the table alone
    // without a schema).
    QString GetSourceText() const override;
    QString GetTableName() const override;
    void SetTableName(const QString& tableName) override;
    QString GetSchemaName() const override;
    void SetSchemaName(const QString& schemaName) override;
    bool HasSource() const override;
    // An empty "SourceTable" is refused.
    void RequireSource() const override;
    bool IsTableSource() const override { return true; }

    // "select " + the copied column names, quoted and joined by the dialect helper, + " from " + the
    // qualified table name.
    virtual QString GetSelectSql();

private:
    void PrepareTableReader(const QString& sql);

    std::unique_ptr<TSourceSchemaOptions> FSchema;
    std::unique_ptr<TSourceTableOptions> FTable;
    std::unique_ptr<TDBHelper> FDBHelper;
    QString FDBHelperType;
};
