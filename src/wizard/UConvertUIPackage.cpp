#include "wizard/UConvertUIPackage.h"

#include "wizard/UConvertMiscController.h"
#include "wizard/UConvertRowsSelectController.h"
#include "wizard/UConvertWizardFactory.h"

TConvertUIPackage::TConvertUIPackage(const TConvertTypeOptions& typeOptions, TConvertWizardFactory& factory)
    : SourceArea(factory.NewSourceAreaUIPackage(typeOptions)),
      TargetArea(factory.NewDestAreaUIPackage(typeOptions)),
      ItemMap(factory.NewItemMapUIPackage(typeOptions)), FieldMap(factory.NewFieldMapUIPackage(typeOptions)),
      Preview(factory.NewPreviewUIPackage(typeOptions)),
      RowsSelect(std::make_unique<TConvertRowsSelectUIPackage>()),
      Misc(std::make_unique<TConvertMiscUIPackage>()), Execute(factory.NewExecuteUIPackage(typeOptions)) {}

TConvertUIPackage::~TConvertUIPackage() = default;

void TConvertUIPackage::Bind(QWidget* window) {
    for (TPartUIPackage* part : {SourceArea.get(), TargetArea.get(), ItemMap.get(), FieldMap.get(),
                                 Preview.get(), RowsSelect.get(), Misc.get(), Execute.get()})
        part->Bind(window);
}
