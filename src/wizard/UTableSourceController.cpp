/*
 * Binds the widgets of a source-table page into a schema part and a table part, joined under one
 * controller for the source item, reading the source database's catalogue. The schema part's list
 * and its show-views check box drive the table part: PartChanged pushes both into the table view,
 * which refills its list with tables and, when asked, views, and then everything is stored and
 * announced. Storing reads the source's columns again only when the schema-and-table key differs
 * from the one last read or no columns are known. Unless the page's set type is one-to-one, the
 * schema and table lists are disabled and the views check box is hidden.
 */
#include "wizard/UTableSourceController.h"

#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "platform/UUserPrompt.h"
#include "session/USessionDatabases.h"
#include "session/USourceSchemaOptions.h"
#include "session/USourceTableOptions.h"
#include "session/UTableSourceOptions.h"
#include "wizard/UDataGridDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// Null when the session's source database is not connected; every caller treats null as empty
// lists.
TDBDictionary* SourceDictionary() {
    TDBObjectFactory* db = USessionDatabases::SourceDB();
    return USessionDatabases::IsConnected(db) ? db->Dictionary() : nullptr;
}

// Searches depth first through nested layouts for the grid that holds `widget` directly. Widget
// items give a null layout, so the recursion stops at them; the result is null when nothing is
// found.
QGridLayout* GridHolding(QLayout* layout, QWidget* widget) {
    if (!layout)
        return nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(layout); grid && grid->indexOf(widget) >= 0)
        return grid;
    for (int i = 0; i < layout->count(); ++i)
        if (QGridLayout* found = GridHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

QString DQuoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}
} // namespace

// Gives `widget` the cell and span of `place` and takes `place` out of the grid. It does nothing
// unless both sit in the same grid found under place's parent.
void MoveIntoPlaceOf(QWidget* widget, QWidget* place) {
    if (!widget || !place || !place->parentWidget())
        return;
    QGridLayout* grid = GridHolding(place->parentWidget()->layout(), place);
    if (!grid || grid->indexOf(widget) < 0)
        return;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // The position is read before the removals, because removing items changes the grid's indexes.
    // For example, place at row 0, column 1 with span 1x2 puts the widget at row 0, column 1 with
    // span 1x2.
    grid->getItemPosition(grid->indexOf(place), &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(place);
    grid->removeWidget(widget);
    grid->addWidget(widget, row, column, rowSpan, columnSpan, Qt::AlignLeft | Qt::AlignVCenter);
}

TSourceOptions* TSourceController::SourceOptions() const {
    return dynamic_cast<TSourceOptions*>(Options());
}

// Recurses only into sub-controllers that are source controllers; any others are skipped.
void TSourceController::CommitPendingEdits() {
    for (const auto& controller : SubControllers())
        if (auto* source = dynamic_cast<TSourceController*>(controller.get()))
            source->CommitPendingEdits();
}

void TSourceSchemaUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    lblSourceSchema = Require<QLabel>(window, QStringLiteral("lblSourceSchema"));
    cbbSourceSchema = Require<QComboBox>(window, QStringLiteral("cbbSourceSchema"));
    chkShowViews = Require<QCheckBox>(window, QStringLiteral("chkShowViews"));
}

void TSourceTableUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    lblSourceTable = Require<QLabel>(window, QStringLiteral("lblSourceTable"));
    cbbSourceTable = Require<QComboBox>(window, QStringLiteral("cbbSourceTable"));
    btnShowSourceTableData = Optional<QPushButton>(window, QStringLiteral("btnShowSourceTableData"));
}

void TTableSourceUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    Schema.Bind(window);
    Table.Bind(window);
    // Any set type other than "SetType1To1" locks the schema and table choice and hides the views
    // option.
    if (SetType != QLatin1String("SetType1To1")) {
        Schema.cbbSourceSchema->setEnabled(false);
        Table.cbbSourceTable->setEnabled(false);
        Schema.chkShowViews->setVisible(false);
    }
}

TSourceSchemaView::TSourceSchemaView(TSourceSchemaUIPackage& package) : Package(package) {
    TDBDictionary* dictionary = SourceDictionary();
    // Without schemas, the check box takes over the hidden list's cell so that the row has no gap.
    if (!dictionary || !dictionary->HasSchemas()) {
        Package.lblSourceSchema->setVisible(false);
        Package.cbbSourceSchema->setVisible(false);
        MoveIntoPlaceOf(Package.chkShowViews, Package.cbbSourceSchema);
    }
    if (dictionary) {
        Package.cbbSourceSchema->addItems(dictionary->GetSchemas());
        // The catalogue's current schema is preferred and its default schema used when that is
        // empty; a name the list lacks leaves nothing selected.
        const QString first =
            dictionary->CurrentSchema.isEmpty() ? dictionary->GetDefaultSchema() : dictionary->CurrentSchema;
        Package.cbbSourceSchema->setCurrentIndex(Package.cbbSourceSchema->findText(first, Qt::MatchExactly));
    }
    ConnectEvent(Package.cbbSourceSchema, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"),
                 [this] { DoChange(Package.cbbSourceSchema); });
    // clicked fires only on user action and not on setChecked, so SetShowViews does not announce a
    // change.
    ConnectEvent(Package.chkShowViews, &QCheckBox::clicked, QStringLiteral("OnClick"),
                 [this] { DoChange(Package.chkShowViews); });
}

QString TSourceSchemaView::SchemaName() const {
    return Package.cbbSourceSchema->currentText();
}

bool TSourceSchemaView::ShowViews() const {
    return Package.chkShowViews->isChecked();
}

void TSourceSchemaView::SelectSchema(const QString& name) {
    // An empty name keeps the current selection; an unknown name also keeps it and shows a
    // message.
    if (name.isEmpty())
        return;
    const int at = Package.cbbSourceSchema->findText(name, Qt::MatchExactly);
    if (at >= 0) {
        Package.cbbSourceSchema->setCurrentIndex(at);
        return;
    }
    TUserPrompt::ShowMessage(QStringLiteral("Source DB Schema: ") + DQuoted(name) +
                             QStringLiteral(" not exists."));
}

void TSourceSchemaView::SetShowViews(bool showViews) {
    Package.chkShowViews->setChecked(showViews);
}

bool TSourceSchemaView::IsValid() {
    // An empty list (no schemas) passes; a list with items but no text fails.
    if (Package.cbbSourceSchema->count() > 0 && Package.cbbSourceSchema->currentText().isEmpty()) {
        TUserPrompt::ShowMessage(QStringLiteral("choice or input schema name"));
        Package.cbbSourceSchema->setFocus();
        return false;
    }
    return true;
}

TSourceSchemaOptions* TSourceSchemaController::SchemaOptions() const {
    return dynamic_cast<TSourceSchemaOptions*>(Options());
}

TSourceSchemaView* TSourceSchemaController::SchemaView() const {
    return static_cast<TSourceSchemaView*>(View());
}

void TSourceSchemaController::CreateView(TUIPackage* package) {
    SetView(std::make_unique<TSourceSchemaView>(*static_cast<TSourceSchemaUIPackage*>(package)));
}

void TSourceSchemaController::StoreViewToOptions() {
    if (TSourceSchemaOptions* options = SchemaOptions()) {
        options->SourceSchema = SchemaView()->SchemaName();
        options->ShowViews = SchemaView()->ShowViews();
    }
}

void TSourceSchemaController::LoadOptionsToView() {
    TSourceSchemaOptions* options = SchemaOptions();
    if (!options)
        return;
    TSuspendEvents suspend(View());
    SchemaView()->SelectSchema(options->SourceSchema);
    SchemaView()->SetShowViews(options->ShowViews);
}

TSourceTableView::TSourceTableView(TSourceTableUIPackage& package) : Package(package) {
    // CurrentSchema is still empty here, so FillTables resolves it from the catalogue.
    FillTables();
    ConnectEvent(Package.cbbSourceTable, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"),
                 [this] { DoChange(Package.cbbSourceTable); });
    // btnShowSourceTableData is optional.
    ConnectEvent(Package.btnShowSourceTableData, &QPushButton::clicked, QStringLiteral("OnClick"), [this] {
        TDBDictionary* dictionary = Dictionary();
        if (!dictionary || TableName().isEmpty())
            return;
        TDataGridDlg::ShowData(USessionDatabases::SourceDB(),
                               dictionary->GetSelectAllSql(CurrentSchema, TableName()), Package.Window());
    });
}

TDBDictionary* TSourceTableView::Dictionary() const {
    return SourceDictionary();
}

void TSourceTableView::FillTables() {
    TSuspendEvents suspend(this);
    // The selected name is kept across the refill. For example, "orders" stays selected if the new
    // list still has it, and otherwise nothing is selected.
    const QString selected = TableName();
    TDBDictionary* dictionary = Dictionary();
    // An empty schema is resolved once: the catalogue's current schema, otherwise its default.
    if (CurrentSchema.isEmpty() && dictionary)
        CurrentSchema =
            dictionary->CurrentSchema.isEmpty() ? dictionary->GetDefaultSchema() : dictionary->CurrentSchema;
    QComboBox* list = Package.cbbSourceTable;
    list->clear();
    if (dictionary) {
        list->addItems(dictionary->GetTables(CurrentSchema));
        // Views are appended after the tables.
        if (ShowViews)
            list->addItems(dictionary->GetViews(CurrentSchema));
    }
    list->setCurrentIndex(list->findText(selected, Qt::MatchExactly));
}

void TSourceTableView::SetSchema(const QString& schema, bool showViews) {
    // Nothing is refilled when neither the schema nor the views flag changed.
    if (schema == CurrentSchema && showViews == ShowViews)
        return;
    CurrentSchema = schema;
    ShowViews = showViews;
    FillTables();
}

void TSourceTableView::SelectTable(const QString& name) {
    const int at = Package.cbbSourceTable->findText(name, Qt::MatchExactly);
    // A missing name clears the selection; the message is shown only for a name that is not empty.
    Package.cbbSourceTable->setCurrentIndex(at);
    if (at < 0 && !name.isEmpty())
        TUserPrompt::ShowMessage(QStringLiteral("Source DB Table: ") + DQuoted(name) +
                                 QStringLiteral(" not exists."));
}

QString TSourceTableView::TableName() const {
    return Package.cbbSourceTable->currentText();
}

bool TSourceTableView::IsValid() {
    if (TableName().isEmpty()) {
        TUserPrompt::ShowMessage(QStringLiteral("choice or input table name"));
        Package.cbbSourceTable->setFocus();
        return false;
    }
    return true;
}

TSourceTableOptions* TSourceTableController::TableOptions() const {
    return dynamic_cast<TSourceTableOptions*>(Options());
}

TSourceTableView* TSourceTableController::TableView() const {
    return static_cast<TSourceTableView*>(View());
}

void TSourceTableController::CreateView(TUIPackage* package) {
    SetView(std::make_unique<TSourceTableView>(*static_cast<TSourceTableUIPackage*>(package)));
}

// The schema and views flag come from the table view, which PartChanged keeps in step with the
// schema part.
void TSourceTableController::StoreViewToOptions() {
    if (TSourceTableOptions* options = TableOptions()) {
        options->SourceTable = TableView()->TableName();
        options->SourceSchema = TableView()->CurrentSchema;
        options->ShowViews = TableView()->ShowViews;
    }
}

void TSourceTableController::LoadOptionsToView() {
    TSourceTableOptions* options = TableOptions();
    if (!options)
        return;
    TSuspendEvents suspend(View());
    TableView()->SetSchema(options->SourceSchema, options->ShowViews);
    TableView()->SelectTable(options->SourceTable);
}

// The selection is made under suspension and then announced explicitly, so it is reported exactly
// once, even when the index did not change.
void TSourceTableController::SelectCurrentTable() {
    if (TSourceTableOptions* options = TableOptions()) {
        {
            TSuspendEvents suspend(View());
            TableView()->SelectTable(options->SourceTable);
        }
        View()->DoChange(TableView()->Package.cbbSourceTable);
    }
}

TTableSourceController::TTableSourceController()
    : FSchema(static_cast<TSourceSchemaController*>(
          AddSubController(std::make_unique<TSourceSchemaController>()))),
      FTable(static_cast<TSourceTableController*>(
          AddSubController(std::make_unique<TSourceTableController>()))) {}

TTableSourceOptions* TTableSourceController::TableSourceOptions() const {
    return dynamic_cast<TTableSourceOptions*>(Options());
}

void TTableSourceController::SetOptions(TDataConvertModel* options) {
    TSourceController::SetOptions(options);
    if (TTableSourceOptions* table = TableSourceOptions()) {
        FSchema->SetOptions(table->Schema());
        FTable->SetOptions(table->Table());
        // The current pair counts as already read, so the first store after setting options reads
        // nothing unless the table changes.
        FRefreshedFor = table->GetSchemaName() + QLatin1Char('\n') + table->GetTableName();
    }
}

void TTableSourceController::InitUI() {
    auto* package = static_cast<TTableSourceUIPackage*>(UIPackage());
    // The set type reaches both parts before their packages are set.
    FSchema->SetType = SetType;
    FTable->SetType = SetType;
    FSchema->SetUIPackage(&package->Schema);
    FTable->SetUIPackage(&package->Table);
    // The table view starts on the schema part's schema and views flag; the OnChange hooks are set
    // last so that setup is not routed through PartChanged.
    FTable->TableView()->SetSchema(FSchema->SchemaView()->SchemaName(), FSchema->SchemaView()->ShowViews());
    FSchema->OnChange = [this](TDataConvertController* part) { PartChanged(part); };
    FTable->OnChange = [this](TDataConvertController* part) { PartChanged(part); };
}

void TTableSourceController::PartChanged(TDataConvertController* part) {
    if (part == FSchema)
        FTable->TableView()->SetSchema(FSchema->SchemaView()->SchemaName(),
                                       FSchema->SchemaView()->ShowViews());
    StoreViewToOptions();
    NotifyChange(nullptr);
}

void TTableSourceController::StoreViewToOptions() {
    TTableSourceOptions* options = TableSourceOptions();
    if (!options)
        return;
    FSchema->StoreViewToOptions();
    FTable->StoreViewToOptions();
    // The joined options take the schema part's schema before the key is built.
    options->SetSchemaName(options->Schema()->SourceSchema);
    const QString key = options->GetSchemaName() + QLatin1Char('\n') + options->GetTableName();
    // For example, a key "dbo\norders" equal to the last one read, with columns known, returns
    // here; a new table, or an empty column list, reads the columns again and records the new key.
    if (key == FRefreshedFor && !options->AllColumnNames.isEmpty())
        return;
    FRefreshedFor = key;
    options->Refresh();
}
