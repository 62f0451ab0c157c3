#pragma once

#include <QString>

class TDBObjectFactory;

// The object tree's Create Table: opens the create-table dialog empty on a database.
class TNewTableCreator {
public:
    // Makes the dialog's command with the database's catalogue, a table creator of the database's type
    // with its SQL executor, and shows the empty design. Returns the dialog's result (1 when a table was
    // created); `EnteredTableName` keeps the table name the dialog ended with.
    int Execute(TDBObjectFactory* database);
    QString EnteredTableName;
};
