/*
 * Gives the access layer's data set and its fields. A TUniDataSet holds at most one TUniResult.
 * Each TUniField reads the cell of its column from that result's current row, so every value
 * accessor sees the row that Next or First last made current. Value accessors test the cell for
 * NULL first. They then use the stored value kind directly (integer, double, float, bit, bytes,
 * date structure), or else parse the text, raising EConvertError when it does not parse. The data
 * set forwards navigation to its result and drops that result on Close or when the connection
 * closes. It attaches itself to its connection so the connection can reach it.
 */
#include "db/UUniDataSet.h"

#include "db/UUniConnection.h"
#include "db/UUniCursor.h"
#include "db/UUniError.h"

#include <cmath>
#include <cstring>
#include <limits>

// ---------------------------------------------------------------------------------------------------
// TUniField

TUniField::TUniField(const TUniResult* result, int index, TUniColumnInfo info)
    : FResult(result), FIndex(index), FInfo(std::move(info)) {}

// Long columns report 0, and exact numeric types report their scale rather than their precision.
// Others report ColumnSize clamped to int, so a size of 4294967295 becomes 2147483647.
int TUniField::Size() const {
    if (FInfo.Long)
        return 0;
    if (IsExactNumericFieldType(FInfo.DataType))
        return FInfo.DecimalDigits;
    return int(qMin<qulonglong>(FInfo.ColumnSize, qulonglong(std::numeric_limits<int>::max())));
}

// Same clamp as Size, but applied to every type, long or exact.
int TUniField::Precision() const {
    return int(qMin<qulonglong>(FInfo.ColumnSize, qulonglong(std::numeric_limits<int>::max())));
}

int TUniField::Scale() const { return FInfo.DecimalDigits; }

bool TUniField::IsNull() const { return FResult->Cell(FIndex).Null; }

namespace {
// Copies sizeof(T) bytes with memcpy, so no alignment of Data is assumed. The caller picks T to
// match the cell's value kind.
template <class T>
T Read(const TUniCell& cell) {
    T value{};
    std::memcpy(&value, cell.Data, sizeof(T));
    return value;
}

// Text cells hold UTF-16 code units, so the byte length is halved: 10 bytes give 5 characters.
QString CellText(const TUniCell& cell) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(cell.Data), qsizetype(cell.Length / 2));
}

// The SQL Server drivers write decimals between -1 and 1 without their leading zero (".5", "-.25");
// the text is completed so that it reads as a number everywhere.
QString NormalizeDecimalText(QString text) {
    if (text.startsWith(QLatin1Char('.')))
        text.prepend(QLatin1Char('0'));
    else if (text.startsWith(QStringLiteral("-.")))
        text.insert(1, QLatin1Char('0'));
    return text;
}

[[noreturn]] void ConvertFailure(const QString& text, const char* what) {
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}
} // namespace

// Non-text kinds are formatted from their stored value. Only Text cells go past the switch, where
// the column's declared data type decides between decimal completion, float reformatting and
// trimming.
QString TUniField::Text() const {
    const TUniCell cell = FResult->Cell(FIndex);
    if (cell.Null)
        return {};
    switch (FInfo.Kind) {
    case TUniValueKind::Int64:
        return QString::number(Read<qint64>(cell));
    case TUniValueKind::Double:
        return DoubleToText(Read<double>(cell));
    case TUniValueKind::Single:
        return SingleToText(Read<float>(cell));
    case TUniValueKind::Bit:
        // These two words are the ones AsBoolean accepts back once lowered.
        return Read<unsigned char>(cell) ? QStringLiteral("True") : QStringLiteral("False");
    case TUniValueKind::Binary:
        return BytesToHex(QByteArray(cell.Data, qsizetype(cell.Length)));
    case TUniValueKind::Date:
    case TUniValueKind::Time:
    case TUniValueKind::TimeStamp:
    case TUniValueKind::TimeStampOffset:
        return DateTimeCellText(FInfo, cell);
    case TUniValueKind::Text:
        break;
    }
    QString text = CellText(cell);
    if (IsExactNumericFieldType(FInfo.DataType))
        return NormalizeDecimalText(text);
    if (FInfo.DataType == ftFloat) {
        // Floating-point values that a driver gives as text ("1.0e+300") in the shortest form.
        double value = 0;
        bool ok = ReadPlainDouble(text, value);
        if (!ok)
            value = text.toDouble(&ok);
        return ok ? DoubleToText(value) : text;
    }
    // Trimming happens only when the result asks for it, and only for fixed-length character
    // types. It removes trailing spaces only; leading spaces and other whitespace stay.
    if (FResult->TrimFixedChar && (FInfo.DataType == ftFixedChar || FInfo.DataType == ftFixedWideChar)) {
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        text.truncate(end);
    }
    return text;
}

QString TUniField::AsString() const { return Text(); }

// NULL reads as 0. Floating values are rounded only when finite and below 9.2e18 in magnitude,
// just under qint64's maximum, so 2.5 gives 3 and 1e19 raises.
qint64 TUniField::AsLargeInt() const {
    const TUniCell cell = FResult->Cell(FIndex);
    if (cell.Null)
        return 0;
    switch (FInfo.Kind) {
    case TUniValueKind::Int64:
        return Read<qint64>(cell);
    case TUniValueKind::Bit:
        return Read<unsigned char>(cell) ? 1 : 0;
    case TUniValueKind::Double:
    case TUniValueKind::Single: {
        const double value = FInfo.Kind == TUniValueKind::Double ? Read<double>(cell) : double(Read<float>(cell));
        if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
            ConvertFailure(Text(), "integer value");
        return qRound64(value);
    }
    default:
        break;
    }
    // Text is tried as a whole integer first, which keeps full 64-bit precision for
    // "9007199254740993". Failing that it is read as a double, so decimal text "12.6" gives 13.
    const QString text = Text().trimmed();
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) >= 9.2e18)
        ConvertFailure(text, "integer value");
    return qRound64(value);
}

// Narrows AsLargeInt and raises outside int's range, for example for 3000000000.
int TUniField::AsInteger() const {
    const qint64 value = AsLargeInt();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        ConvertFailure(Text(), "integer value");
    return int(value);
}

double TUniField::AsFloat() const {
    const TUniCell cell = FResult->Cell(FIndex);
    if (cell.Null)
        return 0;
    switch (FInfo.Kind) {
    case TUniValueKind::Int64:
        return double(Read<qint64>(cell));
    case TUniValueKind::Double:
        return Read<double>(cell);
    case TUniValueKind::Single:
        return double(Read<float>(cell));
    case TUniValueKind::Bit:
        return Read<unsigned char>(cell) ? 1 : 0;
    default:
        break;
    }
    const QString text = Text().trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        ConvertFailure(text, "floating point value");
    return value;
}

// NULL gives false, and floating kinds go through AsFloat. Text is compared after trimming and
// lowering: "True", "1" and "-1" give true, "False" and "0" give false, and anything else, such as
// "yes", raises.
bool TUniField::AsBoolean() const {
    const TUniCell cell = FResult->Cell(FIndex);
    if (cell.Null)
        return false;
    switch (FInfo.Kind) {
    case TUniValueKind::Bit:
        return Read<unsigned char>(cell) != 0;
    case TUniValueKind::Int64:
        return Read<qint64>(cell) != 0;
    case TUniValueKind::Double:
    case TUniValueKind::Single:
        return AsFloat() != 0;
    default:
        break;
    }
    const QString text = Text().trimmed().toLower();
    if (text == QStringLiteral("true") || text == QStringLiteral("1") || text == QStringLiteral("-1"))
        return true;
    if (text == QStringLiteral("false") || text == QStringLiteral("0"))
        return false;
    // No return follows, because ConvertFailure is declared noreturn.
    ConvertFailure(Text(), "boolean value");
}

// Date and time kinds are read from their structure. Any other column must hold text that
// TSQLTimeStamp::Parse accepts, or the call raises.
TSQLTimeStamp TUniField::AsSQLTimeStamp() const {
    if (IsNull())
        return {};
    if (IsDateTimeValueKind(FInfo.Kind))
        return DateTimeCellValue(FInfo, FResult->Cell(FIndex));
    const QString text = Text();
    TSQLTimeStamp value;
    if (!TSQLTimeStamp::Parse(text, value))
        ConvertFailure(text, "date and time");
    return value;
}

// NULL gives an invalid QDateTime rather than a conversion.
QDateTime TUniField::AsDateTime() const {
    if (IsNull())
        return {};
    return AsSQLTimeStamp().ToDateTime();
}

// Non-binary values come back as the UTF-8 bytes of Text. A number 12 therefore gives "12", not
// its eight stored bytes.
QByteArray TUniField::AsBytes() const {
    const TUniCell cell = FResult->Cell(FIndex);
    if (cell.Null)
        return {};
    if (FInfo.Kind == TUniValueKind::Binary)
        return QByteArray(cell.Data, qsizetype(cell.Length));
    return Text().toUtf8();
}

// Numeric, bit and binary kinds give typed variants. Dates, times and text all fall through to
// Text, so a date column yields its ISO string, not a QDateTime.
QVariant TUniField::Value() const {
    const TUniCell cell = FResult->Cell(FIndex);
    if (cell.Null)
        return {};
    switch (FInfo.Kind) {
    case TUniValueKind::Int64:
        return QVariant::fromValue(Read<qint64>(cell));
    case TUniValueKind::Double:
        return Read<double>(cell);
    case TUniValueKind::Single:
        return Read<float>(cell);
    case TUniValueKind::Bit:
        return Read<unsigned char>(cell) != 0;
    case TUniValueKind::Binary:
        return QByteArray(cell.Data, qsizetype(cell.Length));
    case TUniValueKind::Date:
    case TUniValueKind::Time:
    case TUniValueKind::TimeStamp:
    case TUniValueKind::TimeStampOffset:
    case TUniValueKind::Text:
        break;
    }
    return Text();
}

// ---------------------------------------------------------------------------------------------------
// TUniDataSet

TUniDataSet::TUniDataSet(TComponent* owner) : TComponent(owner) {}

// The result is released first, while the data set is still attached to its connection.
TUniDataSet::~TUniDataSet() {
    FResult.reset();
    if (FConnection)
        FConnection->DetachDataSet(this);
}

// Setting the same connection again keeps the current result. Any real switch drops it before
// detaching from the old connection.
void TUniDataSet::SetConnection(TUniConnection* connection) {
    if (connection == FConnection)
        return;
    ConnectionClosing();
    if (FConnection)
        FConnection->DetachDataSet(this);
    FConnection = connection;
    if (FConnection)
        FConnection->AttachDataSet(this);
}

void TUniDataSet::Close() { FResult.reset(); }

bool TUniDataSet::Eof() const { return !FResult || FResult->Eof; }

void TUniDataSet::Next() {
    if (FResult)
        FResult->Next();
}

// Does nothing without a result. Otherwise it raises unless the result keeps its rows and can go
// back.
void TUniDataSet::First() {
    if (FResult && !FResult->First())
        throw EUniError(QStringLiteral("The data set is unidirectional: it cannot return to its first row."));
}

// Gives 0 both before the first row and after the last.
qint64 TUniDataSet::RecNo() const { return FResult && !FResult->Eof ? FResult->RecNo : 0; }

// A count from the row count statement wins, and if that statement failed its error is raised. A
// caching result reads every remaining row into Store to count them, which closes the cursor.
// Otherwise only rows fetched so far are counted, fewer than the total while the cursor is open.
qint64 TUniDataSet::RecordCount() {
    if (!FResult)
        return 0;
    if (FResult->KnownRecordCount >= 0)
        return FResult->KnownRecordCount;
    if (!FResult->RecordCountError.isEmpty())
        throw EUniError(FResult->RecordCountError);
    if (FResult->Caching) {
        FResult->ReleaseCursor();
        return FResult->Store.Rows();
    }
    return FResult->RowsFetched;
}

// Gives 0 once the cursor has been released, since the count is kept on the cursor.
int TUniDataSet::FurtherResultSets() const {
    return FResult && FResult->Cursor ? FResult->Cursor->FurtherResultSets() : 0;
}

int TUniDataSet::FieldCount() const { return FResult ? int(FResult->Fields.size()) : 0; }

TUniField* TUniDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EUniError(QStringLiteral("Field index out of range: %1").arg(index));
    return FResult->Fields[size_t(index)].get();
}

// Names match case-insensitively. When names repeat, the first in column order wins.
TUniField* TUniDataSet::FindField(const QString& name) const {
    if (!FResult)
        return nullptr;
    for (const auto& field : FResult->Fields)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TUniField* TUniDataSet::FieldByName(const QString& name) const {
    TUniField* field = FindField(name);
    if (!field)
        throw EUniError(QStringLiteral("Field '%1' not found").arg(name));
    return field;
}

QStringList TUniDataSet::FieldNames() const {
    QStringList names;
    if (FResult)
        for (const auto& field : FResult->Fields)
            names.append(field->FieldName());
    return names;
}

// Reads the remaining rows into memory first, so the new owner receives no open cursor. This data
// set is left without a result.
std::unique_ptr<TUniResult> TUniDataSet::TakeResult() {
    if (FResult)
        FResult->ReleaseCursor();
    return std::move(FResult);
}

// Unlike SetResult, the adopted result's current row is left as it is.
void TUniDataSet::AdoptResult(std::unique_ptr<TUniResult> result) { FResult = std::move(result); }

bool TUniDataSet::HasOpenCursor() const { return FResult && FResult->HasOpenCursor(); }

void TUniDataSet::ReleaseCursor() {
    if (FResult)
        FResult->ReleaseCursor();
}

void TUniDataSet::ConnectionClosing() { FResult.reset(); }

// The result is dropped and the pointer cleared without calling DetachDataSet.
void TUniDataSet::ForgetConnection() {
    ConnectionClosing();
    FConnection = nullptr;
}

// A fresh result (RecNo 0) is moved onto its first row, so Eof and the fields reflect that row
// right after opening.
void TUniDataSet::SetResult(std::unique_ptr<TUniResult> result) {
    FResult = std::move(result);
    if (FResult && FResult->RecNo == 0)
        FResult->Next();
}

void TUniDataSet::RequireActive() const {
    if (!FResult)
        throw EUniError(QStringLiteral("The data set is not open."));
}
