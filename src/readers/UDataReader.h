#pragma once

#include "core/UObjects.h"

#include <QString>

// The reader contract: delivers the rows of one source to the row converter, one row at a time, as
// text values addressed by 0-based column position. Every reader of the system fulfils it; the
// filtering and partial readers wrap another reader and keep it.
//
// How the converter drives a reader:
//
//   reader.Open();                                  // raises when the source statement fails
//   const int columns = reader.GetFieldCount();
//   if (reader.IsTotalUnknown() || reader.GetTotalRows() > 0)
//       reader.GotoIndex(1);                        // harmless right after Open
//   while (reader.HasNext() && !(known total && reader.GetRecordIndex() > reader.GetTotalRows())) {
//       for (int i = 0; i < columns; ++i) {
//           const QString value = reader.FilteredValue(i);
//           reader.IsNull(i) ? writer.SetNull(i) : writer.SetValue(i, value);
//       }
//       reader.Next();
//   }
//   reader.Close();
//
// A NULL value has the empty text; `IsNull` tells it apart from an empty text.
class TDataReader : public TObject {
    BW_CLASS(TDataReader)
public:
    // The 1-based number of the row the reader stands on: 0 before the first `Open`, 1 after it, and
    // one more than the rows read after the last row.
    virtual int GetRecordIndex() const;
    // " Row " followed by `GetRecordIndex`.
    virtual QString GetPositionText() const;
    // Whether the source has a header line (no reader of this system has one); the bad file then
    // writes one.
    virtual bool HasHeaderLine() const;
    // "DataReader class " + the class name + CR LF + " Desc: " + `GetSourceDescription`.
    virtual QString GetDescription() const;
    // Runs the source and stands on its first row. Raises when the source cannot be read.
    virtual void Open() = 0;
    virtual void Close() = 0;
    // `Open`.
    virtual void OpenAll();
    // Opens for a sample of at most `count` rows; `Open` by default.
    virtual void OpenFirst(int count);
    // Moves forward until `GetRecordIndex` reaches `index` (1-based); never moves backwards.
    virtual void GotoIndex(int index) = 0;
    // Whether the reader stands on a row.
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual QString GetFieldName(int index) const = 0;
    // The value of column `index` in the current row as text (empty for NULL).
    virtual QString GetValue(int index) = 0;
    // The value the converter copies; `GetValue` by default.
    virtual QString FilteredValue(int index);
    // Whether the value of column `index` in the current row is SQL NULL. Readers whose source cannot
    // hold NULL answer false.
    virtual bool IsNull(int index);
    // Whether the values of column `index` come from a typed date or time column of the source rather
    // than from text: such values are copied as they are, never taken for the placeholders of text
    // exports (the zero dates "1900-01-01", "1899-12-31"). False by default.
    virtual bool IsDateTimeColumn(int index);
    // Whether each value of column `index` carries a database type of its own, which may differ from
    // row to row (SQL Server's sql_variant): `GetValueType` then names it. False by default.
    virtual bool HasValueTypes(int index);
    // The database type of the value of column `index` in the current row ("int", "decimal(10,3)",
    // "nvarchar(20)"), for a column with `HasValueTypes`; empty when it is not known. Empty by default.
    virtual QString GetValueType(int index);
    // The number of rows of the source; valid after `Open` unless `IsTotalUnknown`.
    virtual int GetTotalRows() const = 0;
    virtual int GetFieldCount() const = 0;
    // Whether the number of rows is unknown; the converter then reads until `HasNext` is false.
    virtual bool IsTotalUnknown() const;
    virtual QString GetSourceDescription() const = 0;
    // The full path of the file that keeps the rows the destination rejected.
    virtual QString GetBadFileName() const = 0;

protected:
    int RecordIndex = 0;
};
