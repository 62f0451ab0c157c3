#pragma once

#include "db/UNameValueList.h"

#include <QList>
#include <QString>
#include <QStringList>

class TTableCreator;
class TTableInfo;

// One column row of the create-table dialog.
struct TColumnDesign {
    QString Name;
    QString DataType;
    QString DefaultValue;
    bool NotNull = false;
    bool PrimaryKey = false;
    bool AutoIncrement = false;
    // What the grid does not show but the table keeps: the column's place in the primary key
    // (1-based; 0 for a column that was not in it), the identity's "seed,increment", and whether the
    // default is an SQL expression (as long as it is still `ExpressionDefault`).
    int KeyOrdinal = 0;
    QString IdentitySeed = {};
    QString ExpressionDefault = {};
};

// One index row of the create-table dialog.
struct TIndexDesign {
    QString Name;
    QString Columns;
    bool Unique = false;
};

// Where the first problem of a design lies: the message, and the page, row (0-based) and column of the
// cell in question (row -1: the table name).
struct TDesignProblem {
    QString Message;
    bool OnIndexes = false;
    int Row = -1;
    int Column = 0;
    bool IsEmpty() const { return Message.isEmpty(); }
};

// The table the create-table dialog edits, without the window: filled from a table description or a
// list of fields with cleaned and unique names, checked before it is created, and read into a table
// description for the table creator.
class TTableDesign {
public:
    QString Schema;
    QString TableName;
    QList<TColumnDesign> Columns;
    QList<TIndexDesign> Indexes;

    // The cleaned table name, the columns in order with cleaned unique names, their types (the
    // creator's `DefaultType` when empty), defaults and marks, and the indexes with their column lists
    // through the creator's `AdjustName`.
    void FillFromTableInfo(const TTableInfo& info, const TTableCreator& creator);
    // The columns of `fields` (name = type): cleaned unique names, empty defaults, no marks but Not Null
    // on the columns named in `notNullFields`.
    void FillFromFields(const TNameValueList& fields, const TTableCreator& creator,
                        const QStringList& notNullFields = {});
    // `name` made unique among `used` (exact case): its first (limit - 4) characters + "_" + a 3-digit
    // number, 001, or the cut-off "_" number plus one; repeated until it is new. A B, A-B and A+B that
    // all clean to A_B become A_B, A_B_001 and A_B_001_001.
    static QString UniqueName(const QString& name, const QStringList& used, int limit);

    // The first problem of the design, with the dialog's messages; empty when it can be created.
    TDesignProblem Check(const TTableCreator& creator) const;
    // The design as a description: names, types and defaults trimmed, marks as "-1"/"0", index column
    // lists without blanks around their commas. The primary key keeps the order it came with; columns
    // marked later follow in row order.
    void ToTableInfo(TTableInfo& info) const;
};
