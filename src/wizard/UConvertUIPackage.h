#pragma once

#include "wizard/UUIPackage.h"

#include <memory>

class TConvertTypeOptions;
class TConvertWizardFactory;

// The controls of a whole wizard, in eight part packages made for the session's kind: the source
// area, the target area, the item map, the field map, the preview, the rows selection, the misc
// options and the execute part. The wizard binds each part to its page; `Bind` binds all eight to
// one window.
class TConvertUIPackage : public TUIPackage {
    BW_CLASS(TConvertUIPackage)
public:
    TConvertUIPackage(const TConvertTypeOptions& typeOptions, TConvertWizardFactory& factory);
    ~TConvertUIPackage() override;

    std::unique_ptr<TPartUIPackage> SourceArea;
    std::unique_ptr<TPartUIPackage> TargetArea;
    std::unique_ptr<TPartUIPackage> ItemMap;
    std::unique_ptr<TPartUIPackage> FieldMap;
    std::unique_ptr<TPartUIPackage> Preview;
    std::unique_ptr<TPartUIPackage> RowsSelect;
    std::unique_ptr<TPartUIPackage> Misc;
    std::unique_ptr<TPartUIPackage> Execute;

    void Bind(QWidget* window) override;
};

// The package of the many-to-many wizard.
class TBatchConvertUIPackage : public TConvertUIPackage {
    BW_CLASS(TBatchConvertUIPackage)
public:
    using TConvertUIPackage::TConvertUIPackage;
};
