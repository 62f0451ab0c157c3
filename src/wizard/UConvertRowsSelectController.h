#pragma once

#include "wizard/UDataConvertController.h"
#include "wizard/UUIPackage.h"

class QComboBox;
class QLabel;
class QSpinBox;
class TConvertRowsSelectOptions;

class TConvertRowsSelectUIPackage : public TPartUIPackage {
    BW_CLASS(TConvertRowsSelectUIPackage)
public:
    QComboBox* cbbConvertRows = nullptr;
    QSpinBox* edtConvertRows = nullptr;
    QSpinBox* edtSkipRows = nullptr;
    QLabel* lblSkipRows = nullptr;
    void Bind(QWidget* window) override;
};

// "All" or "Part" of the rows: with "Part" the rows count, Skip Rows and its label are shown.
class TConvertRowsSelectView : public TDataConvertView {
    BW_CLASS(TConvertRowsSelectView)
public:
    explicit TConvertRowsSelectView(TConvertRowsSelectUIPackage& package);
    bool IsPart() const;
    // The three controls are visible exactly when "Part" is chosen.
    void UpdateVisibility();
    TConvertRowsSelectUIPackage& Package;
};

class TConvertRowsSelectController : public TDataConvertController {
    BW_CLASS(TConvertRowsSelectController)
public:
    TConvertRowsSelectOptions* RowsOptions() const;
    TConvertRowsSelectView* RowsView() const;
    void CreateView(TUIPackage* package) override;
    // `LoadRowsType` := the choice, `LoadRows` := the count (0 with "All"), `SkipRows` := the skip
    // count.
    void StoreViewToOptions() override;
    void LoadOptionsToView() override;
};
