#pragma once

#include "core/UObjects.h"

#include <QString>
#include <memory>

class TDestOptions;
class TFieldMapUIPackage;
class TMapFieldsDlg;
class TSourceOptions;
class TTableFieldMapController;
class TTableItemMapDestColumnOptions;

// Edits the column map of one pair of tables of a many-to-many session in the "Map Fields" dialog,
// through a column map controller bound to the dialog. The dialog is made once and reused for every
// pair.
class TFieldsMapper : public TObject {
    BW_CLASS(TFieldsMapper)
public:
    // `controller` is bound to the dialog's package here (not owned).
    explicit TFieldsMapper(TTableFieldMapController* controller);
    ~TFieldsMapper() override;

    // The current source and destination items, and the stored maps (none owned).
    TSourceOptions* SourceItem = nullptr;
    TDestOptions* DestItem = nullptr;
    TTableItemMapDestColumnOptions* FieldsMaps = nullptr;

    TMapFieldsDlg* Dialog() const { return FDialog.get(); }
    QString SourceTable() const { return FSourceTable; }

    // The controller gets the two items; the grid shows the stored map of `sourceTable`, or a fresh
    // automatic map; the dialog is shown modally. True when the user pressed OK (with a valid map).
    bool ShowForItem(const QString& sourceTable);
    // The map the dialog shows, as a fields map string.
    QString GetMapString() const;
    // Prepares the dialog for `sourceTable` without showing it (as `ShowForItem` does first).
    void Prepare(const QString& sourceTable);

private:
    std::unique_ptr<TMapFieldsDlg> FDialog;
    std::unique_ptr<TFieldMapUIPackage> FPackage;
    TTableFieldMapController* FController; // not owned
    QString FSourceTable;
};
