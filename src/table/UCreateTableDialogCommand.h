#pragma once

#include "core/UObjects.h"

#include <QString>

class TDBDictionary;
class TTableCreateHelper;
class TTableCreator;
class TTableInfo;

// What the destination table creator needs of the create-table dialog's command. The window layer
// derives its command from it and registers it in the class registry as `QualifiedName`
// ("UCreateTableCommand.TCreateTableCommand"), so that this layer never names a window class.
class TCreateTableDialogCommand : public TObject {
    BW_CLASS(TCreateTableDialogCommand)
public:
    static QString QualifiedName() { return QStringLiteral("UCreateTableCommand.TCreateTableCommand"); }

    // The catalogue whose schemas the dialog offers (not owned).
    virtual void SetDictionary(TDBDictionary* dictionary) = 0;
    // The helper with the suggested table name and the mapped fields of the fields road (not owned).
    virtual void SetHelper(TTableCreateHelper* helper) = 0;
    // The table creator the dialog builds and runs its statements with (not owned).
    virtual void SetCreator(TTableCreator* creator) = 0;
    // Opens the dialog on `info` and returns its result: 1 when a table was created, else 0.
    virtual int ShowForTableInfo(TTableInfo& info) = 0;
    // Opens the dialog on the helper's suggested name and mapped fields; the result as above.
    virtual int ShowForFields() = 0;
    // The table name the dialog ended with.
    virtual QString GetEnteredTableName() const = 0;
};
