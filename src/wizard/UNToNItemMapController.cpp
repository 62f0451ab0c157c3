#include "wizard/UNToNItemMapController.h"

#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UNameValueList.h"
#include "engine/UGridBatchOutputer.h"
#include "platform/UUserPrompt.h"
#include "session/UDestOptions.h"
#include "session/UFieldsMapStringTranslator.h"
#include "session/UNItemDestSetOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/USessionDatabases.h"
#include "session/USourceOptions.h"
#include "session/USourceSetChoiceOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"
#include "session/UTableItemMapSourceColumnOptions.h"
#include "table/UTableCreator.h"
#include "wizard/UDataGridDlg.h"
#include "wizard/UFieldMapController.h"
#include "wizard/UFieldsMapper.h"
#include "wizard/UGridDelegates.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace {
const QString& ToBeCreated() {
    return TItemMapItem::ToBeCreated;
}

bool IsToBeCreated(const QString& name) {
    return name.compare(ToBeCreated(), Qt::CaseInsensitive) == 0;
}

// The choice equal to `name` without regard to letter case, in the choice's spelling; empty when none.
QString FindChoice(const QStringList& choices, const QString& name) {
    for (const QString& choice : choices)
        if (choice.compare(name, Qt::CaseInsensitive) == 0)
            return choice;
    return {};
}
} // namespace

void TItemMapUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    grdTables = Require<QTableWidget>(window, QStringLiteral("grdTables"));
    btnSelectAll = Require<QPushButton>(window, QStringLiteral("btnSelectAll"));
    btnSelectNone = Require<QPushButton>(window, QStringLiteral("btnSelectNone"));
}

TItemMapView::TItemMapView(TItemMapUIPackage& package)
    : Package(package), FDestChoices(new TComboBoxDelegate(package.grdTables)) {
    QTableWidget* grid = Package.grdTables;
    if (grid->columnCount() < 6)
        grid->setColumnCount(6);
    grid->verticalHeader()->setVisible(false);
    UGridCells::Compact(grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::DoubleClicked);
    grid->setColumnHidden(ColInclude, true);
    grid->setColumnHidden(ColResult, true);
    grid->setColumnHidden(ColRows, true);
    grid->setColumnWidth(ColSource, 150);
    grid->setColumnWidth(ColDest, 150);
    grid->setColumnWidth(ColFields, 50);
    grid->setColumnWidth(ColResult, 64);
    grid->setColumnWidth(ColRows, 70);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setItemDelegateForColumn(ColDest, FDestChoices);
    auto* sourceButtons = new TButtonColumnDelegate(grid);
    auto* rowsButtons = new TButtonColumnDelegate(grid);
    sourceButtons->ButtonTip = QStringLiteral("Show the source table's rows");
    rowsButtons->ButtonTip = QStringLiteral("Show the destination table's rows");
    grid->setItemDelegateForColumn(ColSource, sourceButtons);
    grid->setItemDelegateForColumn(ColRows, rowsButtons);
    // Every row is included in a set of tables, so there is nothing to select.
    Package.btnSelectAll->setVisible(false);
    Package.btnSelectNone->setVisible(false);
    ConnectEvent(sourceButtons, &TButtonColumnDelegate::ButtonClicked, QStringLiteral("OnSourceButtonClick"),
                 [this](const QModelIndex& index) {
                     if (OnSourceButton)
                         OnSourceButton(index.row());
                 });
    ConnectEvent(rowsButtons, &TButtonColumnDelegate::ButtonClicked, QStringLiteral("OnRowsButtonClick"),
                 [this](const QModelIndex& index) {
                     if (OnRowsButton)
                         OnRowsButton(index.row());
                 });
    ConnectEvent(grid, &QTableWidget::cellClicked, QStringLiteral("OnCellClick"),
                 [this](int row, int column) {
                     if (column == ColFields && OnFieldsClicked)
                         OnFieldsClicked(row);
                 });
    ConnectEvent(grid, &QTableWidget::cellChanged, QStringLiteral("OnEditChange"),
                 [this](int row, int column) {
                     if (column == ColDest && OnDestChosen)
                         OnDestChosen(row);
                 });
}

int TItemMapView::RowCount() const {
    return Package.grdTables->rowCount();
}

void TItemMapView::SetRows(const QStringList& names) {
    TSuspendEvents suspend(this);
    QTableWidget* grid = Package.grdTables;
    grid->setRowCount(0);
    grid->setRowCount(int(names.size()));
    const QIcon fields = grid->style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    for (int r = 0; r < names.size(); ++r) {
        UGridCells::SetChecked(grid, r, ColInclude, true);
        UGridCells::SetText(grid, r, ColSource, names[r]);
        UGridCells::SetText(grid, r, ColDest, QString(), true);
        UGridCells::SetText(grid, r, ColFields, QString());
        grid->item(r, ColFields)->setIcon(fields);
        grid->item(r, ColFields)->setToolTip(QStringLiteral("Map Fields"));
        UGridCells::SetText(grid, r, ColResult, QString());
        UGridCells::SetText(grid, r, ColRows, QString());
    }
}

bool TItemMapView::Included(int row) const {
    return UGridCells::IsChecked(Package.grdTables, row, ColInclude);
}
void TItemMapView::SetIncluded(int row, bool included) {
    UGridCells::SetChecked(Package.grdTables, row, ColInclude, included);
}
QString TItemMapView::SourceName(int row) const {
    return UGridCells::Text(Package.grdTables, row, ColSource);
}
QString TItemMapView::DestName(int row) const {
    return UGridCells::Text(Package.grdTables, row, ColDest);
}
void TItemMapView::SetDestName(int row, const QString& name) {
    UGridCells::SetText(Package.grdTables, row, ColDest, name, true);
}
QString TItemMapView::Result(int row) const {
    return UGridCells::Text(Package.grdTables, row, ColResult);
}
void TItemMapView::SetResult(int row, const QString& word) {
    UGridCells::SetText(Package.grdTables, row, ColResult, word);
    Package.grdTables->item(row, ColResult)->setForeground(UGridCells::OutcomeColor(word));
}
QString TItemMapView::Rows(int row) const {
    return UGridCells::Text(Package.grdTables, row, ColRows);
}
void TItemMapView::SetRowsText(int row, const QString& rows) {
    UGridCells::SetText(Package.grdTables, row, ColRows, rows);
}
QStringList TItemMapView::DestChoices() const {
    return FDestChoices->Items;
}
void TItemMapView::SetDestChoices(const QStringList& choices) {
    FDestChoices->Items = choices;
}

void TItemMapView::ShowResults(bool show) {
    QTableWidget* grid = Package.grdTables;
    grid->setColumnHidden(ColResult, !show);
    grid->setColumnHidden(ColRows, !show);
    if (!show)
        return;
    // The two columns of results come in beside the others: the source and destination names give
    // up what the grid lacks, so that the rows counts are not pushed out of sight.
    const int others = grid->columnWidth(ColFields) + grid->columnWidth(ColResult) + grid->columnWidth(ColRows);
    const int names = qMax(2 * 100, grid->viewport()->width() - others - 2);
    grid->setColumnWidth(ColSource, qMin(grid->columnWidth(ColSource), names / 2));
    grid->setColumnWidth(ColDest, qMin(grid->columnWidth(ColDest), names - names / 2));
}

TItemMapView* TItemMapColumnController::MapView() const {
    return Map ? Map->MapView() : nullptr;
}

TNToNItemMapOptions* TItemMapColumnController::MapOptions() const {
    return Map ? Map->MapOptions() : nullptr;
}

TTableItemMapSourceColumnOptions* TTableItemMapSourceColumnController::ColumnOptions() const {
    return dynamic_cast<TTableItemMapSourceColumnOptions*>(Options());
}

void TTableItemMapSourceColumnController::Refresh() {
    TNItemSourceSetOptions* set = Map->SourceSet();
    if (!set || !MapView())
        return;
    ContainerName = set->Choice()->GetContainerName();
    MapView()->SetRows(set->Choice()->GetItems());
}

void TTableItemMapSourceColumnController::StoreViewToOptions() {
    TTableItemMapSourceColumnOptions* options = ColumnOptions();
    TItemMapView* view = MapView();
    if (!options || !view)
        return;
    bool all = true;
    for (int r = 0; r < view->RowCount(); ++r)
        all = all && view->Included(r);
    options->IncludeAllSourceItems = all;
}

void TTableItemMapSourceColumnController::LoadOptionsToView() {
    TNToNItemMapOptions* map = MapOptions();
    TItemMapView* view = MapView();
    if (!map || !view)
        return;
    TSuspendEvents suspend(view);
    if (view->RowCount() == 0) {
        QStringList names;
        for (const TItemMapItem& item : map->Items)
            names << item.SourceName;
        view->SetRows(names);
    }
    if (TNItemSourceSetOptions* set = Map->SourceSet())
        ContainerName = set->Choice()->GetContainerName();
    const bool all = ColumnOptions() && ColumnOptions()->IncludeAllSourceItems;
    for (int r = 0; r < view->RowCount(); ++r) {
        bool held = false;
        for (const TItemMapItem& item : map->Items)
            held = held || item.SourceName == view->SourceName(r);
        view->SetIncluded(r, all || held);
    }
}

bool TTableItemMapSourceColumnController::IsValid() {
    TItemMapView* view = MapView();
    if (!view)
        return true;
    for (int r = 0; r < view->RowCount(); ++r)
        if (view->Included(r))
            return true;
    TUserPrompt::ShowMessage(QStringLiteral("please select items"));
    view->Package.grdTables->setFocus();
    return false;
}

void TTableItemMapSourceColumnController::ShowSourceData(int row) {
    TDBObjectFactory* db = USessionDatabases::SourceDB();
    if (!USessionDatabases::IsConnected(db))
        return;
    TDBDictionary* dictionary = db->Dictionary();
    const QString schema = dictionary->HasSchemas() ? ContainerName : QString();
    TDataGridDlg::ShowData(db, dictionary->GetSelectAllSql(schema, MapView()->SourceName(row)),
                           MapView()->Package.Window());
}

TTableItemMapDestColumnOptions* TTableItemMapDestColumnController::ColumnOptions() const {
    return dynamic_cast<TTableItemMapDestColumnOptions*>(Options());
}

TSchemaContainOptions* TTableItemMapDestColumnController::Container() const {
    TNItemDestSetOptions* set = Map ? Map->DestSet() : nullptr;
    return set ? dynamic_cast<TSchemaContainOptions*>(set->Container()) : nullptr;
}

void TTableItemMapDestColumnController::RebuildChoices() {
    QStringList choices;
    if (TSchemaContainOptions* container = Container())
        choices = container->ExistingTables;
    choices << ToBeCreated();
    if (MapView())
        MapView()->SetDestChoices(choices);
}

QString TTableItemMapDestColumnController::AutoChoice(const QString& sourceName,
                                                      const QStringList& choices) const {
    QString name = sourceName;
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char(':')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.left(dot);
    QString choice = FindChoice(choices, name);
    if (choice.isEmpty()) {
        TDBObjectFactory* target = USessionDatabases::TargetDB();
        if (target) {
            const std::unique_ptr<TTableCreator> creator =
                TTableCreator::ForDBType(target->DBType());
            choice = FindChoice(choices, creator->CleanTableName(name));
        }
    }
    return choice.isEmpty() ? ToBeCreated() : choice;
}

void TTableItemMapDestColumnController::ChooseAutomatically() {
    TItemMapView* view = MapView();
    if (!view)
        return;
    TSuspendEvents suspend(view);
    const QStringList choices = view->DestChoices();
    for (int r = 0; r < view->RowCount(); ++r)
        view->SetDestName(r, AutoChoice(view->SourceName(r), choices));
}

void TTableItemMapDestColumnController::StoreViewToOptions() {
    TNToNItemMapOptions* map = MapOptions();
    TItemMapView* view = MapView();
    if (!map || !view)
        return;
    map->Items.clear();
    for (int r = 0; r < view->RowCount(); ++r)
        map->Items.append({view->Included(r), view->SourceName(r), view->DestName(r)});
}

void TTableItemMapDestColumnController::LoadOptionsToView() {
    TNToNItemMapOptions* map = MapOptions();
    TItemMapView* view = MapView();
    if (!map || !view)
        return;
    TSuspendEvents suspend(view);
    RebuildChoices();
    const QStringList choices = view->DestChoices();
    for (int r = 0; r < view->RowCount(); ++r) {
        const TItemMapItem* pair = nullptr;
        for (const TItemMapItem& item : map->Items)
            if (item.SourceName == view->SourceName(r)) {
                pair = &item;
                break;
            }
        if (!pair) {
            view->SetIncluded(r, false);
            continue;
        }
        view->SetIncluded(r, pair->Included);
        QString dest = pair->DestName;
        if (IsToBeCreated(dest) || dest.isEmpty()) {
            const QString existing = FindChoice(choices, pair->SourceName);
            dest = existing.isEmpty() || IsToBeCreated(existing) ? ToBeCreated() : existing;
        } else {
            const QString known = FindChoice(choices, dest);
            dest = known.isEmpty() ? ToBeCreated() : known;
        }
        view->SetDestName(r, dest);
    }
}

void TTableItemMapDestColumnController::ShowCreatedNames() {
    TNToNItemMapOptions* map = MapOptions();
    TItemMapView* view = MapView();
    if (!map || !view)
        return;
    TSuspendEvents suspend(view);
    QStringList choices = view->DestChoices();
    for (int r = 0; r < view->RowCount(); ++r) {
        if (!view->Included(r) || !IsToBeCreated(view->DestName(r)))
            continue;
        for (const TItemMapItem& item : map->Items)
            if (item.SourceName == view->SourceName(r) && !item.DestName.isEmpty() && !item.IsToBeCreated()) {
                if (!choices.contains(item.DestName))
                    choices.insert(qMax<qsizetype>(0, choices.size() - 1), item.DestName);
                view->SetDestName(r, item.DestName);
                break;
            }
    }
    view->SetDestChoices(choices);
}

void TTableItemMapDestColumnController::ShowRowsData(int row) {
    TItemMapView* view = MapView();
    const QString dest = view ? view->DestName(row) : QString();
    TDBObjectFactory* db = USessionDatabases::TargetDB();
    if (dest.isEmpty() || IsToBeCreated(dest) || !USessionDatabases::IsConnected(db))
        return;
    TDataGridDlg::ShowData(db, db->Dictionary()->GetSelectAllSql(QString(), dest), view->Package.Window());
}

TTableItemMapFiledsConfigColumnController::TTableItemMapFiledsConfigColumnController(bool showNullIfColumn)
    : FFieldMap(std::make_unique<TTableFieldMapController>()) {
    FFieldMap->ShowNullIfColumn = showNullIfColumn;
    FMapper = std::make_unique<TFieldsMapper>(FFieldMap.get());
}

TTableItemMapFiledsConfigColumnController::~TTableItemMapFiledsConfigColumnController() {
    // The mapper's dialog holds the grid the field map's view works on.
    FFieldMap.reset();
    FMapper.reset();
}

TTableItemMapDestColumnOptions* TTableItemMapFiledsConfigColumnController::ColumnOptions() const {
    return dynamic_cast<TTableItemMapDestColumnOptions*>(Options());
}

void TTableItemMapFiledsConfigColumnController::FieldsClicked(int row) {
    TItemMapView* view = MapView();
    if (!view || row < 0 || row >= view->RowCount())
        return;
    const QString dest = view->DestName(row);
    if (dest.isEmpty() || IsToBeCreated(dest)) {
        TUserPrompt::ShowMessage(QStringLiteral("You need choice a destination item before config fields."));
        return;
    }
    Map->SelectPair(row);
    FMapper->SourceItem = Map->SourceSet()->Item();
    FMapper->DestItem = Map->DestSet()->Item();
    FMapper->FieldsMaps = ColumnOptions();
    const QString source = view->SourceName(row);
    if (FMapper->ShowForItem(source) && ColumnOptions())
        ColumnOptions()->SetFieldsMap(source, FMapper->GetMapString());
}

void TTableItemMapFiledsConfigColumnController::ComputeDefaultMap(int row) {
    TItemMapView* view = MapView();
    TTableItemMapDestColumnOptions* options = ColumnOptions();
    if (!view || !options)
        return;
    const QString dest = view->DestName(row);
    const QString source = view->SourceName(row);
    if (dest.isEmpty() || IsToBeCreated(dest)) {
        // A table to be created gets its map when it is created.
        options->SetFieldsMap(source, QString());
        return;
    }
    Map->SelectPair(row);
    FFieldMap->SetSourceOptions(Map->SourceSet()->Item());
    FFieldMap->SetDestOptions(Map->DestSet()->Item());
    FFieldMap->TargetChanged();
    options->SetFieldsMap(source, FFieldMap->GetMapString());
}

void TTableItemMapFiledsConfigColumnController::ComputeDefaultMaps(bool onlyMissing) {
    TItemMapView* view = MapView();
    TTableItemMapDestColumnOptions* options = ColumnOptions();
    if (!view || !options)
        return;
    for (int r = 0; r < view->RowCount(); ++r) {
        const QString dest = view->DestName(r);
        if (dest.isEmpty() || IsToBeCreated(dest))
            continue;
        if (onlyMissing && !options->FieldsMapOf(view->SourceName(r)).isEmpty())
            continue;
        ComputeDefaultMap(r);
    }
}

void TTableItemMapFiledsConfigColumnController::LoadOptionsToView() {
    ComputeDefaultMaps(true);
}

bool TTableItemMapFiledsConfigColumnController::IsValid() {
    TItemMapView* view = MapView();
    TTableItemMapDestColumnOptions* options = ColumnOptions();
    if (!view || !options)
        return true;
    auto refuse = [view](const QString& text, int row) {
        TUserPrompt::ShowMessage(text);
        view->Package.grdTables->setFocus();
        UGridCells::SelectRow(view->Package.grdTables, row);
        return false;
    };
    for (int r = 0; r < view->RowCount(); ++r) {
        const QString dest = view->DestName(r);
        if (!view->Included(r) || dest.isEmpty() || IsToBeCreated(dest))
            continue;
        const QString source = view->SourceName(r);
        const QString prefix =
            QStringLiteral("please config table #") + QString::number(r + 1) + QLatin1Char(' ') + source;
        const QString map = options->FieldsMapOf(source);
        if (map.isEmpty())
            return refuse(prefix + QStringLiteral(" fields"), r);
        const QList<TFieldsMapStringTranslator::TEntry> entries = TFieldsMapStringTranslator::SplitEntries(map);
        for (int k = 0; k < entries.size(); ++k) {
            const TFieldsMapStringTranslator::TEntry& entry = entries[k];
            if (entry.Included && (entry.SourceName.isEmpty() || entry.DestName.isEmpty()))
                return refuse(prefix + QStringLiteral(" field #") + QString::number(k + 1) +
                                  QLatin1Char(' ') + entry.SourceName,
                              r);
        }
    }
    return true;
}

TNToNItemMapController::TNToNItemMapController(
    std::unique_ptr<TTableItemMapSourceColumnController> source,
    std::unique_ptr<TTableItemMapDestColumnController> dest,
    std::unique_ptr<TTableItemMapFiledsConfigColumnController> fields)
    : FSource(source.get()), FDest(dest.get()), FFields(fields.get()) {
    FSource->Map = this;
    FDest->Map = this;
    FFields->Map = this;
    AddSubController(std::move(source));
    AddSubController(std::move(dest));
    AddSubController(std::move(fields));
}

TNToNItemMapOptions* TNToNItemMapController::MapOptions() const {
    return dynamic_cast<TNToNItemMapOptions*>(Options());
}

TNItemSourceSetOptions* TNToNItemMapController::SourceSet() const {
    return MapOptions() ? dynamic_cast<TNItemSourceSetOptions*>(MapOptions()->SourceSet) : nullptr;
}

TNItemDestSetOptions* TNToNItemMapController::DestSet() const {
    return MapOptions() ? dynamic_cast<TNItemDestSetOptions*>(MapOptions()->DestSet) : nullptr;
}

void TNToNItemMapController::SetOptions(TDataConvertModel* options) {
    TItemMapController::SetOptions(options);
    if (TNToNItemMapOptions* map = MapOptions()) {
        FSource->SetOptions(map->SourceColumns());
        FDest->SetOptions(map->DestColumns());
        FFields->SetOptions(map->DestColumns());
    }
}

void TNToNItemMapController::CreateView(TUIPackage* package) {
    SetView(std::make_unique<TItemMapView>(*static_cast<TItemMapUIPackage*>(package)));
}

void TNToNItemMapController::InitUI() {
    for (const auto& column : SubControllers())
        column->SetUIPackage(UIPackage());
    TItemMapView* view = MapView();
    view->OnSourceButton = [this](int row) { FSource->ShowSourceData(row); };
    view->OnRowsButton = [this](int row) { FDest->ShowRowsData(row); };
    view->OnFieldsClicked = [this](int row) { FFields->FieldsClicked(row); };
    view->OnDestChosen = [this](int row) {
        FDest->StoreViewToOptions();
        FFields->ComputeDefaultMap(row);
    };
    FSource->Refresh();
    FDest->RebuildChoices();
    FDest->ChooseAutomatically();
    FFields->ComputeDefaultMaps(false);
    if (TSchemaContainOptions* container = FDest->Container())
        FChosenForSchema = container->GetContainerName();
}

void TNToNItemMapController::SourceChanged() {
    const QHash<QString, QString> kept = ChosenDestinations();
    FSource->Refresh();
    FDest->RebuildChoices();
    Rechoose(kept);
}

void TNToNItemMapController::TargetChanged() {
    // Another destination schema holds other tables: every row is chosen anew there.
    TSchemaContainOptions* container = FDest->Container();
    const QString schema = container ? container->GetContainerName() : QString();
    const bool sameSchema = schema == FChosenForSchema;
    FChosenForSchema = schema;
    const QHash<QString, QString> kept = sameSchema ? ChosenDestinations() : QHash<QString, QString>();
    FDest->RebuildChoices();
    Rechoose(kept);
}

QHash<QString, QString> TNToNItemMapController::ChosenDestinations() const {
    QHash<QString, QString> chosen;
    TItemMapView* view = MapView();
    for (int r = 0; view && r < view->RowCount(); ++r)
        if (!view->DestName(r).isEmpty())
            chosen.insert(view->SourceName(r), view->DestName(r));
    return chosen;
}

void TNToNItemMapController::Rechoose(const QHash<QString, QString>& kept) {
    TItemMapView* view = MapView();
    if (!view)
        return;
    TTableItemMapDestColumnOptions* maps = FFields->ColumnOptions();
    const QStringList choices = view->DestChoices();
    QList<int> changed;
    {
        TSuspendEvents suspend(view);
        for (int r = 0; r < view->RowCount(); ++r) {
            const QString source = view->SourceName(r);
            const QString before = kept.value(source);
            // A row the person (or the opened session) already chose keeps its destination while
            // that is still offered; a new row gets the automatic choice.
            const QString dest = !before.isEmpty() && choices.contains(before)
                                     ? before
                                     : FDest->AutoChoice(source, choices);
            view->SetDestName(r, dest);
            if (dest != before || !maps || maps->FieldsMapOf(source).isEmpty())
                changed << r;
        }
    }
    FDest->StoreViewToOptions();
    // Only the rows whose destination changed (or that have no map yet) get a fresh default map:
    // the maps the person edited, or that a session file brought, stay.
    for (const int r : changed)
        FFields->ComputeDefaultMap(r);
}

void TNToNItemMapController::LoadOptionsToView() {
    // The rows of an opened session were chosen in its destination schema.
    if (TSchemaContainOptions* container = FDest->Container())
        FChosenForSchema = container->GetContainerName();
}

void TNToNItemMapController::RefreshResults() {
    if (!MapView())
        return;
    MapView()->ShowResults(true);
    FDest->ShowCreatedNames();
}

void TNToNItemMapController::SelectPair(int row) {
    TNItemSourceSetOptions* sourceSet = SourceSet();
    TNItemDestSetOptions* destSet = DestSet();
    TItemMapView* view = MapView();
    if (!sourceSet || !destSet || !view)
        return;
    const QString source = view->SourceName(row);
    sourceSet->SelectItem(sourceSet->Choice()->IndexOfItem(source));
    QString dest = view->DestName(row);
    if (dest.isEmpty() || IsToBeCreated(dest))
        dest = source;
    destSet->ApplySourceItem({dest, sourceSet->Item()->ItemLabel});
}
