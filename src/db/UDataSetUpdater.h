#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class TUniConnection;

// One edited row of a result: the values it was read with, by column (an invalid variant for NULL),
// and the new values of the columns the person changed.
struct TRowChange {
    QList<QVariant> OldValues;
    QMap<int, QVariant> NewValues;
};

// Writes the edits of a result grid back to the table the result was read from (the SQL editor's
// cached updates). The result must come from a select of one table or view, without joins, grouping,
// unions or DISTINCT; its rows are found by the table's primary key when the result holds all of its
// columns, else by the values of all columns read. Every name is quoted by the dialect and every value
// is a parameter, so nothing the person did not type runs as SQL.
class TDataSetUpdater {
public:
    // Finds the table of `sql` and its key on `connection`; `fieldNames` are the result's columns and
    // `comparable` tells per column whether it may be compared in a WHERE clause (large objects may
    // not). False, with `ErrorText`, when the result cannot be written back.
    bool Prepare(TUniConnection* connection, const QString& sql, const QStringList& fieldNames,
                 const QList<bool>& comparable);

    QString Schema;
    QString Table;
    // The columns that find a row.
    QStringList KeyFields;
    QString ErrorText;

    // "update T set [c]=:p0, ... where [k]=:w0 and [n] is null" for `change`, with the parameter values
    // in marker order (an invalid variant for NULL).
    QString UpdateSql(const TRowChange& change, QList<QVariant>& params) const;
    // Applies `changes` in one transaction. A statement that fails, or one that does not change exactly
    // one row ("Update failed. Found " + count + " records"), rolls every change back and is raised.
    void Apply(const QList<TRowChange>& changes);

    // The schema and table of a select from one table: select ... from [s].[t] [alias] [where ...].
    static bool ParseTableName(const QString& sql, QString& schema, QString& table);

private:
    TUniConnection* FConnection = nullptr; // not owned
    QStringList FFieldNames;
    QString FQualifiedName;
    QStringList FQuotedFields;
};
