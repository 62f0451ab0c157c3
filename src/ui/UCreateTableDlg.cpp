#include "ui/UCreateTableDlg.h"

#include "db/UDBDictionary.h"
#include "db/UTableInfo.h"
#include "platform/UUserPrompt.h"
#include "table/UTableCreator.h"
#include "ui/UTableCreateExecuteForm.h"
#include "ui_UCreateTableDlg.h"
#include "wizard/UHelp.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QStyledItemDelegate>

namespace {
enum TColumnCell { cName = 0, cType = 1, cDefault = 2, cNotNull = 3, cKey = 4, cAutoInc = 5 };
enum TIndexCell { iName = 0, iColumns = 1, iType = 2 };

// A cell edited through a combo box of fixed choices (editable: a type may also be typed).
class TChoiceDelegate : public QStyledItemDelegate {
public:
    TChoiceDelegate(QStringList choices, bool editable, QObject* parent)
        : QStyledItemDelegate(parent), FChoices(std::move(choices)), FEditable(editable) {}
    void SetChoices(QStringList choices) { FChoices = std::move(choices); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* combo = new QComboBox(parent);
        combo->setEditable(FEditable);
        combo->addItems(FChoices);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList FChoices;
    bool FEditable;
};

QTableWidgetItem* CheckItem(bool checked) {
    auto* item = new QTableWidgetItem();
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

bool Checked(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item && item->checkState() == Qt::Checked;
}

QString CellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}
} // namespace

TCreateTableDlg::TCreateTableDlg(QWidget* parent)
    : QDialog(parent), ui(new Ui::TCreateTableDlg), FExecuteForm(std::make_unique<TTableCreateExecuteForm>()) {
    ui->setupUi(this);
    THelp::SetTopic(this, THelp::CreateTable);
    ui->synSql->setReadOnly(true);
    FEditTriggers = int(ui->grdColumns->editTriggers());
    ui->grdColumns->setItemDelegateForColumn(cType, new TChoiceDelegate({}, true, this));
    ui->grdIndexes->setItemDelegateForColumn(iType, new TChoiceDelegate({TTableInfo::Unique, TTableInfo::NonUnique},
                                                                        false, this));
    for (QTableWidget* grid : {ui->grdColumns, ui->grdIndexes}) {
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    // The name column takes the room the others leave.
    ui->grdColumns->horizontalHeader()->setStretchLastSection(false);
    ui->grdColumns->horizontalHeader()->setSectionResizeMode(cName, QHeaderView::Stretch);
    ui->grdColumns->setColumnWidth(cType, 130);
    ui->grdColumns->setColumnWidth(cDefault, 90);
    // The check-box columns are as wide as their titles, so that all six fit the dialog's width.
    for (const int column : {cNotNull, cKey, cAutoInc}) {
        const QString title = ui->grdColumns->horizontalHeaderItem(column)
                                  ? ui->grdColumns->horizontalHeaderItem(column)->text()
                                  : QString();
        ui->grdColumns->setColumnWidth(column, ui->grdColumns->fontMetrics().horizontalAdvance(title) + 16);
    }
    ui->grdIndexes->setColumnWidth(iName, 180);
    ui->grdIndexes->setColumnWidth(iColumns, 260);
    auto* viewMenu = new QMenu(this);
    viewMenu->addAction(ui->pmiViewSQL);
    viewMenu->addAction(ui->pmiViewForm);
    ui->btnChangeView->setMenu(viewMenu);
    ui->btnChangeView->setDefaultAction(nullptr);
    connect(ui->pmiViewSQL, &QAction::triggered, this, &TCreateTableDlg::ViewSql);
    connect(ui->pmiViewForm, &QAction::triggered, this, &TCreateTableDlg::ViewForm);
    connect(ui->btnChangeView, &QToolButton::clicked, this, [this] {
        if (ui->stkView->currentWidget() == ui->pnlSql)
            ViewForm();
        else
            ViewSql();
    });
    connect(ui->OKBtn, &QPushButton::clicked, this, &TCreateTableDlg::Ok);
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] {
        FResult = 0;
        reject();
    });
    connect(ui->btnInsertColumn, &QPushButton::clicked, this, &TCreateTableDlg::InsertColumn);
    connect(ui->btnDeleteColumn, &QPushButton::clicked, this, &TCreateTableDlg::DeleteColumn);
    connect(ui->btnInsertIndex, &QPushButton::clicked, this, &TCreateTableDlg::InsertIndex);
    connect(ui->btnDeleteIndex, &QPushButton::clicked, this, &TCreateTableDlg::DeleteIndex);
    connect(ui->cbbFieldTypeMode, &QComboBox::currentTextChanged, this, &TCreateTableDlg::FieldTypeModeChanged);
    connect(ui->grdColumns, &QTableWidget::cellChanged, this, &TCreateTableDlg::ColumnItemChanged);
    ui->stkView->setCurrentWidget(ui->pnlDesign);
}

TCreateTableDlg::~TCreateTableDlg() = default;

void TCreateTableDlg::SetCreator(TTableCreator* creator) {
    FCreator = creator;
    FExecuteForm->SetCreator(creator);
    if (!creator)
        return;
    static_cast<TChoiceDelegate*>(ui->grdColumns->itemDelegateForColumn(cType))->SetChoices(creator->DataTypes);
    ui->grdColumns->setColumnHidden(cAutoInc, !creator->SupportsAutoIncrement());
    ui->grdColumns->setColumnHidden(cDefault, !creator->SupportsDefault());
    ui->grdColumns->setColumnHidden(cNotNull, !creator->SupportsNotNull());
    ui->pcTable->setTabVisible(ui->pcTable->indexOf(ui->tsIndexes), creator->SupportsIndexes());
    FFilling = true;
    ui->cbbFieldTypeMode->clear();
    ui->cbbFieldTypeMode->addItem(AutoDetect);
    ui->cbbFieldTypeMode->addItems(creator->TypeModes);
    FFilling = false;
}

void TCreateTableDlg::SetDictionary(TDBDictionary* dictionary) {
    FDictionary = dictionary;
    const bool schemas = dictionary && dictionary->HasSchemas();
    ui->lblSchema->setVisible(schemas);
    ui->cbbSchema->setVisible(schemas);
    ui->cbbSchema->clear();
    if (!schemas)
        return;
    ui->cbbSchema->addItems(dictionary->GetSchemas());
    SelectSchema(dictionary->CurrentSchema.isEmpty() ? dictionary->GetDefaultSchema() : dictionary->CurrentSchema);
}

void TCreateTableDlg::SelectSchema(const QString& schema) {
    const int at = ui->cbbSchema->findText(schema);
    if (at >= 0)
        ui->cbbSchema->setCurrentIndex(at);
}

void TCreateTableDlg::SetReadOnly(bool readOnly) {
    FReadOnly = readOnly;
    for (QWidget* w : {static_cast<QWidget*>(ui->btnInsertColumn), static_cast<QWidget*>(ui->btnDeleteColumn),
                       static_cast<QWidget*>(ui->btnInsertIndex), static_cast<QWidget*>(ui->btnDeleteIndex)})
        w->setVisible(!readOnly);
    // A structure that is only shown says so: its own title, nothing to edit, and Close alone.
    setWindowTitle(readOnly ? QStringLiteral("View Table Struct") : QStringLiteral("Create Table"));
    ui->OKBtn->setText(readOnly ? QStringLiteral("Close") : QStringLiteral("OK"));
    ui->CancelBtn->setVisible(!readOnly);
    ui->edtTableName->setReadOnly(readOnly);
    ui->cbbSchema->setEnabled(!readOnly);
    ui->cbbFieldTypeMode->setEnabled(!readOnly);
    for (QTableWidget* grid : {ui->grdColumns, ui->grdIndexes})
        grid->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                       : QAbstractItemView::EditTriggers(FEditTriggers));
}

void TCreateTableDlg::ShowDesign(const TTableDesign& design) {
    FFilling = true;
    if (!design.Schema.isEmpty())
        SelectSchema(design.Schema);
    ui->edtTableName->setText(design.TableName);
    ui->grdColumns->setRowCount(0);
    ui->grdColumns->setRowCount(int(design.Columns.size()));
    FInitialTypes.clear();
    for (int r = 0; r < design.Columns.size(); ++r) {
        SetColumnRow(r, design.Columns.at(r));
        FInitialTypes.insert(design.Columns.at(r).Name, design.Columns.at(r).DataType);
    }
    ui->grdIndexes->setRowCount(0);
    ui->grdIndexes->setRowCount(int(design.Indexes.size()));
    for (int r = 0; r < design.Indexes.size(); ++r)
        SetIndexRow(r, design.Indexes.at(r));
    ui->cbbFieldTypeMode->setCurrentText(AutoDetect);
    FFilling = false;
    ViewForm();
    FResult = 0;
}

void TCreateTableDlg::SetColumnRow(int row, const TColumnDesign& column) {
    const bool filling = FFilling;
    FFilling = true;
    auto* name = new QTableWidgetItem(column.Name);
    // What the grid does not show rides on the name's cell, so that the table keeps it.
    name->setData(Qt::UserRole, column.KeyOrdinal);
    name->setData(Qt::UserRole + 1, column.IdentitySeed);
    name->setData(Qt::UserRole + 2, column.ExpressionDefault);
    ui->grdColumns->setItem(row, cName, name);
    ui->grdColumns->setItem(row, cType, new QTableWidgetItem(column.DataType));
    ui->grdColumns->setItem(row, cDefault, new QTableWidgetItem(column.DefaultValue));
    ui->grdColumns->setItem(row, cNotNull, CheckItem(column.NotNull));
    ui->grdColumns->setItem(row, cKey, CheckItem(column.PrimaryKey));
    ui->grdColumns->setItem(row, cAutoInc, CheckItem(column.AutoIncrement));
    if (FReadOnly)
        for (int c = 0; c < ui->grdColumns->columnCount(); ++c)
            ui->grdColumns->item(row, c)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    FFilling = filling;
}

void TCreateTableDlg::SetIndexRow(int row, const TIndexDesign& index) {
    ui->grdIndexes->setItem(row, iName, new QTableWidgetItem(index.Name));
    ui->grdIndexes->setItem(row, iColumns, new QTableWidgetItem(index.Columns));
    ui->grdIndexes->setItem(row, iType, new QTableWidgetItem(index.Unique ? TTableInfo::Unique : TTableInfo::NonUnique));
}

void TCreateTableDlg::FillFromTableInfo(const TTableInfo& info) {
    FConstraints.Clear();
    FConstraints.CopyConstraintsFrom(info);
    TTableDesign design;
    if (FCreator)
        design.FillFromTableInfo(info, *FCreator);
    ShowDesign(design);
}

void TCreateTableDlg::FillFromFields(const TNameValueList& fields, const QString& tableName,
                                     const QStringList& notNullFields) {
    FConstraints.Clear();
    TTableDesign design;
    if (FCreator)
        design.FillFromFields(fields, *FCreator, notNullFields);
    design.TableName = tableName;
    ShowDesign(design);
}

int TCreateTableDlg::ShowForTableInfo(const TTableInfo& info) {
    FillFromTableInfo(info);
    exec();
    return FResult;
}

int TCreateTableDlg::ShowForFields(const TNameValueList& fields, const QString& tableName,
                                   const QStringList& notNullFields) {
    FillFromFields(fields, tableName, notNullFields);
    exec();
    return FResult;
}

QString TCreateTableDlg::TableNameText() const { return ui->edtTableName->text(); }

TTableDesign TCreateTableDlg::Design() const {
    TTableDesign design;
    design.Schema = ui->cbbSchema->isHidden() ? QString() : ui->cbbSchema->currentText();
    design.TableName = ui->edtTableName->text();
    for (int r = 0; r < ui->grdColumns->rowCount(); ++r) {
        TColumnDesign column;
        column.Name = CellText(ui->grdColumns, r, cName);
        column.DataType = CellText(ui->grdColumns, r, cType);
        column.DefaultValue = CellText(ui->grdColumns, r, cDefault);
        column.NotNull = Checked(ui->grdColumns, r, cNotNull);
        column.PrimaryKey = Checked(ui->grdColumns, r, cKey);
        column.AutoIncrement = Checked(ui->grdColumns, r, cAutoInc);
        if (const QTableWidgetItem* name = ui->grdColumns->item(r, cName)) {
            column.KeyOrdinal = name->data(Qt::UserRole).toInt();
            column.IdentitySeed = name->data(Qt::UserRole + 1).toString();
            column.ExpressionDefault = name->data(Qt::UserRole + 2).toString();
        }
        design.Columns << column;
    }
    for (int r = 0; r < ui->grdIndexes->rowCount(); ++r) {
        TIndexDesign index;
        index.Name = CellText(ui->grdIndexes, r, iName);
        index.Columns = CellText(ui->grdIndexes, r, iColumns);
        index.Unique = CellText(ui->grdIndexes, r, iType) == TTableInfo::Unique;
        design.Indexes << index;
    }
    return design;
}

void TCreateTableDlg::FieldTypeModeChanged(const QString& mode) {
    if (FFilling)
        return;
    FFilling = true;
    for (int r = 0; r < ui->grdColumns->rowCount(); ++r) {
        QTableWidgetItem* type = ui->grdColumns->item(r, cType);
        if (!type)
            continue;
        if (mode != AutoDetect)
            type->setText(mode);
        else
            type->setText(FInitialTypes.value(CellText(ui->grdColumns, r, cName), type->text()));
    }
    FFilling = false;
}

void TCreateTableDlg::ColumnItemChanged(int row, int column) {
    if (FFilling || column != cNotNull || Checked(ui->grdColumns, row, cNotNull))
        return;
    // A column that allows nulls can be neither key nor identity.
    FFilling = true;
    ui->grdColumns->item(row, cKey)->setCheckState(Qt::Unchecked);
    ui->grdColumns->item(row, cAutoInc)->setCheckState(Qt::Unchecked);
    FFilling = false;
}

void TCreateTableDlg::InsertColumn() {
    int at = ui->grdColumns->currentRow();
    at = ui->grdColumns->rowCount() == 0 ? 0 : (at < 0 || at >= ui->grdColumns->rowCount() ? ui->grdColumns->rowCount() : at + 1);
    ui->grdColumns->insertRow(at);
    TColumnDesign column;
    if (FCreator)
        column.DataType = FCreator->DefaultType;
    SetColumnRow(at, column);
    ui->grdColumns->setCurrentCell(at, cName);
}

void TCreateTableDlg::DeleteColumn() {
    const int row = ui->grdColumns->currentRow();
    if (row < 0 || ui->grdColumns->selectedItems().isEmpty()) {
        TUserPrompt::ShowMessage(QStringLiteral("Please select the COLUMN you want to delete."));
        return;
    }
    ui->grdColumns->removeRow(row);
}

void TCreateTableDlg::InsertIndex() {
    int at = ui->grdIndexes->currentRow();
    at = ui->grdIndexes->rowCount() == 0 ? 0 : (at < 0 || at >= ui->grdIndexes->rowCount() ? ui->grdIndexes->rowCount() : at + 1);
    ui->grdIndexes->insertRow(at);
    SetIndexRow(at, TIndexDesign());
    ui->grdIndexes->setCurrentCell(at, iName);
}

void TCreateTableDlg::DeleteIndex() {
    const int row = ui->grdIndexes->currentRow();
    if (row < 0 || ui->grdIndexes->selectedItems().isEmpty()) {
        TUserPrompt::ShowMessage(QStringLiteral("Please select the INDEX you want to delete."));
        return;
    }
    ui->grdIndexes->removeRow(row);
}

void TCreateTableDlg::ViewSql() {
    if (!FCreator)
        return;
    TTableInfo info;
    Design().ToTableInfo(info);
    info.CopyConstraintsFrom(FConstraints);
    BuildWithMarks(info);
    ui->synSql->setText(FCreator->GetSql());
    FCreator->SetTableInfo(nullptr);
    // The button names the view it switches to.
    ui->btnChangeView->setText(QStringLiteral("View Form"));
    ui->stkView->setCurrentWidget(ui->pnlSql);
}

void TCreateTableDlg::BuildWithMarks(TTableInfo& info) {
    FCreator->BuildSql(info);
}

void TCreateTableDlg::ViewForm() {
    ui->btnChangeView->setText(QStringLiteral("View SQL"));
    ui->stkView->setCurrentWidget(ui->pnlDesign);
}

void TCreateTableDlg::ShowProblem(const TDesignProblem& problem) {
    TUserPrompt::ShowMessage(problem.Message);
    ViewForm();
    if (problem.Row < 0) {
        ui->edtTableName->setFocus();
        return;
    }
    QTableWidget* grid = problem.OnIndexes ? ui->grdIndexes : ui->grdColumns;
    ui->pcTable->setCurrentWidget(problem.OnIndexes ? ui->tsIndexes : ui->tsColumns);
    grid->setCurrentCell(problem.Row, problem.Column);
    grid->setFocus();
}

void TCreateTableDlg::Ok() {
    if (FReadOnly) {
        accept();
        return;
    }
    FResult = 0;
    if (!FCreator)
        return;
    const TTableDesign design = Design();
    const TDesignProblem problem = design.Check(*FCreator);
    if (!problem.IsEmpty()) {
        ShowProblem(problem);
        return;
    }
    TTableInfo info;
    design.ToTableInfo(info);
    info.CopyConstraintsFrom(FConstraints);
    BuildWithMarks(info);
    FExecuteForm->SetSql(FCreator->GetSql());
    FExecuteForm->exec();
    FCreator->SetTableInfo(nullptr);
    const QString name = info.TableName;
    if (FExecuteForm->Outcome() == QStringLiteral("created")) {
        TUserPrompt::ShowMessage(QStringLiteral("Table ") + name + QStringLiteral(" created."));
        FResult = 1;
        accept();
    } else if (FExecuteForm->Outcome() == QStringLiteral("failed")) {
        TUserPrompt::ShowMessage(QStringLiteral("Table ") + name + QStringLiteral(" create failed."));
    }
}
