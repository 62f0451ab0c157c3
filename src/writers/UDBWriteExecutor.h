#pragma once

#include "core/UFieldDataType.h"
#include "core/UObjects.h"
#include "writers/UDataWriter.h"

#include <QSet>
#include <QString>
#include <QStringList>

class TSqlCreator;
class TUniParam;
class TUniQuery;

// Carries out the writing of rows for a database writer: parameters, statement execution,
// transactions or arrays, and the bookkeeping of rows that failed. One executor per run, made by the
// writer's `BeforeWork` by its write mode; call order: `SetQuery`, `Init`, per row `BeginRow`,
// `SetValue`/`SetNull` for every column, `Write`; at the end `Flush` (batch mode) and `Finish`.
class TDBWriteExecutor : public TObject {
    BW_CLASS(TDBWriteExecutor)
public:
    // How a column's values are bound: the access layer converts and sends each kind exactly.
    enum class TBindKind {
        Text,
        Integer,
        Float,
        // A 4-byte floating-point column (the dialect's `IsSinglePrecisionType`): its values are read
        // as single-precision numbers, so that the shortest text of a float gives back that float.
        Single,
        ExactNumber,
        ExactText,
        Boolean,
        Date,
        Timestamp,
        DateText,
        Binary
    };

    // The row number (0-based within the run) given to the last `Write`.
    int CurrentRow = 0;
    // For each row refused in the last batch retry: CR LF + its value list.
    QString BadLines;
    // Rows per array (batch executor) or rows per commit (one-by-one executor).
    int BatchSize = 0;
    // At most 50 error entries per run, and then "Write Error Count>50".
    QStringList ErrorTexts;
    // Rows refused in the last batch retry.
    int FailedCount = 0;
    // Entries added to `ErrorTexts` so far in the run.
    int ErrorEntryCount = 0;
    // The rows refused in the last batch retry, as received.
    QList<TRowValues> BadRows;
    // Rows of the run that the database took without an error but for which it reported that no row
    // changed: an update whose key matched no row of the table. They are not written, and the run's
    // counts must not say they were.
    int UnchangedRows = 0;
    // Rows of the run that the database took and changed; rows of a batch rolled back or lost with their
    // transaction are taken off again (see `TDataWriter::GetWrittenCount`).
    qint64 WrittenRows = 0;

    void SetCreator(TSqlCreator* creator) { FCreator = creator; }
    TSqlCreator* Creator() const { return FCreator; }
    void SetFieldNames(const QStringList& names) { FFieldNames = names; }
    const QStringList& FieldNames() const { return FFieldNames; }

    virtual void Flush();
    virtual void Init() = 0;
    virtual void Finish() = 0;
    virtual void Write(int row) = 0;
    virtual void SetValue(int row, int column, const QString& value) = 0;
    // Sets column `column` of row `row` to SQL NULL.
    virtual void SetNull(int row, int column) = 0;
    virtual void BeginRow();
    // The database type of the value that the next `SetValue` of `column` gives
    // (`TDataWriter::SetValueType`). An executor that binds every value of a column as one type cannot
    // keep it: by default a column that keeps the type of each value (sql_variant) says so in the log,
    // once per column and run, and its values are written as text.
    virtual void SetValueType(int row, int column, const QString& type);
    // The writer's query (not owned), on which the row statements run.
    virtual void SetQuery(TUniQuery* query);
    TUniQuery* Query() const { return FQuery; }

    // Adds "At: " + row + ", " + message + CR LF + statement to `ErrorTexts` and the log, up to 50
    // entries per run; the 51st entry is "Write Error Count>50" and later ones are dropped.
    void RecordError(int row, const QString& message, const QString& statement);
    // The `ErrorTexts` lines, each followed by CR LF.
    QString GetErrorText() const;

    // Whether `error` came from a broken connection of the query: the driver's state says so, or the
    // driver holds the connection as dead (FreeTDS reports a connection that broke while a parameter
    // array was sent only as "Unknown error", state HY000).
    bool ConnectionLost(const Exception& error) const;
    // The text of a failed statement: each line of `sql` followed by CR LF, then CR LF and `message`.
    static QString StatementErrorText(const QString& sql, const QString& message);
    // How values of `type` are bound; `singlePrecision` for a 4-byte floating-point column.
    static TBindKind BindKindOf(TFieldType type, bool singlePrecision = false);
    // The parameter data type of a bind kind (`type` is the column's own type).
    static TFieldType ParamTypeOf(TBindKind kind, TFieldType type);
    // The boolean reading of `text`: "true", "y", "yes", "是", "1", "-1" and any other number but zero
    // are true; "false", "n", "no", "否", "0" false (any case, blanks around allowed). False when
    // `text` is no boolean.
    static bool ReadBoolean(const QString& text, bool& value);
    // Binds `value` (already free of NULL markers) to item `item` of `param` by `kind`; `trimmed`
    // numbers and parentheses as the executor's rules say. Raises `EConvertError` for a value the
    // kind cannot take.
    void BindValue(TUniParam& param, int item, int column, TBindKind kind, const QString& value,
                   bool stripParentheses, bool zeroDatesAreNull);

protected:
    TUniQuery* FQuery = nullptr;     // not owned
    TSqlCreator* FCreator = nullptr; // not owned
    QStringList FFieldNames;

private:
    // The columns whose lost value types were logged.
    QSet<int> FUntypedColumnsLogged;
};
