#include "wizard/UFieldMapController.h"

#include "db/UNameValueList.h"
#include "parsing/UDateFormatMatcher.h"
#include "platform/UUserPrompt.h"
#include "session/UDestOptions.h"
#include "session/UDestTableOptions.h"
#include "session/UFieldsMapStringTranslator.h"
#include "session/USourceOptions.h"
#include "session/UTableDestOptions.h"
#include "table/UDBTableStruct.h"
#include "wizard/UGridDelegates.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {
const QString kNullText = QStringLiteral("NULL");

// The position of the choice equal to `name` without regard to letter case; -1 when none is.
int FindChoice(const QStringList& choices, const QString& name) {
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

void TFieldMapUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    cbMapColumns = Optional<QCheckBox>(window, QStringLiteral("cbMapColumns"));
    grdFields = Require<QTableWidget>(window, QStringLiteral("grdFields"));
    btnSelectAll = Require<QPushButton>(window, QStringLiteral("btnSelectAll"));
    btnSelectNone = Require<QPushButton>(window, QStringLiteral("btnSelectNone"));
}

TFieldMapView::TFieldMapView(TFieldMapUIPackage& package, bool showNullIf)
    : Package(package), FTableFields(new TComboBoxDelegate(package.grdFields)),
      FFormats(new TComboBoxDelegate(package.grdFields)) {
    QTableWidget* grid = Package.grdFields;
    if (grid->columnCount() < 5)
        grid->setColumnCount(5);
    grid->verticalHeader()->setVisible(false);
    UGridCells::Compact(grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::DoubleClicked);
    FFormats->Editable = true;
    grid->setItemDelegateForColumn(ColTableField, FTableFields);
    grid->setItemDelegateForColumn(ColFormat, FFormats);
    const int widths[] = {52, 100, 100, 100, 60};
    for (int c = 0; c < 5; ++c)
        grid->setColumnWidth(c, widths[c]);
    if (!showNullIf) {
        const int half = (grid->columnWidth(ColNullIf) + 1) / 2;
        grid->setColumnHidden(ColNullIf, true);
        grid->setColumnWidth(ColSource, grid->columnWidth(ColSource) + half);
        grid->setColumnWidth(ColTableField, grid->columnWidth(ColTableField) + half);
        if (!grid->isColumnHidden(ColFormat)) {
            grid->setColumnWidth(ColSource, grid->columnWidth(ColSource) - 5);
            grid->setColumnWidth(ColTableField, grid->columnWidth(ColTableField) - 5);
            grid->setColumnWidth(ColFormat, grid->columnWidth(ColFormat) + 8);
        }
    }
    // The last visible column takes the room the others leave.
    grid->horizontalHeader()->setStretchLastSection(true);
    auto selectAll = [this](bool include) {
        IncludeAll(include);
        DoChange(include ? Package.btnSelectAll : Package.btnSelectNone);
    };
    ConnectEvent(Package.btnSelectAll, &QPushButton::clicked, QStringLiteral("OnClick"),
                 [selectAll] { selectAll(true); });
    ConnectEvent(Package.btnSelectNone, &QPushButton::clicked, QStringLiteral("OnClick"),
                 [selectAll] { selectAll(false); });
}

bool TFieldMapView::MapEnabled() const {
    return !Package.cbMapColumns || Package.cbMapColumns->isChecked();
}

void TFieldMapView::SetMapEnabled(bool enabled) {
    if (Package.cbMapColumns)
        Package.cbMapColumns->setChecked(enabled);
}

void TFieldMapView::SetTableFieldChoices(const QStringList& names) {
    FTableFields->Items = names;
}

QStringList TFieldMapView::TableFieldChoices() const {
    return FTableFields->Items;
}

void TFieldMapView::SetFormatChoices(const QStringList& formats) {
    FFormats->Items = formats;
    QTableWidget* grid = Package.grdFields;
    if (formats.isEmpty() && !grid->isColumnHidden(ColFormat)) {
        const int half = (grid->columnWidth(ColFormat) + 1) / 2;
        grid->setColumnHidden(ColFormat, true);
        grid->setColumnWidth(ColSource, grid->columnWidth(ColSource) + half);
        grid->setColumnWidth(ColTableField, grid->columnWidth(ColTableField) + half);
    }
}

int TFieldMapView::RowCount() const {
    return Package.grdFields->rowCount();
}

void TFieldMapView::SetRowCount(int rows) {
    QTableWidget* grid = Package.grdFields;
    grid->setRowCount(0);
    grid->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        UGridCells::SetChecked(grid, r, ColInclude, false);
        UGridCells::SetText(grid, r, ColSource, QString());
        UGridCells::SetText(grid, r, ColTableField, QString(), true);
        UGridCells::SetText(grid, r, ColFormat, QString(), true);
        UGridCells::SetText(grid, r, ColNullIf, QString(), true);
    }
}

bool TFieldMapView::Included(int row) const {
    return UGridCells::IsChecked(Package.grdFields, row, ColInclude);
}
void TFieldMapView::SetIncluded(int row, bool included) {
    UGridCells::SetChecked(Package.grdFields, row, ColInclude, included);
}
QString TFieldMapView::SourceName(int row) const {
    return UGridCells::Text(Package.grdFields, row, ColSource);
}
void TFieldMapView::SetSourceName(int row, const QString& name) {
    UGridCells::SetText(Package.grdFields, row, ColSource, name);
}
QString TFieldMapView::TableField(int row) const {
    return UGridCells::Text(Package.grdFields, row, ColTableField);
}
void TFieldMapView::SetTableField(int row, const QString& name) {
    UGridCells::SetText(Package.grdFields, row, ColTableField, name, true);
}
QString TFieldMapView::Format(int row) const {
    return UGridCells::Text(Package.grdFields, row, ColFormat);
}
void TFieldMapView::SetFormat(int row, const QString& format) {
    UGridCells::SetText(Package.grdFields, row, ColFormat, format, true);
}
QString TFieldMapView::NullIf(int row) const {
    return UGridCells::Text(Package.grdFields, row, ColNullIf);
}
void TFieldMapView::SetNullIf(int row, const QString& text) {
    UGridCells::SetText(Package.grdFields, row, ColNullIf, text, true);
}

void TFieldMapView::IncludeAll(bool include) {
    for (int r = 0; r < RowCount(); ++r)
        SetIncluded(r, include);
}

void TFieldMapView::Refuse(const QString& text, int row) {
    TUserPrompt::ShowMessage(text);
    Package.grdFields->setFocus();
    if (row >= 0)
        UGridCells::SelectRow(Package.grdFields, row);
}

bool TFieldMapView::IsValid() {
    if (Package.cbMapColumns && !Package.cbMapColumns->isChecked())
        return true;
    QList<int> included;
    for (int r = 0; r < RowCount(); ++r)
        if (Included(r))
            included << r;
    if (included.isEmpty()) {
        Refuse(QStringLiteral("please select table fields."), -1);
        return false;
    }
    for (int r : included)
        if (TableField(r).isEmpty()) {
            Refuse(QStringLiteral("please config field #") + QString::number(r + 1), r);
            return false;
        }
    for (int i : included)
        for (int k : included)
            if (k != i && TableField(i) == TableField(k)) {
                Refuse(QStringLiteral("field #") + QString::number(k + 1) +
                           QStringLiteral(" should not same as field #") + QString::number(i + 1) +
                           QStringLiteral(" please change it."),
                       k);
                return false;
            }
    return true;
}

TTableFieldMapView::TTableFieldMapView(TFieldMapUIPackage& package, bool showNullIf)
    : TFieldMapView(package, showNullIf) {
    ConnectEvent(Package.grdFields, &QTableWidget::cellChanged, QStringLiteral("OnEditChange"),
                 [this](int row, int column) {
                     if (column == ColTableField) {
                         if (OnTableFieldChosen)
                             OnTableFieldChosen(row);
                     } else if (OnGridEdited) {
                         OnGridEdited(row, column);
                     }
                 });
}

void TFieldMapController::CreateView(TUIPackage* package) {
    SetView(std::make_unique<TFieldMapView>(*static_cast<TFieldMapUIPackage*>(package), ShowNullIfColumn));
}

void TFieldMapController::InitUI() {
    if (FDest)
        SetDestOptions(FDest);
}

QString TFieldMapController::DetectRowFormat(const QString& field, int row) {
    if (!FDest || !FSource || !FDest->DateFormatMatcher())
        return {};
    return FDest->DateFormatMatcher()->Match(field, row, FSource->SampleRows);
}

void TFieldMapController::FillRows() {
    TFieldMapView* view = MapView();
    if (!view)
        return;
    TSuspendEvents suspend(view);
    const QStringList names = FSource ? FSource->AllColumnNames : QStringList();
    view->SetRowCount(int(names.size()));
    for (int r = 0; r < names.size(); ++r) {
        view->SetIncluded(r, true);
        view->SetSourceName(r, names[r]);
        view->SetNullIf(r, kNullText);
    }
}

void TFieldMapController::RefreshDestFields() {}

void TFieldMapController::SetDestOptions(TDestOptions* dest) {
    FDest = dest;
    TFieldMapView* view = MapView();
    if (!view || !dest || !dest->DateFormatMatcher() || !dest->DateFormatMatcher()->IsEnabled())
        return;
    view->SetFormatChoices(dest->DateFormatMatcher()->FormatList());
}

void TFieldMapController::SourceChanged() {
    FillRows();
    AutoMap();
}

void TFieldMapController::TargetChanged() {
    RefreshDestFields();
    FillRows();
    AutoMap();
}

void TFieldMapController::AutoMap() {
    TFieldMapView* view = MapView();
    if (!view || !FSource)
        return;
    const QStringList choices = view->TableFieldChoices();
    const int rows = view->RowCount();
    if (choices.isEmpty() || rows == 0 || FSource->AllColumnNames.size() < rows)
        return;
    TSuspendEvents suspend(view);
    for (int r = 0; r < rows; ++r) {
        view->SetTableField(r, QString());
        view->SetFormat(r, QString());
        view->SetNullIf(r, QString());
        const QString name = FSource->AllColumnNames[r].trimmed();
        int chosen = FindChoice(choices, name);
        view->SetNullIf(r, kNullText);
        if (chosen < 0) {
            QString plain = name;
            for (QChar c : {QLatin1Char('.'), QLatin1Char(':'), QLatin1Char('\\'), QLatin1Char('/')})
                plain.replace(c, QLatin1Char('_'));
            chosen = FindChoice(choices, plain);
        }
        if (chosen < 0 && choices.size() == rows)
            chosen = r;
        if (chosen >= 0) {
            view->SetTableField(r, choices[chosen]);
            view->SetFormat(r, DetectRowFormat(choices[chosen], r));
        }
    }
}

void TFieldMapController::LoadOptionsToView() {
    TFieldMapView* view = MapView();
    if (!view || !FSource)
        return;
    TSuspendEvents suspend(view);
    if (view->Package.cbMapColumns)
        view->SetMapEnabled(FSource->MapColumns);
    if (!view->MapEnabled())
        return;
    FillRows();
    RefreshDestFields();
    const int rows = view->RowCount();
    int k = 0;
    for (int j = 0; j < rows; ++j) {
        if (!FSource->Columns.isEmpty() && !FSource->Columns.contains(j)) {
            view->SetIncluded(j, false);
            view->SetTableField(j, QString());
            continue;
        }
        view->SetIncluded(j, true);
        if (!FDest || FDest->DestFields.isEmpty())
            continue;
        int d = k;
        if (FDest->DestFields.size() >= rows && !FSource->Columns.isEmpty())
            d = int(FSource->Columns.indexOf(k));
        if (d >= 0 && d < FDest->DestFields.size()) {
            const QString field = FDest->DestFields[d];
            view->SetTableField(j, field);
            view->SetFormat(j, FDest->Formats.Value(field));
            view->SetNullIf(j, FDest->NullIfs.Value(field));
        }
        ++k;
    }
}

void TFieldMapController::StoreViewToOptions() {
    TFieldMapView* view = MapView();
    if (!view || !FSource || !FDest)
        return;
    FSource->MapColumns = view->MapEnabled();
    if (!FSource->MapColumns)
        return;
    FSource->Columns.clear();
    FSource->SelectedColumnNames.clear();
    FDest->ClearColumns();
    for (int r = 0; r < view->RowCount(); ++r) {
        if (!view->Included(r))
            continue;
        FSource->Columns << r;
        FSource->SelectedColumnNames << view->SourceName(r);
        FDest->AddColumn({view->TableField(r), view->Format(r), view->NullIf(r)}, true);
    }
}

QString TFieldMapController::GetMapString() const {
    const TFieldMapView* view = MapView();
    QList<TFieldsMapStringTranslator::TEntry> rows;
    for (int r = 0; view && r < view->RowCount(); ++r)
        rows.append({view->Included(r), view->SourceName(r), view->TableField(r), view->Format(r)});
    return TFieldsMapStringTranslator::JoinEntries(rows);
}

void TFieldMapController::ApplyMapString(const QString& text) {
    FillRows();
    RefreshDestFields();
    TFieldMapView* view = MapView();
    if (!view)
        return;
    TSuspendEvents suspend(view);
    const QList<TFieldsMapStringTranslator::TEntry> entries = TFieldsMapStringTranslator::SplitEntries(text);
    view->SetRowCount(int(entries.size()));
    for (int r = 0; r < entries.size(); ++r) {
        const TFieldsMapStringTranslator::TEntry& entry = entries[r];
        view->SetIncluded(r, entry.Included);
        view->SetSourceName(r, entry.SourceName);
        view->SetTableField(r, entry.DestName);
        view->SetFormat(r, entry.Format);
        view->SetNullIf(r, kNullText);
    }
}

TTableDestOptions* TTableFieldMapController::TableDest() const {
    return dynamic_cast<TTableDestOptions*>(Dest());
}

void TTableFieldMapController::CreateView(TUIPackage* package) {
    auto view =
        std::make_unique<TTableFieldMapView>(*static_cast<TFieldMapUIPackage*>(package), ShowNullIfColumn);
    view->OnTableFieldChosen = [this](int row) {
        TFieldMapView* map = MapView();
        TSuspendEvents suspend(map);
        map->SetFormat(row, DetectRowFormat(map->TableField(row), row));
    };
    SetView(std::move(view));
}

void TTableFieldMapController::RefreshDestFields() {
    if (TFieldMapView* view = MapView())
        view->SetTableFieldChoices(TableDest() ? TableDest()->TableStruct()->AllFieldNames : QStringList());
}

bool TTableFieldMapController::IsValid() {
    TTableDestOptions* dest = TableDest();
    TFieldMapView* view = MapView();
    if (!dest || !view || !view->MapEnabled())
        return true;
    const QString key = dest->Table()->UpdateKey;
    // A key left over from an earlier choice of Update or Upsert is not used by the other loads.
    if (key.isEmpty() || !dest->Table()->NeedsUpdateKey())
        return true;
    for (int r = 0; r < view->RowCount(); ++r)
        if (view->Included(r) && view->TableField(r) == key)
            return true;
    view->Refuse(QStringLiteral("Please check Update Key: ") + key, -1);
    return false;
}
