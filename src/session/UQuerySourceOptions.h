#pragma once

#include "session/USourceOptions.h"

#include <memory>

class TDBTableStruct;
class TSourceQueryOptions;

// The result of a query on the source database as the source item ("Data"). The reader runs the query
// as written; when the copy takes other columns than all of them in source order, a column wrapper
// delivers the copied columns in copy order.
class TQuerySourceOptions : public TSourceOptions {
    BW_CLASS(TQuerySourceOptions)
public:
    TQuerySourceOptions();
    ~TQuerySourceOptions() override;

    TSourceQueryOptions* Query() const { return FQuery.get(); }
    TDBTableStruct* DBTableStruct() const;

    // The keys of the item, then "Sql".
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // The item's keys and the trimmed statements are equal.
    bool SameAs(const TDataConvertModel& other) const override;

    std::unique_ptr<TTableStruct> CreateTableStruct() override;
    // Made by the source conversion factory.
    std::unique_ptr<TDataReader> CreateReader() override;
    // A new reader: item type "Query", the statement `GetStatement`. Also the preview's.
    void PrepareReader() override;
    // The result columns of the statement, cut to the copied columns.
    void FillTableStruct() override;
    // `Reader` when the copied columns are all columns in source order; otherwise the positions are
    // recomputed from `SelectedColumnNames` and the column wrapper delivers them from `Reader`.
    TDataReader* GetReader() override;
    // The copied names: `SelectedColumnNames` when the user named columns, else by position.
    QStringList GetSelectedColumnNames() const override;
    // `Sql`; from 85 characters on, its first 80 followed by " ...".
    QString GetSourceText() const override;
    QString GetTableName() const override { return {}; }
    void SetTableName(const QString&) override {}
    QString GetSchemaName() const override { return {}; }
    void SetSchemaName(const QString&) override {}
    bool HasSource() const override;
    // "Sql" that holds no statement (empty, or blanks and comments only) is refused.
    void RequireSource() const override;
    bool IsTableSource() const override { return false; }

    // The statement sent for `Sql`: its statements as the source database's scripts are split
    // (`TSqlScriptSplitter`), without the blanks and comments around them and without the final
    // ";", since a driver that takes one statement at a time may refuse what follows a ";" (the SQLite
    // driver: "only one SQL statement allowed"). Several statements stay joined by line breaks.
    QString GetStatement() const;
    // Whether the copied columns are all columns in source order: by the trimmed names when they can
    // be compared and are given, else by the number of positions.
    bool CopiesAllColumnsInOrder() const;

private:
    std::unique_ptr<TSourceQueryOptions> FQuery;
};
