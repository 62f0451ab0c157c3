#pragma once

#include "db/UNameValueList.h"
#include "session/UDataConvertModel.h"

#include <QStringList>
#include <memory>

class TDataWriter;
class TDateFormatMatcher;

// One column of a column map as the destination receives it: the destination column, its date or
// number format and the source text that stands for NULL in it.
struct TDestColumn {
    QString Name;
    QString Format;
    QString NullIf;
};

// The name and label of a source item, as a destination set aims its item at the destination of
// that source item.
struct TSourceItemName {
    QString Name;
    QString Label;
};

// One destination item of a session: where the rows go (a table of the target database, or an SQL
// file), the destination columns in column-map order with their formats and NULLIF texts, and the
// writer chosen for the run.
class TDestOptions : public TDataConvertModel {
    BW_CLASS(TDestOptions)
public:
    TDestOptions();
    ~TDestOptions() override;

    // Destination column names in column-map order; column i receives the source's column i. Empty:
    // the destination's columns are matched to the source's by name (`MatchSourceColumns`).
    QStringList DestFields;
    // Column = date or number format.
    TNameValueList Formats;
    // Column = the source text written as NULL in that column.
    TNameValueList NullIfs;
    // The writer chosen by `PrepareWriter` for the run; not owned.
    TDataWriter* Writer = nullptr;

    // The item copies into the one destination of a many-to-one session, and whether the current
    // source item is the first or the last of that session (set by the item map before each item).
    bool NTo1Item = false;
    bool NTo1First = false;
    bool NTo1Last = false;
    // The item serves a set of destinations (a many-to-many session).
    bool SetItem = false;
    // Set by the item map of a many-table Replace, whose existing tables are all emptied before the
    // first one is loaded (each after the tables that refer to it): the table is not emptied again.
    // `EmptyError`, when not empty, says why the table could not be emptied; it then receives no row.
    bool EmptiedBeforeRun = false;
    QString EmptyError;

    // Decides which destination columns take a date format; disabled here, the table item's matches
    // the date columns of its table.
    TDateFormatMatcher* DateFormatMatcher() const { return FDateFormatMatcher.get(); }

    // Marks the item as one of a many-to-one session, with its place among the items.
    void SetNTo1Position(bool first, bool last);

    // Appends `column` to the lists: the name to `DestFields`, a non-empty format to `Formats` (with
    // `dateTest`, only for columns that the date format matcher accepts or that hold numbers), a
    // non-empty NULLIF text to `NullIfs`.
    void AddColumn(const TDestColumn& column, bool dateTest = false);
    // Empties the three lists.
    void ClearColumns();

    // Makes the writers the item chooses between.
    virtual void CreateWriters() = 0;
    // Releases them. Nothing here.
    virtual void FreeWriters() {}
    // Chooses and prepares the writer for the run; it becomes `Writer`.
    virtual void PrepareWriter() = 0;
    // Whether a later item of a many-to-one session must refresh the field map against its source;
    // false: the destination and its writer are prepared once, for the first item.
    virtual bool NeedsRefreshAfterNTo1First() const { return false; }
    // Matches the destination's columns to the columns `sourceColumns` of a later source of a
    // many-to-one session, and lets the writer at work know when they changed.
    virtual void RefreshAfterNTo1First(const QStringList& sourceColumns) = 0;
    // Without a column map (`DestFields` empty), chooses the destination columns for the source
    // columns `sourceColumns` (in the order the source delivers them). Nothing here.
    virtual void MatchSourceColumns(const QStringList& sourceColumns) { (void)sourceColumns; }
    // Whether rows are copied (false when only the structure is created).
    virtual bool CopiesRows() const { return true; }
    // The text that names the destination in descriptions and captions; empty while none is chosen.
    virtual QString GetDestText() const = 0;
    virtual QString GetTableName() const = 0;
    // One column per column of the destination structure, in table order, with the format
    // "auto detect" kept for the date columns.
    virtual void FillDefaultFields() = 0;

    // `Refresh`, `MatchSourceColumns` with the columns the source delivers, then `PrepareWriter`:
    // before a run.
    void PrepareConvert(const QStringList& sourceColumns = {});

protected:
    // Whether a format may be kept for column `name` under the date test.
    virtual bool AcceptsFormat(const QString& name) const;
    void SetDateFormatMatcher(std::unique_ptr<TDateFormatMatcher> matcher);

private:
    std::unique_ptr<TDateFormatMatcher> FDateFormatMatcher;
};
