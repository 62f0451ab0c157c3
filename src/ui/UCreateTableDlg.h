#pragma once

#include "db/UNameValueList.h"
#include "db/UTableInfo.h"
#include "table/UTableDesign.h"

#include <QDialog>
#include <QHash>
#include <memory>

namespace Ui {
class TCreateTableDlg;
}

class TDBDictionary;
class TTableCreateExecuteForm;
class TTableCreator;
class TTableInfo;

// The create-table dialog: the person designs a table (columns, types, defaults, Not Null, primary
// key, auto increment, indexes), looks at its SQL and creates it; or, read-only, looks at a table's
// structure. Its result is 1 when a table was created, else 0. The rules of the design (names,
// checks, the description) are `TTableDesign`'s; the statements are the table creator's.
class TCreateTableDlg : public QDialog {
    Q_OBJECT
public:
    static inline const QString AutoDetect = QStringLiteral("Auto Detect");

    explicit TCreateTableDlg(QWidget* parent = nullptr);
    ~TCreateTableDlg() override;

    // The type choices and the visible columns follow the creator (not owned); the execute form gets it.
    void SetCreator(TTableCreator* creator);
    // The schema list: visible only for catalogues with schemas; the current schema (or the default)
    // is selected.
    void SetDictionary(TDBDictionary* dictionary);
    // Read-only: no insert and delete buttons, OK only closes.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return FReadOnly; }

    // Fills the dialog from `info`, shows it modally and returns the result.
    int ShowForTableInfo(const TTableInfo& info);
    // Fills the dialog from `fields` (name = type) under the table name `tableName`, shows it modally
    // and returns the result.
    // `notNullFields`: the columns shown with Not Null checked.
    int ShowForFields(const TNameValueList& fields, const QString& tableName,
                      const QStringList& notNullFields = {});
    // Filling without showing (the two operations above show after it).
    void FillFromTableInfo(const TTableInfo& info);
    void FillFromFields(const TNameValueList& fields, const QString& tableName,
                        const QStringList& notNullFields = {});

    // The design as the grids show it now.
    TTableDesign Design() const;
    QString TableNameText() const;
    int Result() const { return FResult; }
    TTableCreateExecuteForm* ExecuteForm() const { return FExecuteForm.get(); }

    // The buttons' operations.
    void Ok();
    void InsertColumn();
    void DeleteColumn();
    void InsertIndex();
    void DeleteIndex();
    void ViewSql();
    void ViewForm();

private:
    void ShowDesign(const TTableDesign& design);
    void SetColumnRow(int row, const TColumnDesign& column);
    void SetIndexRow(int row, const TIndexDesign& index);
    void FieldTypeModeChanged(const QString& mode);
    void ColumnItemChanged(int row, int column);
    void ShowProblem(const struct TDesignProblem& problem);
    void SelectSchema(const QString& schema);
    // The creator's `BuildSql` of `info`, keeping the Not Null marks of the design.
    void BuildWithMarks(TTableInfo& info);

    std::unique_ptr<Ui::TCreateTableDlg> ui;
    std::unique_ptr<TTableCreateExecuteForm> FExecuteForm;
    TTableCreator* FCreator = nullptr;     // not owned
    // The indexes' and constraints' details of the description the dialog opened on, which the grids
    // do not show; the table created keeps them.
    TTableInfo FConstraints;
    TDBDictionary* FDictionary = nullptr;  // not owned
    // The type each column was shown with, by name, for "Auto Detect".
    QHash<QString, QString> FInitialTypes;
    bool FReadOnly = false;
    // How the grids start editing when the dialog is not read-only.
    int FEditTriggers = 0;
    bool FFilling = false;
    int FResult = 0;
};
