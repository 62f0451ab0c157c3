#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

// The texts of the date format vocabulary that callers compare against.
namespace UDateFormatNames {
// The result of a detection that matched no format. Callers compare it without regard to case.
inline const QString CannotDetect = QStringLiteral("Cannot Detect");
// The choice that asks for the column's format to be detected from sample rows.
inline const QString AutoDetect = QStringLiteral("Auto Detect");
// The choice that detects the format of every value on its own (compared in lower case).
inline const QString DetectPerRecord = QStringLiteral("detect per record");
// The format assumed when nothing better is known.
inline const QString DefaultFormat = QStringLiteral("yyyy-mm-dd hh24:mi:ss");
} // namespace UDateFormatNames

// What one capture group of a format's pattern holds. `Century` and `Year2` together make the year
// of the two rows that only accept years starting 19 or 20.
enum class TDatePart {
    Year4,
    Year2,
    Century,
    Month,
    MonthWord,
    Day,
    Hour,
    Minute,
    Second,
    Fraction,
    AmPm,
    ZoneHour,
    ZoneMinute,
    ZoneWord, // the literal GMT or UTC
    Serial,   // the whole days of a spreadsheet serial number
};

// One row of the format table: the format name, its Perl-compatible pattern and the meaning of each
// of the pattern's capture groups, in group order.
struct TDateFormatRow {
    QString Name;
    QString Pattern;
    std::vector<TDatePart> Parts;
};

// Recognises which of the 88 known date and time spellings a text follows. The rows are tried in
// table order and the first whose pattern matches wins, so the order settles ties such as
// "01/02/2020" (month first). Detection is purely textual: no calendar check is made.
//
// The table and its compiled patterns are built once per process and shared by every detector;
// detecting a value never compiles a pattern. Every operation is const and never raises.
class TDateFormatDetector {
public:
    static constexpr int FormatCount = 88;

    TDateFormatDetector();

    // The name of the first format whose pattern matches the normalised `text` (see
    // `NormalizeText`), or "Cannot Detect".
    QString DetectFormat(const QString& text) const;
    // The table index (0-based) of the format `DetectFormat` returns, or -1.
    int DetectFormatIndex(const QString& text) const;
    // The same answer as `DetectFormat`, found by trying each row's own pattern in turn on the
    // normalised text as it is. It is the plain reading of the table and serves as the reference
    // that the combined search is checked and measured against; unlike `DetectFormat` it does not
    // shorten long runs of white space, so its time can grow with the square of such a run.
    QString DetectFormatByRows(const QString& text) const;

    // The text as detection sees it: trimmed of leading and trailing blanks and control
    // characters, upper-cased, then stripped of enclosing double quotes and then of enclosing single
    // quotes (a doubled quote inside stands for one).
    static QString NormalizeText(const QString& text);

    // The format table in order.
    static const std::vector<TDateFormatRow>& Rows();
    // The 88 format names in table order.
    static const QStringList& FormatNames();
    // The table index of the format named exactly `name`, or -1.
    static int IndexOfFormat(const QString& name);
    // Matches the compiled pattern of row `index` against `normalizedText` (a text already passed
    // through `NormalizeText`), after shortening runs of more than two white space characters to
    // two as detection does; the captured groups are texts of that shortened text. An invalid index
    // gives a match that has not matched.
    static QRegularExpressionMatch MatchRow(int index, const QString& normalizedText);
};
