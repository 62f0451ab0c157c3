/*
 * Turns a date value that has already been matched to one of the detector's formats into the ISO
 * text SQLite reads. RegisterRewriteFormats hands the base every non-serial format name.
 * RewriteForTarget then finds FResolvedFormat among the detector's names, unwraps ISODate and
 * detects the inner text again, and translates local month and AM/PM words. It then matches the
 * row's expression and assembles the result from the capture groups in the order of the row's part
 * list. Every failed step returns early, so FText changes only when a date or a time part was
 * assembled.
 */
#include "parsing/USqliteDateFormatParser.h"

#include "parsing/UTextUtil.h"

namespace {
const QString IsoDateFormat = QStringLiteral("ISODate");

// Formats whose name begins with "Excel " count as serial; they are left out at registration and
// rejected again after ISODate unwrapping.
bool IsSerialFormat(const QString& name) {
    return name.startsWith(QLatin1String("Excel "));
}

// Pads only a shorter text, so "5" becomes "05" and an empty minute becomes "00"; "123" stays as
// it is.
QString TwoDigits(const QString& number) {
    return number.size() < 2 ? number.rightJustified(2, QLatin1Char('0')) : number;
}

// The month number (1-12) of an English month word, recognised by its first three letters, or 0.
int MonthOfWord(const QString& word) {
    // The list index plus one is the month number, so EnglishMonths must run in calendar order.
    const QString lower = word.toLower();
    const QStringList& english = TDateLocaleTranslator::EnglishMonths();
    for (qsizetype i = 0; i < english.size(); ++i) {
        if (lower.startsWith(english.at(i)))
            return static_cast<int>(i + 1);
    }
    return 0;
}

// The text inside ISODate("...") in any letter case, or a null text when the wrapper is missing.
QString IsoDateContent(const QString& text) {
    // Returns a null text rather than an empty one when the opener or the closing `")` is missing,
    // so the caller can tell a missing wrapper from empty content. Only the opener is searched
    // without regard to case.
    const QString open = QStringLiteral("ISODATE(\"");
    const qsizetype start = text.indexOf(open, 0, Qt::CaseInsensitive);
    if (start < 0)
        return QString();
    const qsizetype from = start + open.size();
    const qsizetype end = text.indexOf(QStringLiteral("\")"), from);
    return end < 0 ? QString() : text.mid(from, end - from);
}
} // namespace

TSqliteDateFormatParser::TSqliteDateFormatParser() : TDateFormatParser(TNoInitialize{}) {
    Initialize();
}

void TSqliteDateFormatParser::RegisterRewriteFormats() {
    for (const QString& name : TDateFormatDetector::FormatNames()) {
        if (!IsSerialFormat(name))
            AddRewriteFormat(name);
    }
}

void TSqliteDateFormatParser::RewriteForTarget() {
    // The exact lookup comes first; the case-insensitive pass runs only when it fails, because the
    // loop stops once index is set. A name found by neither means no rewrite.
    int index = TDateFormatDetector::IndexOfFormat(FResolvedFormat);
    const QStringList& names = TDateFormatDetector::FormatNames();
    for (qsizetype i = 0; i < names.size() && index < 0; ++i) {
        if (names.at(i).compare(FResolvedFormat, Qt::CaseInsensitive) == 0)
            index = static_cast<int>(i);
    }
    if (index < 0)
        return;

    // The work is done on a copy, so each early return below leaves FText as it was.
    QString text = FText;
    if (names.at(index) == IsoDateFormat) {
        text = IsoDateContent(text);
        index = text.isNull() ? -1 : Detector().DetectFormatIndex(text);
        // An undetected inner text, a nested ISODate, or a serial inner format leaves the whole
        // value unchanged, wrapper included.
        if (index < 0 || names.at(index) == IsoDateFormat || IsSerialFormat(names.at(index)))
            return;
    }
    // MonthOfWord knows only English month words, and the hour code tests for a leading 'P' or
    // 'A', so local words must be translated before matching.
    if (Translator().ContainsLocalMonth(text))
        text = Translator().TranslateMonths(text);
    if (Translator().ContainsLocalAmPm(text))
        text = Translator().TranslateAmPm(text);

    const QRegularExpressionMatch match =
        TDateFormatDetector::MatchRow(index, TDateFormatDetector::NormalizeText(text));
    if (!match.hasMatch())
        return;

    QString year, year2, century, month, day, hour, minute, second, fraction, amPm;
    // Capture group i+1 holds part i, so each row's part list must follow its expression's groups
    // in order. The detector's names and rows share indices.
    const std::vector<TDatePart>& parts = TDateFormatDetector::Rows()[static_cast<size_t>(index)].Parts;
    for (size_t i = 0; i < parts.size(); ++i) {
        const QString captured = match.captured(static_cast<int>(i + 1));
        switch (parts[i]) {
        case TDatePart::Year4:
            year = captured;
            break;
        case TDatePart::Year2:
            year2 = captured;
            break;
        case TDatePart::Century:
            century = captured;
            break;
        case TDatePart::Month:
            month = captured;
            break;
        case TDatePart::MonthWord: {
            const int number = MonthOfWord(captured);
            // One unknown month word cancels the whole rewrite.
            if (number == 0)
                return;
            month = QString::number(number);
            break;
        }
        case TDatePart::Day:
            day = captured;
            break;
        case TDatePart::Hour:
            hour = captured;
            break;
        case TDatePart::Minute:
            minute = captured;
            break;
        case TDatePart::Second:
            second = captured;
            break;
        case TDatePart::Fraction:
            fraction = captured;
            break;
        case TDatePart::AmPm:
            amPm = captured;
            break;
        // Zone and serial parts are matched but dropped from the output.
        case TDatePart::ZoneHour:
        case TDatePart::ZoneMinute:
        case TDatePart::ZoneWord:
        case TDatePart::Serial:
            break;
        }
    }
    // A century "19" with year2 "85" gives "1985", and this overrides a four-digit year. Year2
    // "85" alone gives "2085".
    if (!century.isEmpty())
        year = century + year2;
    else if (year.isEmpty() && !year2.isEmpty())
        year = QStringLiteral("20") + year2;

    QString result;
    // A missing day becomes "01": year "2024", month "3" and no day give "2024-03-01".
    if (!year.isEmpty()) {
        result = year + QLatin1Char('-') + TwoDigits(month) + QLatin1Char('-') +
                 TwoDigits(day.isEmpty() ? QStringLiteral("1") : day);
    }
    if (!hour.isEmpty()) {
        int hours = hour.toInt();
        // "3" with PM gives 15 and "12" with AM gives 0; "12" with PM stays 12.
        if (amPm.startsWith(QLatin1Char('P')) && hours < 12)
            hours += 12;
        else if (amPm.startsWith(QLatin1Char('A')) && hours == 12)
            hours = 0;
        QString time = TwoDigits(QString::number(hours)) + QLatin1Char(':') + TwoDigits(minute) +
                       QLatin1Char(':') + TwoDigits(second.isEmpty() ? QStringLiteral("0") : second);
        if (!fraction.isEmpty())
            time += QLatin1Char('.') + fraction;
        // The time stands alone when no year was captured; otherwise it follows the date after a
        // blank.
        result = result.isEmpty() ? time : result + QLatin1Char(' ') + time;
    }
    if (!result.isEmpty())
        FText = result;
}
