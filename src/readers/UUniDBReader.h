#pragma once

#include "db/UUniTypes.h"
#include "readers/UDBReader.h"

#include <memory>
#include <vector>

class TDBHelper;
class TUniConnection;
class TUniField;
class TUniQuery;
class TUniScript;

// The database reader: runs the source statement through the access layer (forward-only, fetching
// in blocks, nothing fetched ahead beyond one block) and delivers the current row's values as text:
// - binary values as hexadecimal, two upper-case digits per byte, no prefix ("0AFF"), also for large
//   binary values;
// - dates "yyyy-mm-dd", times "hh:nn:ss", date-times "yyyy-mm-dd hh:nn:ss", each followed by "." and
//   the fraction of a second with every digit the database gave (leading zeros kept: ".050"), and
//   for values with a time zone offset " +hh:mm" or " -hh:mm";
// - whole numbers and exact decimals with every digit, floating-point numbers as the shortest text
//   that reads back to the same number, bits as "True"/"False", text of every Unicode plane;
// - NULL as the empty text, with `IsNull` true.
class TUniDBReader : public TDBReader {
    BW_CLASS(TUniDBReader)
public:
    TUniDBReader();
    ~TUniDBReader() override;

    // Runs `Sql` as a script (its text goes to the server as written; ":name" is no parameter) and
    // stands on the first row of its last result; then counts the rows. A failing statement raises
    // its error with the server's message, after logging it.
    void Open() override;
    // Empties `FieldNames`, closes the query and sets `TotalRows` to 0; `RecordIndex` stays.
    void Close() override;
    // For a query source: opens the first `count` rows of `Sql` (which keeps the first-rows text)
    // with the fetch size set by `SetFetchRows`; statement errors are dropped (one retry for
    // "Invalid expression"). For a table source: the first `count` rows of the table too, and its
    // total is the count of all its rows, counted when it is first asked for (a sample read for its
    // columns and values alone never counts the table). `RecordIndex` stays as it was.
    void OpenFirst(int count) override;
    // Raises "Query is nil", "Query is not active" or "Query is end" for `index` 1 on a reader that
    // has moved; otherwise moves forward until `RecordIndex` reaches `index`.
    void GotoIndex(int index) override;
    bool HasNext() override;
    void Next() override;
    QString GetFieldName(int index) const override;
    QString GetValue(int index) override;
    QString FilteredValue(int index) override;
    bool IsNull(int index) override;
    // True for columns of the date group (date, time, date-time, timestamps with or without offset).
    bool IsDateTimeColumn(int index) override;
    // Columns whose values carry a type of their own in the dialect (`TDBHelper::GetValueTypeExpression`:
    // SQL Server's sql_variant) of a table source: `Open` reads each value's type beside it.
    bool HasValueTypes(int index) override;
    QString GetValueType(int index) override;
    void SetFetchRows(int rows) override;
    int GetFetchRows() const override;
    // `TotalRows`, after the count that a table's `OpenFirst` left to be done when asked.
    int GetTotalRows() const override;
    bool IsTotalUnknown() const override;

    // Fills `TotalRows`: the access layer's count where it is a count of the whole result, else
    // "select count(1) from (" + `Sql` + ") a"; -1 (logged) when that fails too.
    virtual void CountRows();
    // Fills `TotalRows` by "select count(1) from (" + `Sql` + ") a" alone; -1 (logged) when it fails.
    void CountStatementRows();
    // Gives the connection to the query and the script and makes the dialect helper for it.
    virtual void SetConnection(TUniConnection* connection);
    TUniConnection* Connection() const;
    TUniQuery* Query() const { return FQuery.get(); }

    // The text of `field`'s value in the current row, by the rules above.
    static QString ValueText(const TUniField& field);
    // A date, time or date-time text from a database in the reader's ISO form; a text that is no ISO
    // date or time is returned unchanged.
    static QString IsoDateTimeText(const QString& text);

private:
    void ConfigureQuery(TUniQuery& query) const;
    bool RecordCountIsWhole() const;
    void FillFieldNames();
    void WarnIgnoredResultSets();
    // For a table source with columns whose values carry types of their own: runs the source statement
    // again with the description of each such value's type after the columns.
    void ReadValueTypes();

    std::unique_ptr<TUniQuery> FQuery;
    std::unique_ptr<TUniScript> FScript;
    std::unique_ptr<TDBHelper> FHelper;
    // Whether the result sets that the copy leaves out were looked for (once per `Open`).
    bool FResultSetsChecked = true;
    // For each column, the result column that describes the type of its value; -1 for none.
    std::vector<int> FValueTypeColumns;
    // The statement whose rows `TotalRows` is to count when it is first asked for; empty for none.
    QString FPendingCountSql;
};
