#include "wizard/USchemaChoiceController.h"

#include "platform/UUserPrompt.h"
#include "session/USchemaChoiceOptions.h"
#include "session/USourceItemsOptions.h"
#include "session/USourceSchemaOptions.h"
#include "wizard/UGridDelegates.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

void TSourceItemsUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    grdTableList = Require<QTableWidget>(window, QStringLiteral("grdTableList"));
    grdCollectionList = Optional<QTableWidget>(window, QStringLiteral("grdCollectionList"));
    btnSelectAll = Require<QPushButton>(window, QStringLiteral("btnSelectAll"));
    btnSelectNone = Require<QPushButton>(window, QStringLiteral("btnSelectNone"));
}

void TSchemaChoiceUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    Schema.Bind(window);
    Items.Bind(window);
}

TSourceItemsView::TSourceItemsView(TSourceItemsUIPackage& package) : Package(package) {
    QTableWidget* grid = Package.grdTableList;
    grid->setColumnCount(2);
    grid->setHorizontalHeaderLabels({QStringLiteral("Include"), QStringLiteral("Table")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UGridCells::Compact(grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->setVisible(false);
    grid->setColumnWidth(0, 60);
    grid->horizontalHeader()->setStretchLastSection(true);
    ConnectEvent(Package.btnSelectAll, &QPushButton::clicked, QStringLiteral("OnClick"),
                 [this] { IncludeAll(true); });
    ConnectEvent(Package.btnSelectNone, &QPushButton::clicked, QStringLiteral("OnClick"),
                 [this] { IncludeAll(false); });
}

void TSourceItemsView::Fill(const QStringList& names) {
    QTableWidget* grid = Package.grdTableList;
    grid->setRowCount(0);
    grid->setRowCount(int(names.size()));
    for (int r = 0; r < names.size(); ++r) {
        UGridCells::SetChecked(grid, r, 0, true);
        UGridCells::SetText(grid, r, 1, names[r]);
    }
}

QStringList TSourceItemsView::IncludedNames() const {
    QStringList names;
    for (int r = 0; r < Package.grdTableList->rowCount(); ++r)
        if (UGridCells::IsChecked(Package.grdTableList, r, 0))
            names << UGridCells::Text(Package.grdTableList, r, 1);
    return names;
}

void TSourceItemsView::IncludeOnly(const QStringList& names) {
    for (int r = 0; r < Package.grdTableList->rowCount(); ++r)
        UGridCells::SetChecked(Package.grdTableList, r, 0,
                               names.contains(UGridCells::Text(Package.grdTableList, r, 1)));
}

void TSourceItemsView::IncludeAll(bool include) {
    for (int r = 0; r < Package.grdTableList->rowCount(); ++r)
        UGridCells::SetChecked(Package.grdTableList, r, 0, include);
}

bool TSourceItemsView::IsValid() {
    if (IncludedNames().isEmpty()) {
        TUserPrompt::ShowMessage(QStringLiteral("Please select items."));
        Package.grdTableList->setFocus();
        return false;
    }
    return true;
}

TSourceItemsOptions* TSourceItemsController::ItemsOptions() const {
    return dynamic_cast<TSourceItemsOptions*>(Options());
}

TSourceItemsView* TSourceItemsController::ItemsView() const {
    return static_cast<TSourceItemsView*>(View());
}

void TSourceItemsController::CreateView(TUIPackage* package) {
    SetView(std::make_unique<TSourceItemsView>(*static_cast<TSourceItemsUIPackage*>(package)));
}

void TSourceItemsController::StoreViewToOptions() {
    if (TSourceItemsOptions* options = ItemsOptions())
        options->SelectedItems = ItemsView()->IncludedNames();
}

void TSourceItemsController::LoadOptionsToView() {
    TSourceItemsOptions* options = ItemsOptions();
    if (!options)
        return;
    TSuspendEvents suspend(View());
    if (SchemaOptions)
        ItemsView()->Fill(SchemaOptions->Tables());
    ItemsView()->IncludeOnly(options->SelectedItems);
}

TSchemaChoiceController::TSchemaChoiceController()
    : FSchema(static_cast<TSourceSchemaController*>(
          AddSubController(std::make_unique<TSourceSchemaController>()))),
      FItems(static_cast<TSourceItemsController*>(
          AddSubController(std::make_unique<TSourceItemsController>()))) {}

TSchemaChoiceOptions* TSchemaChoiceController::ChoiceOptions() const {
    return dynamic_cast<TSchemaChoiceOptions*>(Options());
}

void TSchemaChoiceController::SetOptions(TDataConvertModel* options) {
    TSourceController::SetOptions(options);
    if (TSchemaChoiceOptions* choice = ChoiceOptions()) {
        FSchema->SetOptions(choice->Schema());
        FItems->SetOptions(choice->Items());
        FItems->SchemaOptions = choice->Schema();
    }
}

void TSchemaChoiceController::InitUI() {
    auto* package = static_cast<TSchemaChoiceUIPackage*>(UIPackage());
    FSchema->SetType = SetType;
    FItems->SetType = SetType;
    FSchema->SetUIPackage(&package->Schema);
    FItems->SetUIPackage(&package->Items);
    FSchema->OnChange = [this](TDataConvertController*) {
        SchemaChanged();
        NotifyChange(nullptr);
    };
    SchemaChanged();
}

void TSchemaChoiceController::SchemaChanged() {
    TSchemaChoiceOptions* choice = ChoiceOptions();
    if (!choice)
        return;
    FSchema->StoreViewToOptions();
    choice->Schema()->RebuildTables();
    TSuspendEvents suspend(FItems->View());
    FItems->ItemsView()->Fill(choice->Schema()->Tables());
}
