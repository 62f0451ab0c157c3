/*
 * Binds the widgets of a destination-table page and drives them as two parts, a schema part and a
 * table part, each a view with its own controller, joined under one controller for the destination
 * item. The joined controller creates both parts as sub-controllers and hands each its own options
 * and its half of the UI package. It routes their OnChange to PartChanged, which pushes the
 * schema's name and copy-indexes choice into the table view, stores every control into the options
 * and notifies onward. Storing reads the table's structure again only when the schema-and-table
 * pair differs from the one last read, and that comparison is what DestinationMoved reports. The
 * target catalogue is fetched from the session on each call, so each view falls back to empty
 * lists when there is no connection.
 */
#include "wizard/UTableDestController.h"

#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "platform/UUserPrompt.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestTableOptions.h"
#include "session/USessionDatabases.h"
#include "session/USourceOptions.h"
#include "session/UTableDestOptions.h"
#include "table/UDBTableStruct.h"
#include "table/UDestTableCreator.h"
#include "wizard/UDataGridDlg.h"
#include "wizard/UFileNameEdit.h"
#include "wizard/UFileViewDlg.h"
#include "wizard/UGridDelegates.h"
#include "wizard/URadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {
// Null when the session's target database is not connected; every caller treats null as no schemas
// and no tables.
TDBDictionary* TargetDictionary() {
    TDBObjectFactory* db = USessionDatabases::TargetDB();
    return USessionDatabases::IsConnected(db) ? db->Dictionary() : nullptr;
}

// Selects the item with exactly `text`; none when absent.
void SelectText(QComboBox* list, const QString& text) {
    // findText gives -1 for a missing text, and index -1 clears the selection, so an absent name
    // leaves nothing selected rather than keeping the previous item.
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly));
}
} // namespace

// The schema label and list are required; the table grid and the check box stay null on pages
// without them, and each use of them checks for null first.
void TDestSchemaUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    lblDestSchema = Require<QLabel>(window, QStringLiteral("lblDestSchema"));
    cbbDestSchema = Require<QComboBox>(window, QStringLiteral("cbbDestSchema"));
    grdTableList = Optional<QTableWidget>(window, QStringLiteral("grdTableList"));
    chkCopyIndexes = Optional<QCheckBox>(window, QStringLiteral("chkCopyIndexes"));
}

void TDestTableUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    cbbDestTable = Require<QComboBox>(window, QStringLiteral("cbbDestTable"));
    btnNewTable = Require<QToolButton>(window, QStringLiteral("btnNewTable"));
    btnRefreshTables = Require<QToolButton>(window, QStringLiteral("btnRefreshTables"));
    cbbLoadType = Require<QComboBox>(window, QStringLiteral("cbbLoadType"));
    lblUpdateKey = Require<QLabel>(window, QStringLiteral("lblUpdateKey"));
    cbbUpdateKey = Require<QComboBox>(window, QStringLiteral("cbbUpdateKey"));
    // The radio group is looked for only among the group box's direct children; when there is
    // none, one is created inside the group box, which then owns it.
    auto* saveTo = Require<QGroupBox>(window, QStringLiteral("rgSaveTo"));
    rgSaveTo = saveTo->findChild<TRadioGroup*>(QString(), Qt::FindDirectChildrenOnly);
    if (!rgSaveTo)
        rgSaveTo = new TRadioGroup(saveTo);
    lblSqlFile = Require<QLabel>(window, QStringLiteral("lblSqlFile"));
    edtSqlFile = Require<TFileNameEdit>(window, QStringLiteral("edtSqlFile"));
    cbbEncoding = Require<QComboBox>(window, QStringLiteral("cbbEncoding"));
    btnShowTableData = Optional<QPushButton>(window, QStringLiteral("btnShowTableData"));
    btnShowTableCount = Optional<QPushButton>(window, QStringLiteral("btnShowTableCount"));
}

// Both parts look their widgets up by name in the same window.
void TTableDestUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    Schema.Bind(window);
    Table.Bind(window);
}

// Without a catalogue, or with one that has no schemas, the schema label and list are hidden but
// still used, so SchemaName then gives empty text.
TDestSchemaView::TDestSchemaView(TDestSchemaUIPackage& package) : Package(package) {
    TDBDictionary* dictionary = TargetDictionary();
    if (!dictionary || !dictionary->HasSchemas()) {
        Package.lblDestSchema->setVisible(false);
        Package.cbbDestSchema->setVisible(false);
    }
    // The grid is read-only with one stretched column whose delegate draws a button in every row.
    if (QTableWidget* grid = Package.grdTableList) {
        grid->setColumnCount(1);
        grid->setHorizontalHeaderLabels({QStringLiteral("Table")});
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        UGridCells::Compact(grid);
        grid->horizontalHeader()->setStretchLastSection(true);
        auto* buttons = new TButtonColumnDelegate(grid);
        buttons->ButtonTip = QStringLiteral("Show the table's rows");
        grid->setItemDelegateForColumn(0, buttons);
        QObject::connect(
            buttons, &TButtonColumnDelegate::ButtonClicked, grid, [this](const QModelIndex& index) {
                // The row's table and the current schema are read at click time, so the button
                // follows later refills of the grid.
                Guard([&] {
                    TDBDictionary* dictionary = TargetDictionary();
                    // The connection may have gone since the grid was filled; the click then does
                    // nothing.
                    if (!dictionary)
                        return;
                    TDataGridDlg::ShowData(
                        USessionDatabases::TargetDB(),
                        dictionary->GetSelectAllSql(SchemaName(),
                                                    UGridCells::Text(Package.grdTableList, index.row(), 0)),
                        Package.Window());
                });
            });
    }
    // The list is filled before any of its signals are connected below, so adding the schemas and
    // selecting the default raises no OnChange.
    if (dictionary) {
        Package.cbbDestSchema->addItems(dictionary->GetSchemas());
        SelectText(Package.cbbDestSchema, dictionary->GetDefaultSchema());
    }
    // The grid shows the tables of the default schema just selected, or is emptied when there is
    // no connection.
    FillTableGrid();
    if (QCheckBox* copy = Package.chkCopyIndexes)
        ConnectEvent(copy, &QCheckBox::toggled, QStringLiteral("OnChange"),
                     [this] { DoChange(Package.chkCopyIndexes); });
    ConnectEvent(Package.cbbDestSchema, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"), [this] {
        // The wait cursor covers the catalogue query; the catch puts it back before rethrowing so
        // that a failing query does not leave it stuck, and the change is announced only after a
        // successful refill.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            FillTableGrid();
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        DoChange(Package.cbbDestSchema);
    });
}

QString TDestSchemaView::SchemaName() const {
    return Package.cbbDestSchema->currentText();
}

// For example, with schemas {dbo, sales}, "hr" finds -1 and so selects "dbo"; an empty name leaves
// nothing selected. The grid is refilled in every case.
void TDestSchemaView::SelectSchema(const QString& name) {
    QComboBox* list = Package.cbbDestSchema;
    SelectText(list, name);
    if (!name.isEmpty() && list->currentIndex() < 0 && list->count() > 0)
        list->setCurrentIndex(0);
    FillTableGrid();
}

bool TDestSchemaView::CopyIndexes() const {
    return Package.chkCopyIndexes && Package.chkCopyIndexes->isChecked();
}

void TDestSchemaView::SetCopyIndexes(bool copy) {
    if (Package.chkCopyIndexes)
        Package.chkCopyIndexes->setChecked(copy);
}

// A page without a grid makes this a no-op.
void TDestSchemaView::FillTableGrid() {
    QTableWidget* grid = Package.grdTableList;
    if (!grid)
        return;
    TDBDictionary* dictionary = TargetDictionary();
    const QStringList tables = dictionary ? dictionary->GetTables(SchemaName()) : QStringList();
    // Dropping every row first means no text from the previous schema survives in rows that are
    // reused.
    grid->setRowCount(0);
    // The cast is needed because QStringList::size returns qsizetype while setRowCount takes int.
    grid->setRowCount(int(tables.size()));
    for (int r = 0; r < tables.size(); ++r)
        UGridCells::SetText(grid, r, 0, tables[r]);
}

// Null when the options are of another type; both store and load then skip their work.
TDestSchemaOptions* TDestSchemaController::SchemaOptions() const {
    return dynamic_cast<TDestSchemaOptions*>(Options());
}

// The static_cast relies on CreateView having made a TDestSchemaView.
TDestSchemaView* TDestSchemaController::SchemaView() const {
    return static_cast<TDestSchemaView*>(View());
}

// The package passed in must really be a TDestSchemaUIPackage; static_cast does not check this.
void TDestSchemaController::CreateView(TUIPackage* package) {
    SetView(std::make_unique<TDestSchemaView>(*static_cast<TDestSchemaUIPackage*>(package)));
}

void TDestSchemaController::StoreViewToOptions() {
    if (TDestSchemaOptions* options = SchemaOptions()) {
        options->DestSchema = SchemaView()->SchemaName();
        // On a page without the check box, CopyIndexes would return false, so the stored flag is
        // left as it was rather than being overwritten.
        if (SchemaView()->Package.chkCopyIndexes)
            options->CopyIndexesAndConstraints = SchemaView()->CopyIndexes();
    }
}

void TDestSchemaController::LoadOptionsToView() {
    if (TDestSchemaOptions* options = SchemaOptions()) {
        // Events are suspended so that restoring the stored schema is not reported as a user
        // change; SelectSchema also refills the grid.
        TSuspendEvents suspend(View());
        SchemaView()->SelectSchema(options->DestSchema);
        SchemaView()->SetCopyIndexes(options->CopyIndexesAndConstraints);
    }
}

// The initial state is set in this order: the default schema, the table list, no table, "Append",
// save to database and "ANSI". The key row and the file row are then derived from those choices,
// and only after that are the signals connected, so setup announces nothing.
TDestTableView::TDestTableView(TDestTableUIPackage& package) : Package(package) {
    if (TDBDictionary* dictionary = Dictionary())
        CurrentSchema = dictionary->GetDefaultSchema();
    RefreshTables();
    Package.cbbDestTable->setCurrentIndex(-1);
    SelectText(Package.cbbLoadType, QStringLiteral("Append"));
    Package.rgSaveTo->SelectText(TDestTableOptions::SaveToDatabase);
    SelectText(Package.cbbEncoding, QStringLiteral("ANSI"));
    UpdateKeyVisibility();
    SaveToState();

    // A new load type may show or hide the update key row, so visibility is updated before the
    // change is announced.
    ConnectEvent(Package.cbbLoadType, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"), [this] {
        UpdateKeyVisibility();
        DoChange(Package.cbbLoadType);
    });
    ConnectEvent(Package.rgSaveTo, &TRadioGroup::Changed, QStringLiteral("OnClick"), [this] {
        SaveToState();
        DoChange(Package.rgSaveTo);
    });
    // The update keys belong to the newly selected table, so they are rebuilt and any previous key
    // is dropped.
    ConnectEvent(Package.cbbDestTable, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"), [this] {
        RebuildUpdateKeys();
        DoChange(Package.cbbDestTable);
    });
    ConnectEvent(Package.cbbUpdateKey, &QComboBox::currentTextChanged, QStringLiteral("OnChange"),
                 [this] { DoChange(Package.cbbUpdateKey); });
    ConnectEvent(Package.edtSqlFile, &TFileNameEdit::TextChanged, QStringLiteral("OnChange"),
                 [this] { DoChange(Package.edtSqlFile); });
    ConnectEvent(Package.cbbEncoding, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"),
                 [this] { DoChange(Package.cbbEncoding); });
    ConnectEvent(Package.btnNewTable, &QToolButton::clicked, QStringLiteral("OnClick"),
                 [this] { NewTable(); });
    ConnectEvent(Package.btnRefreshTables, &QToolButton::clicked, QStringLiteral("OnClick"), [this] {
        // The selected name is read before RefreshTables clears the list and is selected again
        // afterwards; a table that no longer exists leaves nothing selected.
        const QString selected = TableName();
        TSuspendEvents suspend(this);
        RefreshTables();
        SelectTable(selected);
    });
    // Shared by both optional buttons: true builds the count query, false the select-all query. It
    // does nothing without a connection or a selected table.
    auto showSql = [this](bool count) {
        TDBDictionary* dictionary = Dictionary();
        if (!dictionary || TableName().isEmpty())
            return;
        TDataGridDlg::ShowData(USessionDatabases::TargetDB(),
                               count ? dictionary->GetCountSql(CurrentSchema, TableName())
                                     : dictionary->GetSelectAllSql(CurrentSchema, TableName()),
                               Package.Window());
    };
    // Each button's lambda holds a copy of showSql, which captures only this, so the copies stay
    // usable as long as the view lives.
    ConnectEvent(Package.btnShowTableData, &QPushButton::clicked, QStringLiteral("OnClick"),
                 [showSql] { showSql(false); });
    ConnectEvent(Package.btnShowTableCount, &QPushButton::clicked, QStringLiteral("OnClick"),
                 [showSql] { showSql(true); });
}

// Defined here, where the TDestTableCreator header is included, because the unique_ptr member
// needs the complete type to destroy it while the header only declares it.
TDestTableView::~TDestTableView() = default;

TDBDictionary* TDestTableView::Dictionary() const {
    return TargetDictionary();
}

// Ends with nothing selected; callers that want to keep a table must select it again.
void TDestTableView::RefreshTables() {
    TSuspendEvents suspend(this);
    QComboBox* list = Package.cbbDestTable;
    list->clear();
    if (TDBDictionary* dictionary = Dictionary())
        list->addItems(dictionary->GetTables(CurrentSchema));
    list->setCurrentIndex(-1);
}

// The same schema keeps both the list and the selection as they are. For example, with "orders"
// selected in dbo, switching to sales reselects "orders" if sales has it; otherwise nothing is
// selected.
void TDestTableView::SetSchema(const QString& schema) {
    if (schema == CurrentSchema)
        return;
    CurrentSchema = schema;
    const QString selected = TableName();
    RefreshTables();
    TSuspendEvents suspend(this);
    SelectTable(selected);
}

// The index change is made under suspension so the currentIndexChanged handler neither rebuilds
// the keys nor announces the change; the keys are rebuilt once, explicitly, after the scope ends.
void TDestTableView::SelectTable(const QString& name) {
    {
        TSuspendEvents suspend(this);
        SelectText(Package.cbbDestTable, name);
    }
    RebuildUpdateKeys();
}

void TDestTableView::RebuildUpdateKeys() {
    TSuspendEvents suspend(this);
    QComboBox* keys = Package.cbbUpdateKey;
    // Clearing both the items and the edit text means a key typed for the previous table does not
    // carry over; with no table, the list stays empty.
    keys->clear();
    keys->setEditText(QString());
    TDBDictionary* dictionary = Dictionary();
    if (!dictionary || TableName().isEmpty())
        return;
    QStringList names = dictionary->GetUniqueKeyFields(CurrentSchema, TableName());
    // For example, unique keys {id} and fields {id, name, code} give id, name, code; a field that
    // is already listed is skipped.
    for (const QString& field : dictionary->GetFieldNames(CurrentSchema, TableName()))
        if (!names.contains(field))
            names << field;
    keys->addItems(names);
    // No key is preselected, so the user has to choose one.
    keys->setCurrentIndex(-1);
    keys->setEditText(QString());
}

void TDestTableView::UpdateKeyVisibility() {
    // Visibility follows TTableStruct::LoadTypeNeedsKey for the load type's text.
    const bool visible = TTableStruct::LoadTypeNeedsKey(LoadType());
    Package.lblUpdateKey->setVisible(visible);
    Package.cbbUpdateKey->setVisible(visible);
}

void TDestTableView::SaveToState() {
    // Compares the radio group's text with SaveToSqlFileText; the label, file name and encoding
    // share one enabled state.
    const bool toFile = SaveTo() == TDestTableOptions::SaveToSqlFileText;
    Package.lblSqlFile->setEnabled(toFile);
    Package.edtSqlFile->setEnabled(toFile);
    Package.cbbEncoding->setEnabled(toFile);
}

void TDestTableView::NewTable() {
    // The creator is made and Create is called only on the first click, then kept for the view's
    // lifetime and reused by later clicks.
    if (!FCreator) {
        auto creator = std::make_unique<TDestTableCreator>();
        creator->Create();
        FCreator = std::move(creator);
    }
    // On every click the creator gets the current schema, copy flag and source item before Execute
    // runs.
    FCreator->DestSchema = CurrentSchema;
    FCreator->CopyIndexesAndConstraints = CopyIndexesAndConstraints;
    FCreator->SetSourceOptions(SourceOptions);
    // When Execute returns false, the list and the selection stay unchanged.
    if (!FCreator->Execute())
        return;
    {
        TSuspendEvents suspend(this);
        RefreshTables();
    }
    // Selecting the new table rebuilds its update keys, but under suspension nothing is announced,
    // so the change is raised once here.
    SelectTable(FCreator->GetCreatedTableName());
    DoChange(Package.cbbDestTable);
}

QString TDestTableView::TableName() const {
    return Package.cbbDestTable->currentText();
}
QString TDestTableView::LoadType() const {
    return Package.cbbLoadType->currentText();
}
QString TDestTableView::UpdateKey() const {
    return Package.cbbUpdateKey->currentText();
}
QString TDestTableView::SaveTo() const {
    return Package.rgSaveTo->Text();
}
QString TDestTableView::SqlFile() const {
    return Package.edtSqlFile->Text();
}
QString TDestTableView::Encoding() const {
    return Package.cbbEncoding->currentText();
}

bool TDestTableView::IsValid() {
    // Each check that fails shows its message, moves focus to the control at fault and makes
    // IsValid return false, so only the first failing check is reported.
    auto refuse = [](const QString& text, QWidget* control) {
        TUserPrompt::ShowMessage(text);
        control->setFocus();
        return false;
    };
    // Table name and load type are trimmed, so whitespace alone counts as missing.
    if (TableName().trimmed().isEmpty())
        return refuse(QStringLiteral("select table name"), Package.cbbDestTable);
    if (LoadType().trimmed().isEmpty())
        return refuse(QStringLiteral("select load type"), Package.cbbLoadType);
    // An update key is required only for load types that need one, and a file name only when
    // saving to an SQL file.
    if (TTableStruct::LoadTypeNeedsKey(LoadType()) && UpdateKey().isEmpty())
        return refuse(QStringLiteral("select update key"), Package.cbbUpdateKey);
    if (SaveTo() == TDestTableOptions::SaveToSqlFileText && SqlFile().isEmpty())
        return refuse(QStringLiteral("enter SQL file name"), Package.edtSqlFile);
    return true;
}

TDestTableOptions* TDestTableController::TableOptions() const {
    return dynamic_cast<TDestTableOptions*>(Options());
}

TDestTableView* TDestTableController::TableView() const {
    return static_cast<TDestTableView*>(View());
}

void TDestTableController::CreateView(TUIPackage* package) {
    SetView(std::make_unique<TDestTableView>(*static_cast<TDestTableUIPackage*>(package)));
}

// The schema is not stored here; the joined controller copies it from the schema part into these
// options.
void TDestTableController::StoreViewToOptions() {
    TDestTableOptions* options = TableOptions();
    if (!options)
        return;
    TDestTableView* view = TableView();
    options->DestTable = view->TableName();
    options->LoadType = view->LoadType();
    options->UpdateKey = view->UpdateKey();
    options->SaveTo = view->SaveTo();
    options->SaveToSqlFile = view->SqlFile();
    options->SqlToSqlEncoding = view->Encoding();
}

void TDestTableController::LoadOptionsToView() {
    TDestTableOptions* options = TableOptions();
    if (!options)
        return;
    TDestTableView* view = TableView();
    // The label of the current source is recorded so that a following SourceChanged for the same
    // source keeps the table being loaded.
    TSuspendEvents suspend(view);
    // The loaded table was chosen for the loaded source.
    if (view->SourceOptions)
        FChosenForSource = view->SourceOptions->ItemLabel;
    // The schema is set first so that the list holds that schema's tables; SelectTable then
    // rebuilds the keys before the stored key is looked up below.
    view->SetSchema(options->DestSchema);
    view->SelectTable(options->DestTable);
    SelectText(view->Package.cbbLoadType, options->LoadType);
    view->UpdateKeyVisibility();
    // A stored key that is missing from the list (index -1) is put into the edit text, so, for
    // example, a stored "ID2" is still shown.
    const int key = view->Package.cbbUpdateKey->findText(options->UpdateKey, Qt::MatchExactly);
    view->Package.cbbUpdateKey->setCurrentIndex(key);
    if (key < 0)
        view->Package.cbbUpdateKey->setEditText(options->UpdateKey);
    // A save-to text that no choice matches falls back to the first choice.
    if (!view->Package.rgSaveTo->SelectText(options->SaveTo))
        view->Package.rgSaveTo->SetItemIndex(0);
    // Recomputed here because the Changed handler that would normally do this is suspended.
    view->SaveToState();
    view->Package.edtSqlFile->SetText(options->SaveToSqlFile);
    view->Package.cbbEncoding->setCurrentText(options->SqlToSqlEncoding);
}

void TDestTableController::SourceChanged(TSourceOptions* source, bool commonTarget) {
    if (!source)
        return;
    TDestTableView* view = TableView();
    // The same source again (Back, then Next) keeps the table the person chose; so does the common
    // table of several sources, once one is chosen.
    const bool sameSource = source->ItemLabel == FChosenForSource;
    FChosenForSource = source->ItemLabel;
    if (!view->TableName().isEmpty() && (sameSource || commonTarget))
        return;
    view->SelectTable(source->ItemLabel);
    // A change is announced only when a table of that name was found.
    if (!view->TableName().isEmpty())
        view->DoChange(view->Package.cbbDestTable);
}

// AddSubController returns the part as its base type, and the raw pointers kept here are cast back
// to each part's own type.
TTableDestController::TTableDestController()
    : FSchema(
          static_cast<TDestSchemaController*>(AddSubController(std::make_unique<TDestSchemaController>()))),
      FTable(static_cast<TDestTableController*>(AddSubController(std::make_unique<TDestTableController>()))) {
}

TTableDestOptions* TTableDestController::TableDestOptions() const {
    return dynamic_cast<TTableDestOptions*>(Options());
}

// The base stores the options first; each part then gets its own half of them. With options of
// another type, the parts keep the options they had.
void TTableDestController::SetOptions(TDataConvertModel* options) {
    TDestController::SetOptions(options);
    if (TTableDestOptions* table = TableDestOptions()) {
        FSchema->SetOptions(table->Schema());
        FTable->SetOptions(table->Table());
    }
}

// The source can arrive before the table view exists; it is kept in FSource and handed over in
// InitUI, or set directly when the view already exists.
void TTableDestController::SetSourceOptions(TSourceOptions* source) {
    FSource = source;
    if (FTable->View())
        FTable->TableView()->SourceOptions = source;
}

// The table view starts on the schema part's current schema, and the OnChange hooks are set last
// so that setup is not routed through PartChanged.
void TTableDestController::InitUI() {
    auto* package = static_cast<TTableDestUIPackage*>(UIPackage());
    FSchema->SetUIPackage(&package->Schema);
    FTable->SetUIPackage(&package->Table);
    FTable->TableView()->SourceOptions = FSource;
    FTable->TableView()->SetSchema(FSchema->SchemaView()->SchemaName());
    FSchema->OnChange = [this](TDataConvertController* part) { PartChanged(part); };
    FTable->OnChange = [this](TDataConvertController* part) { PartChanged(part); };
}

void TTableDestController::PartChanged(TDataConvertController* part) {
    // A schema change moves the table list to the new schema and passes on the copy flag before
    // the options are stored.
    if (part == FSchema) {
        FTable->TableView()->SetSchema(FSchema->SchemaView()->SchemaName());
        FTable->TableView()->CopyIndexesAndConstraints = FSchema->SchemaView()->CopyIndexes();
    }
    StoreViewToOptions();
    NotifyChange(nullptr);
}

void TTableDestController::StoreViewToOptions() {
    TTableDestOptions* options = TableDestOptions();
    if (!options)
        return;
    FSchema->StoreViewToOptions();
    FTable->StoreViewToOptions();
    // The table's options carry the schema too, copied from the schema part.
    options->Table()->DestSchema = options->Schema()->DestSchema;
    // The parts store their values as they change, so the table is compared with the one last read.
    const QString table = options->Schema()->DestSchema + QLatin1Char('\n') + options->Table()->DestTable;
    FMoved = table != FRefreshedFor;
    if (FMoved || options->TableStruct()->AllFieldNames.isEmpty()) {
        FRefreshedFor = table;
        options->Refresh();
    }
}

void TTableDestController::LoadOptionsToView() {
    if (TTableDestOptions* options = TableDestOptions()) {
        // The loaded pair counts as already read, so the next store reads the structure again only
        // when the table changes.
        FRefreshedFor = options->Schema()->DestSchema + QLatin1Char('\n') + options->Table()->DestTable;
        if (FTable->View())
            FTable->TableView()->CopyIndexesAndConstraints = options->Schema()->CopyIndexesAndConstraints;
    }
}

void TTableDestController::SourceChanged(TSourceOptions* source) {
    // commonTarget is true when the options mark several sources sharing one table; before the
    // view exists, the call is ignored.
    if (FTable->View())
        FTable->SourceChanged(source, TableDestOptions() && TableDestOptions()->NTo1Item);
}

void TTableDestController::ShowTargetData() {
    TTableDestOptions* options = TableDestOptions();
    if (!options)
        return;
    // The window is null when no package is set; the dialogs then get no parent.
    QWidget* window = UIPackage() ? static_cast<TPartUIPackage*>(UIPackage())->Window() : nullptr;
    if (options->Table()->SavesToSqlFile()) {
        TFileViewDlg::ShowFile(options->Table()->SaveToSqlFile, window);
        return;
    }
    TDBDictionary* dictionary = TargetDictionary();
    // Without a connection, or with a blank table name, there is nothing to show.
    if (!dictionary || options->Table()->DestTable.trimmed().isEmpty())
        return;
    TDataGridDlg::ShowData(
        USessionDatabases::TargetDB(),
        dictionary->GetSelectAllSql(options->Schema()->DestSchema, options->Table()->DestTable), window);
}
