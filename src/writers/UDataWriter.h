#pragma once

#include "core/UExceptions.h"
#include "core/UObjects.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class TTableStruct;

// One row as a writer received it: the value texts in column order and which of them are NULL.
struct TRowValues {
    QStringList Values;
    std::vector<bool> Nulls;
    // The database type of each value where its source gave one (`TDataReader::GetValueType`); empty
    // entries, or none at all, where it did not.
    QStringList Types;

    bool IsNull(int index) const {
        return index >= 0 && size_t(index) < Nulls.size() && Nulls[size_t(index)];
    }
};

// Raised by a writer when the connection to the destination broke while it wrote: no further row can
// be written, so the item ends (it is no error of the row at hand). The message is the failed
// statement and the driver's message. `LostRows` counts the last rows handed to the writer that are not
// known to be written: rows the server had not committed when the connection broke are gone with it;
// when `OutcomeUnknown`, those rows were being committed as the connection broke, and the server may
// have kept them, except the last `NotSentRows` of them, which never left the writer.
class EWriteConnectionLost : public Exception {
public:
    EWriteConnectionLost(QString message, int lostRows, bool outcomeUnknown, int notSentRows = 0)
        : Exception(std::move(message)), LostRows(lostRows), OutcomeUnknown(outcomeUnknown),
          NotSentRows(notSentRows) {}

    int LostRows;
    bool OutcomeUnknown;
    int NotSentRows;
};

// The writer contract: takes the rows the converter hands it, value by value, and writes them. Every
// writer of the system fulfils it (the database writers and the SQL file writer; the bad file's text
// writer too).
//
// How the converter drives a writer for one run:
//
//   writer.BeforeWork();                      // raises: the item ends, no row was written
//   for each row:
//       writer.BeginRecord();
//       for each column i: writer.SetValue(i, text) or writer.SetNull(i);   // raises: set-value error
//       writer.Write();                       // raises: write error (see below)
//   if (writer.IsBatchMode()) writer.FlushBatch();   // raises: write error
//   writer.AfterWork();                       // also after a stop; commits and undoes preparations
//
// `Write`, `FlushBatch` and `AfterWork` raise `EWriteConnectionLost` when the connection broke, and
// `EItemFailure` when the destination failed itself (a full disk, a database or file that cannot be
// written, a lock held longer than the lock wait): the run of the item ends there, and no row goes to
// the bad file for it.
//
// After a failed `Write` or `FlushBatch` in batch mode the rows of the failed batch that the database
// refused (the others are written, each exactly once) are `GetFailedCount` rows, described by
// `GetBatchErrorText`; `GetBadRows` gives their values as received, for the bad file. A batch may
// still be running on the database when `Write` returns: its outcome comes with a later `Write` or
// with `FlushBatch`, which leaves nothing running. Outside batch mode a failed `Write` concerns the
// current row alone.
class TDataWriter : public TObject {
    BW_CLASS(TDataWriter)
public:
    virtual QStringList GetFieldNames() const = 0;
    virtual void BeforeWork();
    virtual void AfterWork();
    virtual void BeginRecord();
    virtual void SetValue(int index, const QString& value);
    // Sets column `index` of the current row to SQL NULL.
    virtual void SetNull(int index);
    virtual void Write();
    virtual bool IsBatchMode() const;
    // The value lists of the rows of the last failed batch, each after a CR LF.
    virtual QString GetBadLines() const;
    virtual QString GetBatchErrorText() const;
    virtual int GetFailedCount() const;
    // The rows of the last failed batch that the database refused, as they were received.
    virtual QList<TRowValues> GetBadRows() const;
    virtual void FlushBatch();
    // Rows written so far (since `BeforeWork`) that the destination took without an error but for which
    // it reported that no row changed, such as an update whose key matched no row: they are not in the
    // destination, and the converter does not count them as written. 0 for writers that cannot tell.
    virtual int GetUnchangedCount() const;
    // Rows written so far (since `BeforeWork`) that the destination took and changed (or, for a file,
    // whose statements stand whole in it): rows of a batch that was rolled back, or lost with their
    // transaction, are not counted. The converter checks its count of rows read against it. -1 for
    // writers that cannot tell.
    virtual qint64 GetWrittenCount() const;
    // The table description's destination columns changed while the writer is at work (a later source
    // of a many-to-one copy whose columns map to other destination columns): the rows that follow are
    // written to the new columns. Rows already handed over are kept; nothing is emptied again. A
    // writer that keeps no column state does nothing.
    virtual void ColumnsChanged();
    virtual QString GetDestDescription() const;
    // Which columns of the rows to come hold values of typed date or time columns of the source (see
    // `TDataReader::IsDateTimeColumn`), by position; columns beyond the list hold text values. Set by
    // the converter before the first row.
    virtual void SetDateTimeSourceColumns(const QList<bool>& columns);
    // Which source columns give the database type of each value (`TDataReader::HasValueTypes`), by
    // position; set by the converter before the first row. A writer into a column that keeps the
    // type of each value (sql_variant) says in the log, once per column, when its source gives none.
    // Nothing by default.
    virtual void SetValueTypeSourceColumns(const QList<bool>& columns);
    // The database type of the value that the next `SetValue` of column `index` in this row gives;
    // a column that keeps the type of each value (sql_variant) receives the value as that type.
    // Ignored by default.
    virtual void SetValueType(int index, const QString& type);
    virtual bool NeedInitBySourceTableStruct() const;
    virtual void InitBySourceTableStruct(TTableStruct* source);
    virtual bool NeedReadSourceSample() const;
    // `rows`: the source's sample, each row a list of value texts in source column order.
    virtual void ReadSourceSample(const QList<QStringList>& rows);

    // "DataWriter class " + the class name + CR LF + " Desc: " + `GetDestDescription`.
    QString GetDescription() const;
};
