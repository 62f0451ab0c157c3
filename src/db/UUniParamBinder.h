#pragma once

#include "db/UOdbcUtil.h"
#include "db/UUniParams.h"

#include <vector>

class TUniProvider;

// How the values of a parameter are laid out for the driver.
enum class TPlanKind { Text, Int, Double, Bit, Exact, Timestamp, Date, Binary };

// The values of one parameter for a range of rows, converted and laid out as the driver reads them.
struct TParamPlan {
    TPlanKind Kind = TPlanKind::Text;
    SQLSMALLINT CType = SQL_C_WCHAR;
    SQLSMALLINT SqlType = SQL_WVARCHAR;
    SQLULEN ColumnSize = 1;
    SQLSMALLINT Digits = 0;
    qint64 ElementSize = 2;
    std::vector<char> Buffer;
    std::vector<SQLLEN> Indicators;
};

// Converts the values of every parameter of a statement, for rows [from, from + count) of the
// parameter arrays, into the buffers the driver reads, and binds the statement's markers to them.
class TUniParamBinder {
public:
    TUniParamBinder(const TUniParams& params, const TUniProvider& provider, SQLHSTMT statement, int from, int count);
    // Binds every marker to the column arrays of its parameter (native array execution, or one row).
    void BindAll();
    // Binds every marker to the element `row` of its parameter (rows executed one at a time).
    void BindAt(int row);

private:
    void Build(const TUniParam& param, const TUniProvider& provider, int index, int from);
    void Fill(const TUniParam& param, TParamPlan& plan, TFieldType type, int from, int integerDigits, int fractionDigits);
    int FirstMarkerOf(const TUniParam& param) const;

    const TUniParams& FParams;
    SQLHSTMT FStatement;
    int FCount;
    std::vector<TParamPlan> FPlans;
};

// The bytes a row's values take, for splitting large arrays into parts.
qint64 ParamRowBytes(const TUniParams& params, int row);
