#pragma once

#include "readers/UDataReader.h"

#include <QStringList>

// The rows per fetch of database readers: section "DBRead", key "ReadBuffer" of config.ini (when that
// is 50 or missing, section "Unload", key "ReadBuffer"), read once at start; default 50.
class TDBReadSettings {
public:
    static int ReadBuffer();
};

// The base of readers of a database source: a table or the result of a query. The source options
// set `SourceKind`, `SchemaName`, `TableName` and `Sql` before the reader is opened.
class TDBReader : public TDataReader {
    BW_CLASS(TDBReader)
public:
    // "Table" or "Query".
    QString SourceKind;
    // The text `Open` runs: a select over the table, or the user's query.
    QString Sql;
    QString SchemaName;
    // The source table's name; it also names the bad file. Empty for a query.
    QString TableName;
    // The row count found by `CountRows`; -1 when it could not be determined, 0 after `Close`.
    int TotalRows = 0;
    // The result's column names in result order; `Close` empties the list, `Open` refills it.
    QStringList FieldNames;

    int GetTotalRows() const override { return TotalRows; }
    int GetFieldCount() const override { return int(FieldNames.size()); }
    // True when the count failed (`TotalRows` is -1): the copy then reads to the end of the result
    // instead of stopping before the first row.
    bool IsTotalUnknown() const override { return TotalRows < 0; }
    // "From Table: " + schema + "." + table (or the table alone without a schema); "From Query: " +
    // the query, shortened beyond 256 characters to its first 40, "   ......   " and its last 20.
    QString GetSourceDescription() const override;
    // The folder "Brindlewick" of the documents folder (created when missing) + the lower-cased table
    // name + "_bad.csv". Characters that would lead out of the folder or that no file name can hold
    // ("/", "\", ":", "*", "?", the double quote, "<", ">", "|" and control characters) become "_".
    QString GetBadFileName() const override;

    virtual void SetFetchRows(int rows) = 0;
    virtual int GetFetchRows() const = 0;

    // The bad file name part for `tableName` (see `GetBadFileName`).
    static QString BadFileNameOf(const QString& tableName);
};
