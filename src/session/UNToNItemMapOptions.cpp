#include "session/UNToNItemMapOptions.h"

#include "app/UExceptions.h"
#include "log/ULog.h"
#include "session/UConvertSessionObjectFactory.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSetContainOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapDestColumnOptions.h"
#include "session/UItemMapSourceColumnOptions.h"
#include "session/UNItemDestSetOptions.h"
#include "session/UNItemSourceSetOptions.h"
#include "session/USourceOptions.h"
#include "session/USourceSetChoiceOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"

TNToNItemMapOptions::TNToNItemMapOptions(const TConvertTypeOptions& typeOptions,
                                         TConvertSessionObjectFactory& factory)
    : FSourceColumns(factory.NewItemMapSourceColumnOptions(typeOptions.SourceType)),
      FDestColumns(factory.NewItemMapDestColumnOptions(typeOptions.DestType)) {
    FSourceColumns->Items = &Items;
    FDestColumns->Items = &Items;
}

TNToNItemMapOptions::~TNToNItemMapOptions() = default;

void TNToNItemMapOptions::SetSourceSet(TSourceSetOptions* sourceSet) {
    TItemMapOptions::SetSourceSet(sourceSet);
    FSourceColumns->SourceSet = sourceSet;
    FDestColumns->SourceSet = sourceSet;
}

void TNToNItemMapOptions::SetDestSet(TDestSetOptions* destSet) {
    TItemMapOptions::SetDestSet(destSet);
    FDestColumns->DestSet = destSet;
}

void TNToNItemMapOptions::SaveToIni(TIniFile& file, const QString& section) {
    FSourceColumns->SaveToIni(file, section);
    FDestColumns->SaveToIni(file, section);
}

void TNToNItemMapOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    FSourceColumns->LoadFromIni(file, section);
    FDestColumns->LoadFromIni(file, section);
}

bool TNToNItemMapOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TNToNItemMapOptions*>(&other);
    return o && Items == o->Items && FDestColumns->SameAs(*o->FDestColumns);
}

QString TNToNItemMapOptions::GetDescription() const {
    QStringList pairs;
    for (const TItemMapItem& item : Items)
        pairs << (item.Included ? QStringLiteral("+ ") : QStringLiteral("- ")) + item.SourceName +
                     QStringLiteral(" -> ") + item.DestName;
    return TDataConvertModel::GetDescription() + QStringLiteral("\r\n") + pairs.join(QStringLiteral("\r\n"));
}

int TNToNItemMapOptions::GetItemCount() const {
    int count = 0;
    for (const TItemMapItem& item : Items)
        count += item.Included ? 1 : 0;
    return count;
}

int TNToNItemMapOptions::GetOriginIndex(int index) const {
    int included = -1;
    for (qsizetype i = 0; i < Items.size(); ++i)
        if (Items.at(i).Included && ++included == index)
            return int(i);
    throw Exception(QStringLiteral("TNToNItemMapOptions.GetOriginIndex(") + QString::number(index) +
                    QLatin1Char(')'));
}

QString TNToNItemMapOptions::GetSourceItemName(int index) const {
    return Items.at(GetOriginIndex(index)).SourceName;
}

void TNToNItemMapOptions::SelectItem(int index) {
    TItemMapItem& item = Items[GetOriginIndex(index)];
    auto* sourceSet = dynamic_cast<TNItemSourceSetOptions*>(SourceSet);
    const int position = sourceSet ? sourceSet->Choice()->IndexOfItem(item.SourceName) : index;
    SourceSet->SelectItem(position);
    QString name = item.DestName;
    if (name.isEmpty() || item.IsToBeCreated())
        name = item.SourceName;
    if (auto* destSet = dynamic_cast<TNItemDestSetOptions*>(DestSet))
        name = destSet->Container()->MakeItemName(name);
    QString creationError;
    try {
        name = FDestColumns->PrepareDestTable(name);
    } catch (const Exception& error) {
        TLog::Global().Error(error.Message());
        creationError = error.Message();
    }
    item.DestName = name;
    DestSet->ApplySourceItem({name, SourceSet->Item() ? SourceSet->Item()->ItemLabel : QString()});
    if (DestSet->Item())
        DestSet->Item()->SetItem = true;
    FDestColumns->ApplyFieldsMap(item.SourceName);
    // A destination that copies rows reports a table that could not be created when its writer
    // fails; one that receives only its structure has no such step, so the item fails here instead
    // of counting as done.
    if (!creationError.isEmpty() && DestSet->Item() && !DestSet->Item()->CopiesRows())
        throw Exception(creationError);
}

void TNToNItemMapOptions::AfterConvertOne(int index) {
    (void)index;
    FDestColumns->FinishTable();
}
