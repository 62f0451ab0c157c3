#pragma once

#include "db/UUniTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>
#include <vector>

// The direction of a parameter; the access layer sends input parameters only.
enum TParamType { ptUnknown, ptInput };

// One parameter value: NULL (the empty alternative) or a value of one kind.
using TUniParamValue = std::variant<std::monostate, QString, qint64, double, bool, TSQLTimeStamp, QByteArray>;

// A parameter of a query: its name (empty for a "?" marker), data type and value, or values when the
// query runs as an array (`TUniParams::SetArraySize`). Item 0 is the single value. Values are converted
// to the data type when the query executes:
// - ftString, ftWideString, memo and other character types: text (sent as UTF-16);
// - integer types: whole numbers; floating-point types: doubles; ftBoolean: a bit;
// - ftBCD, ftFMTBcd, ftCurrency: exact decimal text, sent as a decimal of the precision and scale the
//   values need (text that is no plain decimal number is sent as text for the server to convert);
// - date and time types: timestamps (text that is no ISO date is sent as text);
// - binary types: bytes (text is read as hexadecimal).
// A parameter whose data type is ftUnknown takes the type of its first value.
class TUniParam {
public:
    explicit TUniParam(QString name = {}) : FName(std::move(name)) { FValues.resize(1); }

    const QString& Name() const { return FName; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType type) { FDataType = type; }
    TParamType ParamType() const { return FParamType; }
    void SetParamType(TParamType type) { FParamType = type; }

    // The single value (item 0).
    void SetAsString(const QString& value) { SetValue(0, value, ftWideString); }
    void SetAsInteger(qint64 value) { SetValue(0, value, ftInteger); }
    void SetAsLargeInt(qint64 value) { SetValue(0, value, ftLargeint); }
    void SetAsFloat(double value) { SetValue(0, value, ftFloat); }
    void SetAsBoolean(bool value) { SetValue(0, value, ftBoolean); }
    void SetAsDateTime(const QDateTime& value) { SetValue(0, TSQLTimeStamp::FromDateTime(value), ftDateTime); }
    void SetAsSQLTimeStamp(const TSQLTimeStamp& value) { SetValue(0, value, ftTimeStamp); }
    void SetAsBytes(const QByteArray& value) { SetValue(0, value, ftBlob); }
    // NULL.
    void Clear() { SetNull(0); }
    bool IsNull() const { return IsNull(0); }

    // Items of an array execution (0-based); items never set are NULL.
    void SetAsString(int item, const QString& value) { SetValue(item, value, ftWideString); }
    void SetAsInteger(int item, qint64 value) { SetValue(item, value, ftInteger); }
    void SetAsLargeInt(int item, qint64 value) { SetValue(item, value, ftLargeint); }
    void SetAsFloat(int item, double value) { SetValue(item, value, ftFloat); }
    void SetAsBoolean(int item, bool value) { SetValue(item, value, ftBoolean); }
    void SetAsDateTime(int item, const QDateTime& value) { SetValue(item, TSQLTimeStamp::FromDateTime(value), ftDateTime); }
    void SetAsSQLTimeStamp(int item, const TSQLTimeStamp& value) { SetValue(item, value, ftTimeStamp); }
    void SetAsBytes(int item, const QByteArray& value) { SetValue(item, value, ftBlob); }
    void SetNull(int item);
    // Item `item` set to `value` as it stands (a value taken from another parameter's item).
    void SetItem(int item, const TUniParamValue& value) { SetValue(item, value, FDataType); }
    bool IsNull(int item) const;
    const TUniParamValue& Item(int item) const;

    int ArraySize() const { return int(FValues.size()); }
    void SetArraySize(int size);

private:
    void SetValue(int item, TUniParamValue value, TFieldType typeWhenUnknown);

    QString FName;
    TFieldType FDataType = ftUnknown;
    TParamType FParamType = ptInput;
    std::vector<TUniParamValue> FValues;
};

// The parameters of a query, made from the markers of its SQL text: ":name" (also :"quoted name" and
// :[bracketed name]) and "?". A name used twice is one parameter bound at both places; names compare
// without regard to case. Markers inside strings, quoted or bracketed names and comments are text, and
// so is "::".
class TUniParams {
public:
    int Count() const { return int(FParams.size()); }
    // The parameter at `index` (0-based, in the order of first appearance); raises `EUniError` outside
    // the range.
    TUniParam& operator[](int index) const;
    TUniParam* FindParam(const QString& name) const;
    // Raises "Parameter 'name' not found".
    TUniParam& ParamByName(const QString& name) const;

    // The number of value rows of an array execution (1 for a single execution), for every parameter.
    int ArraySize() const { return FArraySize; }
    void SetArraySize(int size);

    // Parses `sql`: the parameters found, and the text with every marker replaced by "?". The parameter
    // index of each "?" in order is in `Positions`.
    void Parse(const QString& sql);
    const QString& OdbcSql() const { return FOdbcSql; }
    const std::vector<int>& Positions() const { return FPositions; }
    void Clear();

private:
    std::vector<std::unique_ptr<TUniParam>> FParams;
    std::vector<int> FPositions;
    QString FOdbcSql;
    int FArraySize = 1;
};
