#pragma once

#include "core/UObjects.h"
#include "db/UNameValueList.h"

#include <QString>
#include <memory>

class TCreateTableDialogCommand;
class TDBObjectFactory;
class TSqlExecutor;
class TTableCreateHelper;
class TTableCreator;

// What the destination table creator needs of the source options of a one-item session: whether the
// item is a table, its schema and table, its name, and the field data types of its structure. The
// source options implement it.
class TDestTableSource {
public:
    virtual ~TDestTableSource() = default;

    // True for a table source, false for a query source.
    virtual bool IsTableSource() const = 0;
    virtual QString GetSchemaName() const = 0;
    virtual QString GetTableName() const = 0;
    // The item's name, the suggested table name of a query source.
    virtual QString GetItemName() const = 0;
    // Reads the item's structure again (a query source's columns and their field data types).
    virtual void RefillTableStruct() = 0;
    // Column = field data type name of the structure (`TTableStruct::GetFieldTypeList`).
    virtual TNameValueList GetFieldTypeList() const = 0;
    // The columns of the structure that are never NULL (`TTableStruct::NotNullFieldNames`).
    virtual QStringList GetNotNullFieldNames() const { return {}; }
};

// Serves the Create Table button of the wizard's destination page: prepares a table description from
// the source item (the mapped source table, or the mapped fields of a query) and opens the
// create-table dialog on it, where the user can change it before it is created.
class TDestTableCreator : public TObject {
    BW_CLASS(TDestTableCreator)
public:
    TDestTableCreator();
    ~TDestTableCreator() override;

    // The schema the new table goes to; set by the destination page.
    QString DestSchema;
    // Whether the table made from a source table gets the source's indexes and constraints (set by the
    // destination page from the session's choice). Its foreign keys are left to the many-table road,
    // which adds them once every table holds its rows.
    bool CopyIndexesAndConstraints = false;

    // Makes the dialog command (class registry, `TCreateTableDialogCommand::QualifiedName`) and the
    // `TTableCreateHelper`, gives the command the target catalogue and the helper, takes the target's
    // type key and SQL executor, makes the table creator with that executor and gives it to the
    // command. `targetDB` and `sourceDB` default to the run's databases (`UDBGlobalStore`); the source
    // database gives the source type key and the catalogue the description is read from.
    void Create(TDBObjectFactory* targetDB = nullptr, TDBObjectFactory* sourceDB = nullptr);
    // The source item (not owned).
    void SetSourceOptions(TDestTableSource* options) { FSourceOptions = options; }

    // A table source: the source table's description mapped to `DestSchema` under the source table's
    // name, shown by the dialog; a query source: the helper gets `DestSchema` and the item's name as the
    // suggested table name, the source re-reads its structure, the helper maps its field types to the
    // destination type, and the dialog shows the fields. True when the dialog created a table.
    bool Execute();
    // The table name the dialog ended with.
    QString GetCreatedTableName() const;

    QString DestDBType() const { return FDestDBType; }
    TCreateTableDialogCommand* Command() const { return FCommand.get(); }
    TTableCreator* Creator() const { return FCreator.get(); }
    TTableCreateHelper* Helper() const { return FHelper.get(); }

private:
    QString FDestDBType;
    TDestTableSource* FSourceOptions = nullptr; // not owned
    std::unique_ptr<TCreateTableDialogCommand> FCommand;
    TSqlExecutor* FExecutor = nullptr; // not owned
    std::unique_ptr<TTableCreator> FCreator;
    std::unique_ptr<TTableCreateHelper> FHelper;
    TDBObjectFactory* FTargetDB = nullptr; // not owned
    TDBObjectFactory* FSourceDB = nullptr; // not owned
};
