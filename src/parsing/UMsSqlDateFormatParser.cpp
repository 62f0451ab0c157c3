#include "parsing/UMsSqlDateFormatParser.h"

#include "parsing/UTextUtil.h"

using namespace UTextUtil;

namespace {

// The rules of the rewrite table; formats that share a rule share an entry.
enum class TRule {
    DayMonthYear4,        // dd/mm/yyyy, dd.mm.yyyy, dd-mm-yyyy
    DayMonthYear4Dot,     // dd.mm.yyyy.
    Year2MonthDay,        // yy.mm.dd, yy/mm/dd
    DayMonthYear2,        // dd/mm/yy, dd.mm.yy, dd-mm-yy
    MonthDayYear2,        // mm/dd/yy, mm-dd-yy
    MonthDotTime,         // mm.dd.yyyy hh24.mi.ss
    DayDotYear4Time,      // dd.mm.yyyy hh24:mi:ss
    DaySlashYear4DotTime, // dd/mm/yyyy hh24.mi
    DayDashYear2Time,     // dd-mm-yy hh24:mi
    UnderscoreAll,        // yyyy_mm_dd_hh24:mi:ss
    UnderscoreDate,       // yyyy_mm_dd hh24:mi:ss
    BlankDate,            // yyyy mm dd hh24:mi:ss
    UnderscoreDateTime,   // yyyy_mm_dd hh24_mi_ss
    DayDotYear4DotTime,   // dd.mm.yyyy. hh24:mi:ss
    Compact14,            // yyyymmddhh24miss
    YearMonthCompact,     // yyyymm
    YearMonthDash,        // yyyy-mm
    ColonDate,            // yyyy:mm:dd
    ColonDateTime,        // yyyy:mm:dd hh24:mi:ss, yyyy:mm:dd hh24:mi:ssTZR
    DashedDotTime,        // yyyy-mm-dd-hh24.mi.ss.ffffff
    SlashAmPmFirst,       // yyyy/mm/dd AM hh:mi:ss
    DaySlashYear4AmPm,    // dd/mm/yyyy hh:mi:ss AM
    MonthSlashYear2Time,  // mm/dd/yy hh:mi AM, mm/dd/yy hh:mi:ss AM, mm/dd/yy hh24:mi:ss
    DayMonYear2,          // dd mon yy
    DayDashMonYear2,      // dd-mon-yy
    DayMonYear4,          // dd mon yyyy
    DayMonYear4Time,      // dd mon yyyy hh24:mi:ss:fff
    WeekdayCommaDate,     // dy, dd mon yyyy
    WeekdayCommaDateTime, // dy, dd mon yyyy hh24:mi:ss TZR
    WeekdayGmt,           // dy mon dd yyyy hh24:mi:ss GMTTZR
    WeekdayYearLast,      // dy mon dd hh24:mi:ss TZR yyyy
    LogTimestamp,         // dd/mon/yyyy:hh24:mi:ss TZR
    TrailingUtc,          // yyyy-mm-dd hh24:mi:ss UTC
};

// The rewrite table in order: 42 format names.
const struct {
    const char* Name;
    TRule Rule;
} RewriteTable[] = {
    {"dd/mm/yyyy", TRule::DayMonthYear4},
    {"dd.mm.yyyy", TRule::DayMonthYear4},
    {"dd-mm-yyyy", TRule::DayMonthYear4},
    {"dd.mm.yyyy.", TRule::DayMonthYear4Dot},
    {"yy.mm.dd", TRule::Year2MonthDay},
    {"yy/mm/dd", TRule::Year2MonthDay},
    {"dd/mm/yy", TRule::DayMonthYear2},
    {"dd.mm.yy", TRule::DayMonthYear2},
    {"dd-mm-yy", TRule::DayMonthYear2},
    {"mm/dd/yy", TRule::MonthDayYear2},
    {"mm-dd-yy", TRule::MonthDayYear2},
    {"mm.dd.yyyy hh24.mi.ss", TRule::MonthDotTime},
    {"dd.mm.yyyy hh24:mi:ss", TRule::DayDotYear4Time},
    {"dd/mm/yyyy hh24.mi", TRule::DaySlashYear4DotTime},
    {"dd-mm-yy hh24:mi", TRule::DayDashYear2Time},
    {"yyyy_mm_dd_hh24:mi:ss", TRule::UnderscoreAll},
    {"yyyy_mm_dd hh24:mi:ss", TRule::UnderscoreDate},
    {"yyyy mm dd hh24:mi:ss", TRule::BlankDate},
    {"yyyy_mm_dd hh24_mi_ss", TRule::UnderscoreDateTime},
    {"dd.mm.yyyy. hh24:mi:ss", TRule::DayDotYear4DotTime},
    {"yyyymmddhh24miss", TRule::Compact14},
    {"yyyymm", TRule::YearMonthCompact},
    {"yyyy-mm", TRule::YearMonthDash},
    {"yyyy:mm:dd", TRule::ColonDate},
    {"yyyy:mm:dd hh24:mi:ss", TRule::ColonDateTime},
    {"yyyy:mm:dd hh24:mi:ssTZR", TRule::ColonDateTime},
    {"yyyy-mm-dd-hh24.mi.ss.ffffff", TRule::DashedDotTime},
    {"yyyy/mm/dd AM hh:mi:ss", TRule::SlashAmPmFirst},
    {"dd/mm/yyyy hh:mi:ss AM", TRule::DaySlashYear4AmPm},
    {"mm/dd/yy hh:mi AM", TRule::MonthSlashYear2Time},
    {"mm/dd/yy hh:mi:ss AM", TRule::MonthSlashYear2Time},
    {"mm/dd/yy hh24:mi:ss", TRule::MonthSlashYear2Time},
    {"dd mon yy", TRule::DayMonYear2},
    {"dd-mon-yy", TRule::DayDashMonYear2},
    {"dd mon yyyy", TRule::DayMonYear4},
    {"dd mon yyyy hh24:mi:ss:fff", TRule::DayMonYear4Time},
    {"dy, dd mon yyyy", TRule::WeekdayCommaDate},
    {"dy, dd mon yyyy hh24:mi:ss TZR", TRule::WeekdayCommaDateTime},
    {"dy mon dd yyyy hh24:mi:ss GMTTZR", TRule::WeekdayGmt},
    {"dy mon dd hh24:mi:ss TZR yyyy", TRule::WeekdayYearLast},
    {"dd/mon/yyyy:hh24:mi:ss TZR", TRule::LogTimestamp},
    {"yyyy-mm-dd hh24:mi:ss UTC", TRule::TrailingUtc},
};

const QString Space = QStringLiteral(" ");
const QString Dash = QStringLiteral("-");
const QString WeekdayYearLastFormat = QStringLiteral("dy mon dd hh24:mi:ss TZR yyyy");

// The trailing numeric time zone that the normalising step removes.
const QRegularExpression& ZonePattern() {
    static const QRegularExpression pattern = [] {
        QRegularExpression p(QStringLiteral(R"([+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)"));
        p.optimize();
        return p;
    }();
    return pattern;
}

QString Join(const QString& a, const QString& b, const QString& c) {
    return a + Dash + b + Dash + c;
}

// Splits a date written with one-digit days or months ("5/1/2020") into day, month and year. Only
// texts of exactly three parts, day and month of one or two characters and a year of `yearLength`
// characters, qualify; any other text gives false.
bool SplitShortDate(const QString& t, QChar separator, qsizetype yearLength, QString& first, QString& second,
                    QString& year) {
    const QStringList parts = t.split(separator);
    if (parts.size() != 3)
        return false;
    const auto shortPart = [](const QString& part) { return part.size() == 1 || part.size() == 2; };
    if (!shortPart(parts.at(0)) || !shortPart(parts.at(1)) || parts.at(2).size() != yearLength)
        return false;
    first = parts.at(0);
    second = parts.at(1);
    year = parts.at(2);
    return true;
}

// "date time" with the date split at `separator` into day, month and year: y-m-d time.
QString DayFirstDateTime(const QString& t, const QString& separator, const QString& time,
                         const QString& yearPrefix = QString()) {
    const QString date = Before(t, Space);
    const QString d = Before(date, separator);
    const QString rest = After(date, separator);
    const QString m = Before(rest, separator);
    const QString y = After(rest, separator);
    return yearPrefix + Join(y, m, d) + Space + time;
}

// d.m.y. -> y-m-d for a date closed by a dot.
QString DayDotYearDot(const QString& date) {
    const QString d = Before(date, QStringLiteral("."));
    QString rest = After(date, QStringLiteral("."));
    const QString m = Before(rest, QStringLiteral("."));
    rest = After(rest, QStringLiteral("."));
    const QString y = Before(rest, QStringLiteral("."));
    return Join(y, m, d);
}

// Rewrites `t`, a value of the format `format` that follows `rule`.
QString Rewrite(TRule rule, const QString& format, const QString& t) {
    const qsizetype length = t.size();
    // The date separator of the day-first fixed-width formats ("dd/mm/yyyy", "dd.mm.yy" ...).
    const QChar dateSeparator = format.size() > 2 ? format.at(2) : QChar();
    switch (rule) {
    case TRule::DayMonthYear4: {
        if (length == 10)
            return Chars(t, 7, 4) + Dash + Chars(t, 4, 2) + Dash + Chars(t, 1, 2);
        // A padded value, or a day or month of one digit, would otherwise pass on in day-first
        // order, which the server reads month first.
        const QString trimmed = TrimBlanks(t);
        if (trimmed.size() == 10)
            return Chars(trimmed, 7, 4) + Dash + Chars(trimmed, 4, 2) + Dash + Chars(trimmed, 1, 2);
        QString d, m, y;
        if (SplitShortDate(trimmed, dateSeparator, 4, d, m, y))
            return Join(y, m, d);
        return t;
    }
    case TRule::DayMonthYear4Dot:
        return DayDotYearDot(t);
    case TRule::Year2MonthDay:
        if (length == 8)
            return Chars(t, 4, 2) + Dash + Chars(t, 7, 2) + QStringLiteral("-20") + Chars(t, 1, 2);
        return t;
    case TRule::DayMonthYear2: {
        if (length == 8)
            return Chars(t, 4, 2) + Dash + Chars(t, 1, 2) + QStringLiteral("-20") + Chars(t, 7, 2);
        // As above: padded values and one-digit days or months keep their day-first meaning.
        const QString trimmed = TrimBlanks(t);
        if (trimmed.size() == 8)
            return Chars(trimmed, 4, 2) + Dash + Chars(trimmed, 1, 2) + QStringLiteral("-20") +
                   Chars(trimmed, 7, 2);
        QString d, m, y;
        if (SplitShortDate(trimmed, dateSeparator, 2, d, m, y))
            return m + Dash + d + QStringLiteral("-20") + y;
        return t;
    }
    case TRule::MonthDayYear2:
        if (length == 8)
            return Chars(t, 1, 2) + Dash + Chars(t, 4, 2) + QStringLiteral("-20") + Chars(t, 7, 2);
        return t;
    case TRule::MonthDotTime:
        return ReplaceEvery(Before(t, Space), QStringLiteral("."), QStringLiteral("/")) + Space +
               ReplaceEvery(After(t, Space), QStringLiteral("."), QStringLiteral(":"));
    case TRule::DayDotYear4Time:
        return DayFirstDateTime(t, QStringLiteral("."), After(t, Space));
    case TRule::DaySlashYear4DotTime:
        return DayFirstDateTime(t, QStringLiteral("/"),
                                ReplaceFirst(After(t, Space), QStringLiteral("."), QStringLiteral(":")));
    case TRule::DayDashYear2Time:
        return DayFirstDateTime(t, Dash, After(t, Space), QStringLiteral("20"));
    case TRule::UnderscoreAll: {
        QString r = ReplaceFirst(t, QStringLiteral("_"), Dash);
        r = ReplaceFirst(r, QStringLiteral("_"), Dash);
        return ReplaceFirst(r, QStringLiteral("_"), Space);
    }
    case TRule::UnderscoreDate: {
        const QString r = ReplaceFirst(t, QStringLiteral("_"), Dash);
        return ReplaceFirst(r, QStringLiteral("_"), Dash);
    }
    case TRule::BlankDate: {
        const QString r = ReplaceFirst(t, Space, Dash);
        return ReplaceFirst(r, Space, Dash);
    }
    case TRule::UnderscoreDateTime: {
        QString r = ReplaceFirst(t, QStringLiteral("_"), Dash);
        r = ReplaceFirst(r, QStringLiteral("_"), Dash);
        r = ReplaceFirst(r, QStringLiteral("_"), QStringLiteral(":"));
        return ReplaceFirst(r, QStringLiteral("_"), QStringLiteral(":"));
    }
    case TRule::DayDotYear4DotTime:
        return DayDotYearDot(Before(t, Space)) + Space + After(t, Space);
    case TRule::Compact14:
        return Chars(t, 1, 4) + Dash + Chars(t, 5, 2) + Dash + Chars(t, 7, 2) + Space + Chars(t, 9, 2) +
               QLatin1Char(':') + Chars(t, 11, 2) + QLatin1Char(':') + Chars(t, 13, 2);
    case TRule::YearMonthCompact:
        return Chars(t, 1, 4) + Dash + Chars(t, 5, 2) + QStringLiteral("-01");
    case TRule::YearMonthDash:
        return t + QStringLiteral("-01");
    case TRule::ColonDate:
        return ReplaceEvery(t, QStringLiteral(":"), Dash);
    case TRule::ColonDateTime:
        return ReplaceEvery(Before(t, Space), QStringLiteral(":"), Dash) + Space + After(t, Space);
    case TRule::DashedDotTime:
        if (length > 20)
            return Chars(t, 1, 10) + Space +
                   ReplaceEvery(Chars(t, 12, 8), QStringLiteral("."), QStringLiteral(":")) +
                   Chars(t, 20, length - 19);
        return t;
    case TRule::SlashAmPmFirst: {
        if (length < 21)
            return t;
        const qsizetype first = t.indexOf(QLatin1Char(' '));
        const qsizetype next = first < 0 ? -1 : t.indexOf(QLatin1Char(' '), first + 1);
        const QString word = next < 0 ? QString() : t.mid(first + 1, next - first - 1);
        return ReplaceEvery(t, word, Space) + Space + word;
    }
    case TRule::DaySlashYear4AmPm:
        return DayFirstDateTime(t, QStringLiteral("/"), After(t, Space));
    case TRule::MonthSlashYear2Time: {
        const QString m = Before(t, QStringLiteral("/"));
        QString rest = After(t, QStringLiteral("/"));
        const QString d = Before(rest, QStringLiteral("/"));
        rest = After(rest, QStringLiteral("/"));
        const QString y = Before(rest, Space);
        const QString time = After(rest, Space);
        return QStringLiteral("20") + Join(y, m, d) + Space + time;
    }
    case TRule::DayMonYear2:
    case TRule::DayDashMonYear2:
    case TRule::DayMonYear4: {
        const QString separator = rule == TRule::DayDashMonYear2 ? Dash : Space;
        const QString d = Before(t, separator);
        const QString rest = After(t, separator);
        const QString mon = Before(rest, separator);
        const QString y = After(rest, separator);
        return (rule == TRule::DayMonYear4 ? QString() : QStringLiteral("20")) + Join(y, mon, d);
    }
    case TRule::DayMonYear4Time: {
        const QString d = Before(t, Space);
        QString rest = After(t, Space);
        const QString mon = Before(rest, Space);
        rest = After(rest, Space);
        const QString y = Before(rest, Space);
        return Join(y, mon, d) + Space + After(rest, Space);
    }
    case TRule::WeekdayCommaDate:
    case TRule::WeekdayCommaDateTime: {
        const QString w = Before(t, QStringLiteral(","));
        QString rest = TrimBlanks(After(t, QStringLiteral(",")));
        const QString d = Before(rest, Space);
        rest = After(rest, Space);
        const QString mon = Before(rest, Space);
        rest = After(rest, Space);
        if (rule == TRule::WeekdayCommaDate)
            return w + Space + Join(rest, mon, d);
        const QString y = Before(rest, Space);
        return w + Space + Join(y, mon, d) + Space + After(rest, Space);
    }
    case TRule::WeekdayGmt: {
        const QString w = Before(t, Space);
        QString rest = After(t, Space);
        const QString mon = Before(rest, Space);
        rest = After(rest, Space);
        const QString d = Before(rest, Space);
        rest = After(rest, Space);
        const QString y = Before(rest, Space);
        rest = ReplaceFirst(After(rest, Space), QStringLiteral("GMT"), QString());
        return w + Space + Join(y, mon, d) + Space + rest;
    }
    case TRule::WeekdayYearLast: {
        const QString y = Right(t, 4);
        QString body = DropRight(DropRight(t, 5), 6);
        const QString time = Right(body, 8);
        body = ReplaceFirst(body, time, Space);
        const QString w = Before(body, Space);
        const QString rest = After(body, Space);
        const QString mon = Before(rest, Space);
        const QString d = After(rest, Space);
        return w + Space + Join(y, mon, d) + Space + time;
    }
    case TRule::LogTimestamp: {
        // Rearranged to year-month-day like the other month-word formats: with the month word
        // turned into a number, the day-first order would be read month first by the server.
        const QString d = Before(t, QStringLiteral("/"));
        QString rest = After(t, QStringLiteral("/"));
        const QString mon = Before(rest, QStringLiteral("/"));
        rest = After(rest, QStringLiteral("/"));
        const QString y = Before(rest, QStringLiteral(":"));
        return Join(y, mon, d) + Space + After(rest, QStringLiteral(":"));
    }
    case TRule::TrailingUtc:
        return ReplaceFirst(t, QStringLiteral("UTC"), QString());
    }
    return t;
}

} // namespace

TMsSqlDateFormatParser::TMsSqlDateFormatParser() : TDateFormatParser(TNoInitialize{}) {
    for (const auto& entry : RewriteTable)
        FRewriteIndex.insert(QString::fromLatin1(entry.Name).toLower(), static_cast<int>(entry.Rule));
    Initialize();
}

bool TMsSqlDateFormatParser::ReadsIsoText(bool hasOffset, TFieldType fieldType) const {
    return !hasOffset || fieldType == ftTimeStampOffset;
}

QString TMsSqlDateFormatParser::DisplayFormatName(const QString& formatName) const {
    QString result = formatName;
    result.replace(QStringLiteral("hh24"), QStringLiteral("hh"));
    result.replace(QLatin1Char('f'), QLatin1Char('n'));
    return result;
}

void TMsSqlDateFormatParser::RegisterRewriteFormats() {
    for (const auto& entry : RewriteTable)
        AddRewriteFormat(QString::fromLatin1(entry.Name));
}

void TMsSqlDateFormatParser::RewriteForTarget() {
    const auto found = FRewriteIndex.constFind(FResolvedFormat.toLower());
    if (found != FRewriteIndex.constEnd())
        FText = Rewrite(static_cast<TRule>(found.value()), FResolvedFormat.toLower(), FText);
}

void TMsSqlDateFormatParser::NormalizeText() {
    const QString& format = FResolvedFormat;
    const bool hasMonthWord = format.contains(QLatin1String("MON"), Qt::CaseInsensitive);
    // 1. Local month names.
    if (FMonthCache.contains(format) || (hasMonthWord && Translator().ContainsLocalMonth(FText))) {
        FMonthCache.insert(format);
        FText = Translator().TranslateMonths(FText);
    }
    // 2. Month words to numbers.
    if (hasMonthWord)
        FText = Translator().MonthsToNumbers(FText);
    // 3. Local AM/PM words.
    if (FAmPmCache.contains(format) ||
        (format.contains(QLatin1String("AM")) && Translator().ContainsLocalAmPm(FText))) {
        FAmPmCache.insert(format);
        FText = Translator().TranslateAmPm(FText);
    }
    // 4. The ISODate wrapper: the text between ISODate(" and the next "). A value without the
    //    wrapper keeps its text, so that the server rejects it rather than reading an empty date.
    const bool isoDate = format.contains(QLatin1String("ISODate"));
    if (isoDate) {
        const QString open = QStringLiteral("ISODate(\"");
        const qsizetype start = FText.indexOf(open);
        const qsizetype end = start < 0 ? -1 : FText.indexOf(QStringLiteral("\")"), start + open.size());
        if (end >= 0)
            FText = FText.mid(start + open.size(), end - start - open.size());
    }
    // 5. The time zone: the trailing numeric zone is cut off where it was found, then a trailing
    //    GMT or UTC.
    if ((format.contains(QLatin1String("TZR")) || isoDate) && format != WeekdayYearLastFormat) {
        const QRegularExpressionMatch zone = ZonePattern().match(FText);
        if (zone.hasMatch())
            FText.remove(zone.capturedStart(), zone.capturedLength());
        if (FText.endsWith(QLatin1String("GMT")))
            FText = Before(FText, QStringLiteral("GMT"));
        if (FText.endsWith(QLatin1String("UTC")))
            FText = Before(FText, QStringLiteral("UTC"));
    }
    // 6. The weekday, which every weekday format carries first, followed by one blank.
    if (format.contains(QLatin1String("dy")))
        FText = TrimBlanks(After(FText, Space));
}
