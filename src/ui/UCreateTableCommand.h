#pragma once

#include "db/UNameValueList.h"
#include "table/UCreateTableDialogCommand.h"

#include <memory>

class TCreateTableDlg;

// Owns the create-table dialog and prepares it for the roads that open it: a table description (the
// wizard's destination table made from a source table), the mapped fields of a query, or an empty
// design (a new table from the object tree). Registered as "UCreateTableCommand.TCreateTableCommand".
class TCreateTableCommand : public TCreateTableDialogCommand {
    BW_CLASS(TCreateTableCommand)
public:
    TCreateTableCommand();
    ~TCreateTableCommand() override;

    void SetDictionary(TDBDictionary* dictionary) override;
    void SetHelper(TTableCreateHelper* helper) override { FHelper = helper; }
    void SetCreator(TTableCreator* creator) override;
    int ShowForTableInfo(TTableInfo& info) override;
    // The cleaned suggested name and the helper's mapped fields (or its plain names: an empty name
    // becomes "Field_" + its position, a repeated one gets "_2", "_3" ...; every type the creator's
    // default type).
    int ShowForFields() override;
    QString GetEnteredTableName() const override;

    TCreateTableDlg* Dialog() const { return FDialog.get(); }
    // The fields `ShowForFields` shows (tests).
    TNameValueList FieldsToShow() const;

private:
    std::unique_ptr<TCreateTableDlg> FDialog;
    TTableCreateHelper* FHelper = nullptr; // not owned
    TTableCreator* FCreator = nullptr;     // not owned
    TDBDictionary* FDictionary = nullptr;  // not owned
};
