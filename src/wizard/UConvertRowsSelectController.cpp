/*
 * Backs the page part that chooses all rows or only a part of them, with a rows count and a number
 * of rows to skip. The view starts on "All" with the count controls hidden, and shows them
 * whenever an item after the first is chosen. The controller writes the choice and the counts into
 * the session's options. It loads them back with the view's events suspended, so loading raises no
 * change.
 */
#include "wizard/UConvertRowsSelectController.h"

#include "session/UConvertRowsSelectOptions.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

void TConvertRowsSelectUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    cbbConvertRows = Require<QComboBox>(window, QStringLiteral("cbbConvertRows"));
    edtConvertRows = Require<QSpinBox>(window, QStringLiteral("edtConvertRows"));
    edtSkipRows = Require<QSpinBox>(window, QStringLiteral("edtSkipRows"));
    lblSkipRows = Require<QLabel>(window, QStringLiteral("lblSkipRows"));
}

TConvertRowsSelectView::TConvertRowsSelectView(TConvertRowsSelectUIPackage& package) : Package(package) {
    {
        // Events are suspended while the start state is set, and the handler is connected only
        // afterwards, so the start choice raises no change.
        TSuspendEvents suspend(this);
        // findText gives -1 when no item reads "All"; that clears the choice, and IsPart then
        // reads false.
        Package.cbbConvertRows->setCurrentIndex(Package.cbbConvertRows->findText(QStringLiteral("All")));
        UpdateVisibility();
    }
    ConnectEvent(Package.cbbConvertRows, &QComboBox::currentIndexChanged, QStringLiteral("OnChange"), [this] {
        UpdateVisibility();
        DoChange(Package.cbbConvertRows);
    });
}

bool TConvertRowsSelectView::IsPart() const {
    // Any item after the first counts as a part: index 1 gives true, index 0 or -1 gives false.
    return Package.cbbConvertRows->currentIndex() > 0;
}

void TConvertRowsSelectView::UpdateVisibility() {
    const bool part = IsPart();
    Package.edtConvertRows->setVisible(part);
    Package.edtSkipRows->setVisible(part);
    Package.lblSkipRows->setVisible(part);
}

TConvertRowsSelectOptions* TConvertRowsSelectController::RowsOptions() const {
    return dynamic_cast<TConvertRowsSelectOptions*>(Options());
}

TConvertRowsSelectView* TConvertRowsSelectController::RowsView() const {
    return static_cast<TConvertRowsSelectView*>(View());
}

void TConvertRowsSelectController::CreateView(TUIPackage* package) {
    SetView(std::make_unique<TConvertRowsSelectView>(*static_cast<TConvertRowsSelectUIPackage*>(package)));
}

void TConvertRowsSelectController::StoreViewToOptions() {
    TConvertRowsSelectOptions* options = RowsOptions();
    if (!options)
        return;
    const TConvertRowsSelectUIPackage& package = RowsView()->Package;
    options->LoadRowsType = package.cbbConvertRows->currentText();
    // With "All" the count is stored as 0, whatever the spin box holds; "Part" with the box at 500
    // stores 500.
    options->LoadRows = options->LoadRowsType == QLatin1String("All") ? 0 : package.edtConvertRows->value();
    options->SkipRows = package.edtSkipRows->value();
}

void TConvertRowsSelectController::LoadOptionsToView() {
    TConvertRowsSelectOptions* options = RowsOptions();
    if (!options)
        return;
    TSuspendEvents suspend(View());
    TConvertRowsSelectUIPackage& package = RowsView()->Package;
    // A type that is not in the list leaves the current choice unchanged.
    const int at = package.cbbConvertRows->findText(options->LoadRowsType, Qt::MatchExactly);
    if (at >= 0)
        package.cbbConvertRows->setCurrentIndex(at);
    // The stored type is compared without regard to case, so "part" and "Part" both show the three
    // controls, even when the combo box found no matching item.
    if (options->LoadRowsType.compare(QLatin1String("part"), Qt::CaseInsensitive) == 0) {
        package.edtConvertRows->setVisible(true);
        package.edtSkipRows->setVisible(true);
        package.lblSkipRows->setVisible(true);
    } else {
        // Otherwise visibility follows the combo box's current index.
        RowsView()->UpdateVisibility();
    }
    package.edtConvertRows->setValue(options->LoadRows);
    package.edtSkipRows->setValue(options->SkipRows);
}
