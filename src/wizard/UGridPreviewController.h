#pragma once

#include "wizard/UDataConvertController.h"
#include "wizard/UUIPackage.h"

class QTableWidget;
class TDestOptions;
class TSourceOptions;

class TGridPreviewUIPackage : public TPartUIPackage {
    BW_CLASS(TGridPreviewUIPackage)
public:
    QTableWidget* grdPreview = nullptr;
    void Bind(QWidget* window) override;
};

// The base of the preview controllers: they follow the source and the column map. The wizard calls
// the two handlers below on every such change; a preview that shows neither leaves them empty.
class TPreviewController : public TDataConvertController {
    BW_CLASS(TPreviewController)
public:
    // The current source item and destination item (not owned).
    TSourceOptions* Source = nullptr;
    TDestOptions* Dest = nullptr;
    virtual void SourceChanged() {}
    virtual void FieldMapChanged() {}
};

// The preview of wizards whose destination is not one table: none.
class TNullPreviewController : public TPreviewController {
    BW_CLASS(TNullPreviewController)
};

// The preview grid of the summary page: the source's sample rows under the destination columns
// they go to. Column 0 holds the row numbers (20 pixels wide), the header the destination names;
// source columns that are not copied are hidden.
class TGridPreviewController : public TPreviewController {
    BW_CLASS(TGridPreviewController)
public:
    QTableWidget* Grid() const;
    void CreateView(TUIPackage* package) override;
    void InitUI() override;
    // The rows rebuilt from the source's sample, then the header and the hidden columns.
    void SourceChanged() override;
    // The header row and the hidden columns redone.
    void FieldMapChanged() override;
    // The grid filled anew when the summary is shown.
    void LoadOptionsToView() override;

    // Two columns and two rows, column 1 64 pixels wide.
    void Reset();
    void FillRows();
    void FillHeader();
};
