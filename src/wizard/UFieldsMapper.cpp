/*
 * Builds the Map Fields dialog and its package once and binds the table column map controller to
 * them. For each source table, it hands the controller the current items, then either replays that
 * table's stored fields map string or builds a fresh map.
 */
#include "wizard/UFieldsMapper.h"

#include "session/UTableItemMapDestColumnOptions.h"
#include "wizard/UFieldMapController.h"
#include "wizard/UMapFieldsDlg.h"

TFieldsMapper::TFieldsMapper(TTableFieldMapController* controller)
    : FDialog(std::make_unique<TMapFieldsDlg>()), FPackage(std::make_unique<TFieldMapUIPackage>()),
      FController(controller) {
    FPackage->Bind(FDialog.get());
    FController->SetUIPackage(FPackage.get());
    // The controller's validation decides whether OK is accepted.
    FDialog->OnAccept = [this] { return FController->Validate(); };
}

TFieldsMapper::~TFieldsMapper() = default;

void TFieldsMapper::Prepare(const QString& sourceTable) {
    FSourceTable = sourceTable;
    // The items must be in place before the map is applied or rebuilt, since both read the source
    // and destination columns.
    FController->SetSourceOptions(SourceItem);
    FController->SetDestOptions(DestItem);
    const QString stored = FieldsMaps ? FieldsMaps->FieldsMapOf(sourceTable) : QString();
    // With no map store, or an empty stored map, TargetChanged refreshes the Table Field choices,
    // refills the rows and maps them automatically.
    if (!stored.isEmpty())
        FController->ApplyMapString(stored);
    else
        FController->TargetChanged();
}

bool TFieldsMapper::ShowForItem(const QString& sourceTable) {
    Prepare(sourceTable);
    FDialog->setWindowTitle(QStringLiteral("Map Fields"));
    return FDialog->exec() == QDialog::Accepted;
}

QString TFieldsMapper::GetMapString() const {
    return FController->GetMapString();
}
