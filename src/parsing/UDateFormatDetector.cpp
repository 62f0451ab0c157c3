#include "parsing/UDateFormatDetector.h"

#include "parsing/UTextUtil.h"

#include <QHash>

namespace {

// The pattern pieces. The first fourteen are the components whose capture groups the parsers
// recognise; their texts are part of the format table's contract.
const QString Year4Piece = QStringLiteral(R"((\d{4}))");
const QString Year2Piece = QStringLiteral(R"((\d{2}))");
const QString MonthPiece = QStringLiteral(R"((1[0-2]|0?[0-9]))");
const QString Month2Piece = QStringLiteral(R"((1[0-2]|0[0-9]))");
const QString MonthWordPiece = QStringLiteral(R"(([^\d\s\-\\]*))");
const QString DayPiece = QStringLiteral(R"(([1|2][0-9]|3[0-1]|0?[0-9]))");
const QString Day2Piece = QStringLiteral(R"(([1|2][0-9]|3[0-1]|0[0-9]))");
const QString HourPiece = QStringLiteral(R"((2[0-4]|1[0-9]|0?[0-9]))");
const QString MinutePiece = QStringLiteral(R"(([0-5]?[0-9]))");
const QString SecondPiece = QStringLiteral(R"((0?[0-9]|[1-5][0-9]))");
const QString AmPmPiece = QStringLiteral(R"(([^\d\s]*))");
const QString ZonePiece = QStringLiteral(R"([+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?)");
const QString WeekdayPiece = QStringLiteral(R"(\w{3})");
const QString BlankPiece = QStringLiteral(R"(\s+)");

// The format names in table order. The position in this list is the tie-break between patterns
// that match the same text.
const char* const FormatNameList[TDateFormatDetector::FormatCount] = {
    "dd/mon/yyyy:hh24:mi:ss TZR",
    "mon dd yyyy hh:miAM",
    "mm/dd/yyyy",
    "yyyy.mm.dd",
    "dd/mm/yyyy",
    "dd.mm.yyyy",
    "dd-mm-yyyy",
    "dd mon yyyy",
    "mon dd, yyyy",
    "hh24:mi:ss",
    "mon dd yyyy hh:mi:ss:fffAM",
    "mm-dd-yyyy",
    "yyyy/mm/dd",
    "yyyymmdd",
    "yyyymmddhh24miss",
    "dd mon yyyy hh24:mi:ss:fff",
    "hh24:mi:ss:fff",
    "hh24:mi:ss AM",
    "yyyy-mm-dd hh24:mi:ss",
    "yyyy-mm-dd hh24:mi",
    "yyyymmdd hh24:mi:ss",
    "yyyy-mm-dd hh24:mi:ss.f",
    "yyyy-mm-dd hh24:mi:ss.ff",
    "yyyy-mm-dd hh24:mi:ss.fff",
    "yyyy-mm-ddThh24:mi:ss.fff",
    "yyyy.mm.dd hh24:mi:ss.fff",
    "yyyy mm dd hh24:mi:ss",
    "mm/dd/yy",
    "yy.mm.dd",
    "dd/mm/yy",
    "dd.mm.yy",
    "dd-mm-yy",
    "dd mon yy",
    "mon dd, yy",
    "mm-dd-yy",
    "yy/mm/dd",
    "yymmdd",
    "yyyymm",
    "yyyy-mm",
    "mm/dd/yy hh:mi:ss AM",
    "yyyy-mm-dd",
    "dd/mm/yyyy hh24:mi:ss",
    "mm.dd.yyyy hh24.mi.ss",
    "yyyy/mm/dd hh24:mi",
    "dd/mm/yyyy hh24:mi",
    "dd-mon-yy",
    "yyyy/mm/dd AM hh:mi:ss",
    "yyyy-mm-dd AM hh:mi:ss",
    "yyyy-mm-dd-hh24.mi.ss.ffffff",
    "yyyy-mm-dd hh24:mi:ss.ffffff",
    "yyyy-mm-dd hh24:mi:ss.fffffff",
    "yyyy-mm-dd hh24:mi:ss.fffffffff",
    "yyyy-mm-dd hh24:mi:ss.fffffff TZR",
    "yyyy-mm-dd hh24:mi:ss.ffffffTZR",
    "dy, dd mon yyyy",
    "dy, dd mon yyyy hh24:mi:ss TZR",
    "dy mon dd yyyy hh24:mi:ss GMTTZR",
    "dy mon dd hh24:mi:ss TZR yyyy",
    "ISODate",
    "yyyy-mm-dd hh24:mi:ssTZR",
    "yyyy-mm-dd hh24:mi:ssZ",
    "yyyy-mm-ddThh24:mi:ssZ",
    "yyyy-mm-ddThh24:mi:ss.fffZ",
    "yyyy-mm-ddThh24:mi:ss.ffffffZ",
    "yyyy-mm-ddThh24:mi:ss.ffffff",
    "yyyy-mm-ddThh24:mi:ss",
    "yyyy-mm-ddThh24:mi:ssTZR",
    "yyyy-mm-ddThh24:mi:ss.fffTZR",
    "dd.mm.yyyy.",
    "dd.mm.yyyy. hh24:mi:ss",
    "dd.mm.yyyy hh24:mi:ss",
    "yyyy/mm/dd hh24:mi:ss",
    "mm/dd/yy hh24:mi:ss",
    "dd-mm-yy hh24:mi",
    "mm/dd/yyyy hh:mi:ss AM",
    "dd/mm/yyyy hh:mi:ss AM",
    "mm/dd/yy hh:mi AM",
    "dd/mm/yyyy hh24.mi",
    "yyyy_mm_dd_hh24:mi:ss",
    "yyyy_mm_dd hh24:mi:ss",
    "yyyy_mm_dd hh24_mi_ss",
    "yyyy:mm:dd",
    "yyyy:mm:dd hh24:mi:ss",
    "yyyy:mm:dd hh24:mi:ssTZR",
    "yyyy-mm-dd hh24:mi:ss UTC",
    "Excel Time",
    "Excel Date",
    "Excel DateTime",
};

// One token of a format name.
enum class TTokenKind {
    Year4,
    Year2,
    Month,
    MonthWord,
    Day,
    Weekday,
    Hour,
    Minute,
    Second,
    Fraction,
    AmPm,
    Zone,
    Gmt,
    Utc,
    Blank,
    Literal
};

struct TToken {
    TTokenKind Kind;
    QString Text; // the literal character, or the run of f letters
};

bool IsNumericToken(const TToken& token) {
    switch (token.Kind) {
    case TTokenKind::Year4:
    case TTokenKind::Year2:
    case TTokenKind::Month:
    case TTokenKind::Day:
    case TTokenKind::Hour:
    case TTokenKind::Minute:
    case TTokenKind::Second:
    case TTokenKind::Fraction:
        return true;
    default:
        return false;
    }
}

// Splits a format name into its tokens, longest token first at every position.
std::vector<TToken> Tokenize(const QString& name) {
    static const struct {
        const char* Text;
        TTokenKind Kind;
    } words[] = {
        {"yyyy", TTokenKind::Year4}, {"yy", TTokenKind::Year2},  {"mon", TTokenKind::MonthWord},
        {"mm", TTokenKind::Month},   {"mi", TTokenKind::Minute}, {"dd", TTokenKind::Day},
        {"dy", TTokenKind::Weekday}, {"hh24", TTokenKind::Hour}, {"hh", TTokenKind::Hour},
        {"ss", TTokenKind::Second},  {"AM", TTokenKind::AmPm},   {"TZR", TTokenKind::Zone},
        {"GMT", TTokenKind::Gmt},    {"UTC", TTokenKind::Utc},
    };
    std::vector<TToken> tokens;
    qsizetype i = 0;
    while (i < name.size()) {
        if (name.at(i) == QLatin1Char('f')) {
            qsizetype end = i;
            while (end < name.size() && name.at(end) == QLatin1Char('f'))
                ++end;
            tokens.push_back({TTokenKind::Fraction, name.mid(i, end - i)});
            i = end;
            continue;
        }
        bool found = false;
        for (const auto& word : words) {
            const QLatin1String text(word.Text);
            if (QStringView(name).mid(i).startsWith(text)) {
                tokens.push_back({word.Kind, QString(text)});
                i += text.size();
                found = true;
                break;
            }
        }
        if (found)
            continue;
        const QChar c = name.at(i);
        tokens.push_back({c == QLatin1Char(' ') ? TTokenKind::Blank : TTokenKind::Literal, QString(c)});
        ++i;
    }
    return tokens;
}

// Builds a row from its name by the building rule: "^", one piece per token, "$". Months and days
// take their two-digit pieces where they touch another numeric token without a separator.
TDateFormatRow BuildRow(const QString& name) {
    TDateFormatRow row;
    row.Name = name;
    const std::vector<TToken> tokens = Tokenize(name);
    QString pattern = QStringLiteral("^");
    for (size_t i = 0; i < tokens.size(); ++i) {
        const TToken& token = tokens[i];
        const bool touchesNumber = (i > 0 && IsNumericToken(tokens[i - 1])) ||
                                   (i + 1 < tokens.size() && IsNumericToken(tokens[i + 1]));
        switch (token.Kind) {
        case TTokenKind::Year4:
            pattern += Year4Piece;
            row.Parts.push_back(TDatePart::Year4);
            break;
        case TTokenKind::Year2:
            pattern += Year2Piece;
            row.Parts.push_back(TDatePart::Year2);
            break;
        case TTokenKind::Month:
            pattern += touchesNumber ? Month2Piece : MonthPiece;
            row.Parts.push_back(TDatePart::Month);
            break;
        case TTokenKind::MonthWord:
            pattern += MonthWordPiece;
            row.Parts.push_back(TDatePart::MonthWord);
            break;
        case TTokenKind::Day:
            pattern += touchesNumber ? Day2Piece : DayPiece;
            row.Parts.push_back(TDatePart::Day);
            break;
        case TTokenKind::Weekday:
            pattern += WeekdayPiece;
            break;
        case TTokenKind::Hour:
            pattern += HourPiece;
            row.Parts.push_back(TDatePart::Hour);
            break;
        case TTokenKind::Minute:
            pattern += MinutePiece;
            row.Parts.push_back(TDatePart::Minute);
            break;
        case TTokenKind::Second:
            pattern += SecondPiece;
            row.Parts.push_back(TDatePart::Second);
            break;
        case TTokenKind::Fraction:
            pattern += token.Text.size() == 1 ? QStringLiteral(R"((\d))")
                                              : QStringLiteral(R"((\d{%1}))").arg(token.Text.size());
            row.Parts.push_back(TDatePart::Fraction);
            break;
        case TTokenKind::AmPm:
            pattern += AmPmPiece;
            row.Parts.push_back(TDatePart::AmPm);
            break;
        case TTokenKind::Zone:
            pattern += ZonePiece;
            row.Parts.push_back(TDatePart::ZoneHour);
            row.Parts.push_back(TDatePart::ZoneMinute);
            break;
        case TTokenKind::Gmt:
            pattern += QStringLiteral("(GMT)");
            row.Parts.push_back(TDatePart::ZoneWord);
            break;
        case TTokenKind::Utc:
            pattern += QStringLiteral("(UTC)");
            row.Parts.push_back(TDatePart::ZoneWord);
            break;
        case TTokenKind::Blank:
            pattern += BlankPiece;
            break;
        case TTokenKind::Literal:
            pattern += token.Text == QLatin1String(".") ? QStringLiteral(R"(\.)") : token.Text;
            break;
        }
    }
    row.Pattern = pattern + QLatin1Char('$');
    return row;
}

// The nine rows whose patterns do not follow from their names.
void ApplyExceptions(std::vector<TDateFormatRow>& rows) {
    using P = TDatePart;
    const auto set = [&rows](int number, const QString& pattern, std::vector<TDatePart> parts) {
        TDateFormatRow& row = rows[static_cast<size_t>(number - 1)];
        row.Pattern = pattern;
        row.Parts = std::move(parts);
    };
    set(14, QStringLiteral(R"(^(19|20)(\d{2})(1[0-2]|0[0-9])([1|2][0-9]|3[0-1]|0[0-9])$)"),
        {P::Century, P::Year2, P::Month, P::Day});
    // The two dots of the date are unescaped on purpose: they admit any separator character.
    set(26,
        QStringLiteral(R"(^(\d{4}).(1[0-2]|0?[0-9]).([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):)"
                       R"(([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\.(\d{3})$)"),
        {P::Year4, P::Month, P::Day, P::Hour, P::Minute, P::Second, P::Fraction});
    set(38, QStringLiteral(R"(^(19|20)(\d{2})(1[0-2]|0[0-9])$)"), {P::Century, P::Year2, P::Month});
    set(39, QStringLiteral(R"(^(\d{4})-(1[0-2]|0[0-9])$)"), {P::Year4, P::Month});
    // A prefix test: the wrapper's content is examined when the value is prepared.
    set(59, QStringLiteral("^ISODATE"), {});
    // The first field admits any two digits and the last one a day, although the name reads
    // day-month-year.
    set(74,
        QStringLiteral(R"(^(\d{2})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+(2[0-4]|1[0-9]|0?[0-9]):)"
                       R"(([0-5]?[0-9])$)"),
        {P::Day, P::Month, P::Year2, P::Hour, P::Minute});
    set(86, QStringLiteral(R"(^0\.(\d*)$)"), {P::Fraction});
    set(87, QStringLiteral(R"(^(\d{1,5})$)"), {P::Serial});
    set(88, QStringLiteral(R"(^(\d{1,5})\.(\d*)$)"), {P::Serial, P::Fraction});
}

// The process-wide format table with its compiled patterns.
struct TFormatTable {
    std::vector<TDateFormatRow> Rows;
    std::vector<QRegularExpression> RowPatterns;
    // All rows as one alternation, each alternative closed by an empty marker group. Every pattern
    // begins with "^", so the alternation is tried at the start of the text only and its
    // alternatives in table order, each to the end, before the next one: the first marker that
    // takes part in the match names the same row as trying the rows one by one would.
    QRegularExpression Combined;
    std::vector<int> MarkerGroups;

    TFormatTable() {
        for (const char* name : FormatNameList)
            Rows.push_back(BuildRow(QString::fromLatin1(name)));
        ApplyExceptions(Rows);
        QString combined = QStringLiteral("^(?:");
        int markers = 0;
        for (size_t i = 0; i < Rows.size(); ++i) {
            const TDateFormatRow& row = Rows[i];
            QRegularExpression pattern(row.Pattern);
            pattern.optimize();
            Q_ASSERT(pattern.isValid());
            Q_ASSERT(pattern.captureCount() == static_cast<int>(row.Parts.size()));
            RowPatterns.push_back(pattern);
            if (i > 0)
                combined += QLatin1Char('|');
            // Inside the alternation the rows' groups capture nothing (the patterns hold no literal
            // parentheses), which leaves the markers as the only groups to record per match.
            QString body = row.Pattern.mid(1);
            body.replace(QLatin1Char('('), QStringLiteral("(?:"));
            combined += QStringLiteral("(?:") + body + QStringLiteral(")()");
            MarkerGroups.push_back(++markers);
        }
        combined += QLatin1Char(')');
        Combined.setPattern(combined);
        Combined.optimize();
        Q_ASSERT(Combined.isValid());
    }
};

const TFormatTable& Table() {
    static const TFormatTable table;
    return table;
}

// The format names in table order and their positions: every date parser lists them when it is made,
// which must not compile the patterns.
struct TFormatNames {
    QStringList Names;
    QHash<QString, int> IndexByName;

    TFormatNames() {
        for (const char* name : FormatNameList) {
            IndexByName.insert(QString::fromLatin1(name), static_cast<int>(Names.size()));
            Names << QString::fromLatin1(name);
        }
    }
};

const TFormatNames& Names() {
    static const TFormatNames names;
    return names;
}

// The white space characters of the patterns' "\s" (ASCII only, as the patterns are compiled
// without Unicode properties).
bool IsPatternSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= 0x09 && u <= 0x0D);
}

// Shortens every run of three or more white space characters to its first two. Patterns consume
// white space only through "\s+" pieces, at most two of them in a row (around a month or AM/PM
// word that may be empty), and through the single-character "." of one row, which sits between
// digits; no other piece admits white space. A run of two therefore matches wherever a longer run
// does and vice versa, while the backtracking over where one "\s+" ends and the next begins, which
// grows with the square of the run's length, stays bounded.
QString ShortenSpaceRuns(const QString& text) {
    qsizetype run = 0;
    bool longRun = false;
    for (const QChar c : text) {
        run = IsPatternSpace(c) ? run + 1 : 0;
        if (run >= 3) {
            longRun = true;
            break;
        }
    }
    if (!longRun)
        return text;
    QString result;
    result.reserve(text.size());
    run = 0;
    for (const QChar c : text) {
        run = IsPatternSpace(c) ? run + 1 : 0;
        if (run <= 2)
            result += c;
    }
    return result;
}

} // namespace

// The table is built when a text is first detected or a row first looked at: copies between typed
// columns never need it, and compiling its patterns is a large part of a short run's start.
TDateFormatDetector::TDateFormatDetector() = default;

QString TDateFormatDetector::NormalizeText(const QString& text) {
    QString result = UTextUtil::TrimBlanks(text).toUpper();
    result = UTextUtil::Dequoted(result, QLatin1Char('"'));
    return UTextUtil::Dequoted(result, QLatin1Char('\''));
}

int TDateFormatDetector::DetectFormatIndex(const QString& text) const {
    const TFormatTable& table = Table();
    const QRegularExpressionMatch match = table.Combined.match(ShortenSpaceRuns(NormalizeText(text)));
    if (!match.hasMatch())
        return -1;
    for (size_t i = 0; i < table.MarkerGroups.size(); ++i) {
        if (match.capturedStart(table.MarkerGroups[i]) >= 0)
            return static_cast<int>(i);
    }
    return -1;
}

QString TDateFormatDetector::DetectFormat(const QString& text) const {
    const int index = DetectFormatIndex(text);
    return index < 0 ? UDateFormatNames::CannotDetect : Names().Names.at(index);
}

QString TDateFormatDetector::DetectFormatByRows(const QString& text) const {
    const TFormatTable& table = Table();
    const QString normalized = NormalizeText(text);
    for (size_t i = 0; i < table.RowPatterns.size(); ++i) {
        if (table.RowPatterns[i].match(normalized).hasMatch())
            return Names().Names.at(static_cast<qsizetype>(i));
    }
    return UDateFormatNames::CannotDetect;
}

const std::vector<TDateFormatRow>& TDateFormatDetector::Rows() {
    return Table().Rows;
}

const QStringList& TDateFormatDetector::FormatNames() {
    return Names().Names;
}

int TDateFormatDetector::IndexOfFormat(const QString& name) {
    return Names().IndexByName.value(name, -1);
}

QRegularExpressionMatch TDateFormatDetector::MatchRow(int index, const QString& normalizedText) {
    const TFormatTable& table = Table();
    if (index < 0 || index >= static_cast<int>(table.RowPatterns.size()))
        return QRegularExpressionMatch();
    return table.RowPatterns[static_cast<size_t>(index)].match(ShortenSpaceRuns(normalizedText));
}
