/*
 * Builds the format name maps and choice list, detects value and column formats, and prepares
 * values for statements. `PrepareDateText` stores its inputs in members and resolves the format.
 * It passes formats in the rewrite list to the virtual `RewriteForTarget` and the three
 * spreadsheet formats to the serial conversion, then always runs `NormalizeText`. Serial numbers
 * are read with the regional decimal separator captured at construction.
 */
#include "parsing/UDateFormatParser.h"

#include "core/UExceptions.h"
#include "parsing/UTextUtil.h"
#include "platform/URegionalSettings.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace {
const QString ExcelDateTime = QStringLiteral("Excel DateTime");
const QString ExcelDate = QStringLiteral("Excel Date");
const QString ExcelTime = QStringLiteral("Excel Time");

// Day 0 of the serial numbers (OLE Automation dates) and the range of days that stays within the
// years 1 to 9999.
const QDate SerialEpoch(1899, 12, 30);
constexpr double FirstSerialDay = -693593.0; // 0001-01-01
constexpr double EndSerialDay = 2958466.0;   // 10000-01-01, excluded
constexpr qint64 MillisecondsPerDay = 86400000;

// Reads `text` as a floating-point number written with `decimalSeparator` or with a point (the
// spelling that detection recognises). Group separators are not accepted.
bool ReadSerialNumber(const QString& text, QChar decimalSeparator, double& number) {
    // The C locale reads only the point spelling; rejecting group separators makes "1,234" fail
    // instead of reading as 1234.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    const QString trimmed = UTextUtil::TrimBlanks(text);
    bool ok = false;
    // With a regional comma, "45306,5" is read as "45306.5". A text that already holds a point
    // skips this and is read only by the plain attempt below.
    if (decimalSeparator != QLatin1Char('.') && !decimalSeparator.isNull()) {
        QString local = trimmed;
        if (!local.contains(QLatin1Char('.'))) {
            local.replace(decimalSeparator, QLatin1Char('.'));
            number = c.toDouble(local, &ok);
        }
    }
    if (!ok)
        number = c.toDouble(trimmed, &ok);
    return ok && std::isfinite(number);
}
} // namespace

// Runs `Initialize` after the bare constructor; for a plain base parser the base virtuals apply,
// so display names equal format names.
TDateFormatParser::TDateFormatParser() : TDateFormatParser(TNoInitialize{}) {
    Initialize();
}

TDateFormatParser::TDateFormatParser(TNoInitialize)
    : FDecimalSeparator(TRegionalSettings::Current().DecimalSeparator) {}

// Clears first so a repeated call rebuilds rather than appends. Where two format names share a
// lower-cased display form, `insert` keeps the later one.
void TDateFormatParser::Initialize() {
    FDisplayToName.clear();
    for (const QString& name : TDateFormatDetector::FormatNames())
        FDisplayToName.insert(DisplayFormatName(name).toLower(), name);
    FRewriteFormats.clear();
    FRewriteKeys.clear();
    RegisterRewriteFormats();
    FChoiceList = QStringList{UDateFormatNames::AutoDetect};
    for (const QString& name : TDateFormatDetector::FormatNames())
        FChoiceList << DisplayFormatName(name);
}

void TDateFormatParser::RegisterRewriteFormats() {}

void TDateFormatParser::RewriteForTarget() {}

void TDateFormatParser::NormalizeText() {}

bool TDateFormatParser::ReadsIsoText(bool hasOffset, TFieldType fieldType) const {
    Q_UNUSED(hasOffset);
    Q_UNUSED(fieldType);
    return true;
}

QString TDateFormatParser::DisplayFormatName(const QString& formatName) const {
    return formatName;
}

QString TDateFormatParser::ConversionFunctionText(const QString& format, TFieldType) const {
    return format;
}

void TDateFormatParser::AddRewriteFormat(const QString& formatName) {
    if (FRewriteKeys.contains(formatName.toLower()))
        return;
    FRewriteFormats << formatName;
    FRewriteKeys.insert(formatName.toLower());
}

bool TDateFormatParser::IsRewriteFormat(const QString& format) const {
    return FRewriteKeys.contains(format.toLower());
}

void TDateFormatParser::ClearCaches() {
    FMonthCache.clear();
    FAmPmCache.clear();
}

QString TDateFormatParser::FormatNameOfDisplay(const QString& text) const {
    const auto found = FDisplayToName.constFind(text.toLower());
    return found == FDisplayToName.constEnd() ? text : found.value();
}

QString TDateFormatParser::DefaultFormat() const {
    return DisplayFormatName(UDateFormatNames::DefaultFormat);
}

// Emptied on each detection, so month and AM/PM findings from an earlier value do not carry over.
QString TDateFormatParser::DetectValueFormat(const QString& text) {
    ClearCaches();
    return FDetector.DetectFormat(text);
}

QString TDateFormatParser::DetectValueDisplayFormat(const QString& text) {
    const QString format = DetectValueFormat(text);
    if (format.compare(UDateFormatNames::CannotDetect, Qt::CaseInsensitive) == 0)
        return DefaultFormat();
    return DisplayFormatName(format);
}

QString TDateFormatParser::DetectColumnFormat(const QList<QStringList>& rows, int columnIndex) {
    if (rows.isEmpty() || columnIndex < 0 || columnIndex > rows.first().size() - 1)
        return DefaultFormat();
    QString result;
    QStringList texts;
    QStringList formats;
    for (const QStringList& row : rows) {
        if (columnIndex >= row.size())
            continue;
        const QString& value = row.at(columnIndex);
        // Empty and "N/A" values are left out of both lists, so they neither decide the format nor
        // must be read by it.
        if (value.isEmpty() || value.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0)
            continue;
        result = DetectValueFormat(value);
        // Stored normalised because `MatchRow` expects text already passed through
        // `NormalizeText`; `texts` and `formats` stay index-aligned.
        texts << TDateFormatDetector::NormalizeText(value);
        formats << result;
    }
    // The last value decides, except where its format cannot read an earlier value and another
    // format found in the sample reads them all: "15/01/2024" then "10/02/2024" is a day-first
    // column, though the last value alone reads month first, and taking it would swap day and month
    // of every ambiguous date without a word.
    const auto readsAll = [&texts](const QString& format) {
        // A name outside the table, such as "Cannot Detect", reads nothing and so is never chosen.
        const int index = TDateFormatDetector::IndexOfFormat(format);
        if (index < 0)
            return false;
        for (const QString& text : texts)
            if (!TDateFormatDetector::MatchRow(index, text).hasMatch())
                return false;
        return true;
    };
    if (!result.isEmpty() && !readsAll(result)) {
        // Scans back from the second-to-last value, so the latest format that reads every sample
        // wins; if none does, the last value's format stays.
        for (qsizetype i = formats.size() - 2; i >= 0; --i) {
            if (readsAll(formats.at(i))) {
                result = formats.at(i);
                break;
            }
        }
    }
    if (result.isEmpty() || result.compare(UDateFormatNames::CannotDetect, Qt::CaseInsensitive) == 0)
        return DefaultFormat();
    return DisplayFormatName(result);
}

QString TDateFormatParser::PrepareDateText(const QString& value, const QString& format) {
    // Kept in members because the virtual rewrite and normalising steps work on `FText` and
    // `FResolvedFormat`, not on parameters.
    FFormat = format;
    FText = value;
    if (value.isEmpty()) {
        FResolvedFormat = format;
        return QString();
    }
    // Per-record detection may give "Cannot Detect", which matches neither branch below, so such a
    // value only goes through `NormalizeText`.
    if (format.compare(UDateFormatNames::DetectPerRecord, Qt::CaseInsensitive) == 0)
        FResolvedFormat = FDetector.DetectFormat(value);
    else
        FResolvedFormat = FormatNameOfDisplay(format);

    // The rewrite list is checked first, so a format registered there is never passed to the
    // serial conversion.
    if (IsRewriteFormat(FResolvedFormat))
        RewriteForTarget();
    else if (FResolvedFormat == ExcelDateTime || FResolvedFormat == ExcelDate || FResolvedFormat == ExcelTime)
        ConvertSerialNumber();
    NormalizeText();

    // A blank date text reaches the server as its base date (1900-01-01), so a value that does not
    // follow its format must not be rewritten into one: it is passed on as it came, and the server
    // accepts or rejects it as written.
    if (UTextUtil::TrimBlanks(FText).isEmpty() && !UTextUtil::TrimBlanks(value).isEmpty())
        FText = value;
    return FText;
}

void TDateFormatParser::ConvertSerialNumber() {
    double number = 0;
    if (!ReadSerialNumber(FText, FDecimalSeparator, number))
        return;
    // A number out of range raises; a text that did not read as a number returned above and stays
    // as it came.
    if (number < FirstSerialDay || number >= EndSerialDay)
        throw EConvertError(QStringLiteral("'%1' is not a valid date serial number").arg(FText));

    // Whole days plus the fraction as milliseconds: 45306.5 is day 45306 and 43200000 ms, which
    // gives "2024-01-15 12:00:00" from the 1899-12-30 epoch. A fraction that rounds to a full day,
    // as in 1.9999999999, carries over to day 2 with 0 ms.
    double whole = std::trunc(number);
    qint64 milliseconds = std::llround(std::fabs(number - whole) * static_cast<double>(MillisecondsPerDay));
    if (milliseconds >= MillisecondsPerDay) {
        milliseconds -= MillisecondsPerDay;
        whole += 1;
    }
    const QDate date = SerialEpoch.addDays(static_cast<qint64>(whole));
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        throw EConvertError(QStringLiteral("'%1' is not a valid date serial number").arg(FText));

    const qint64 seconds = milliseconds / 1000;
    const QString time =
        QString::asprintf("%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                          static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    const QString day = QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
    // Below 1 only the time is kept; a written fraction keeps both date and time; a whole number
    // such as "45306" gives the date alone.
    if (number < 1)
        FText = time;
    else if (FText.contains(QLatin1Char('.')) || FText.contains(FDecimalSeparator))
        FText = day + QLatin1Char(' ') + time;
    else
        FText = day;
}
