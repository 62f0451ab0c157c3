#include "ui/UCreateTableCommand.h"

#include "table/UTableCreateHelper.h"
#include "table/UTableCreator.h"
#include "ui/UCreateTableDlg.h"

TCreateTableCommand::TCreateTableCommand() : FDialog(std::make_unique<TCreateTableDlg>()) {}

TCreateTableCommand::~TCreateTableCommand() = default;

void TCreateTableCommand::SetDictionary(TDBDictionary* dictionary) { FDictionary = dictionary; }

void TCreateTableCommand::SetCreator(TTableCreator* creator) {
    FCreator = creator;
    FDialog->SetCreator(creator);
}

int TCreateTableCommand::ShowForTableInfo(TTableInfo& info) {
    FDialog->SetDictionary(FDictionary);
    return FDialog->ShowForTableInfo(info);
}

TNameValueList TCreateTableCommand::FieldsToShow() const {
    if (!FHelper)
        return {};
    if (!FHelper->MappedFields.IsEmpty())
        return FHelper->MappedFields;
    TNameValueList fields;
    const QString type = FCreator ? FCreator->DefaultType : QString();
    for (qsizetype i = 0; i < FHelper->FieldNames.size(); ++i) {
        QString name = FHelper->FieldNames.at(i);
        if (name.isEmpty())
            name = QStringLiteral("Field_") + QString::number(i);
        if (fields.Contains(name)) {
            int n = 2;
            while (fields.Contains(name + QLatin1Char('_') + QString::number(n)))
                ++n;
            name += QLatin1Char('_') + QString::number(n);
        }
        fields.SetValue(name, type);
    }
    return fields;
}

int TCreateTableCommand::ShowForFields() {
    FDialog->SetDictionary(FDictionary);
    const QString name = FHelper && FCreator ? FCreator->CleanTableName(FHelper->TableName) : QString();
    return FDialog->ShowForFields(FieldsToShow(), name, FHelper ? FHelper->NotNullFields : QStringList());
}

QString TCreateTableCommand::GetEnteredTableName() const { return FDialog->TableNameText(); }
