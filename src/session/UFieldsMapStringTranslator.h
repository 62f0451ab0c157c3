#pragma once

#include <QList>
#include <QString>

class TDestOptions;
class TSourceOptions;

// Turns the column map of one table pair of a many-to-many session into a fields map string and back.
// The string holds one entry per column of the source table, in source order, joined by "|"; each
// entry is five parts joined by ";": the included flag, the source column, the destination column,
// the date or number format, and a flag that is always false. Flags are written "-1" or "0" and read
// as boolean texts; a column that is not included has an empty destination and format.
class TFieldsMapStringTranslator {
public:
    // One entry of the string. `PartCount` is the number of parts the text gave (missing parts read
    // as empty).
    struct TEntry {
        bool Included = false;
        QString SourceName;
        QString DestName;
        QString Format;
        qsizetype PartCount = 5;
    };
    static QString JoinEntries(const QList<TEntry>& entries);
    // Every entry of `text`, in order; none for an empty text.
    static QList<TEntry> SplitEntries(const QString& text);

    // The string of the current column map: the i-th copied source column paired with the i-th
    // destination column.
    static QString ToText(const TSourceOptions& source, const TDestOptions& dest);
    // Applies `text`: the source's selection and the destination's column lists are cleared; each
    // included entry adds its position and source name to the selection and its destination column
    // with its format (date test on) to the destination. Entries of fewer than 3 parts are skipped;
    // those of fewer than 4 have no format.
    static void Apply(const QString& text, TSourceOptions& source, TDestOptions& dest);
};
