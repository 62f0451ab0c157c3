#pragma once

#include <QString>
#include <QStringList>

class TIniFile;

// The encodings used inside session-file values. The INI file keeps a value on one line with no
// escaping of its own, so line breaks, lists and list parts are encoded by these rules.
namespace USessionValueText {
// The marker that stands for one line break inside a value.
inline const QString LineBreakMarker = QStringLiteral("{<br>}");
// The separator of list items ("Columns", "SelectedColumnNames", "DestFields", item maps).
inline const QString ListSeparator = QStringLiteral("|");
// The separator of the parts of one list item.
inline const QString PartSeparator = QStringLiteral(";");

// `text` with every line break replaced by "{<br>}". CR LF is the line break the program writes;
// a lone LF or CR (text pasted from other systems) is encoded the same way, since the file cannot
// hold it, and so reads back as CR LF.
QString EncodeLineBreaks(const QString& text);
// `text` with every "{<br>}" replaced by CR LF.
QString DecodeLineBreaks(const QString& text);

// The items joined by "|". There is no escape: an item cannot contain "|".
QString JoinList(const QStringList& items);
// `text` split at "|"; an empty text is an empty list.
QStringList SplitList(const QString& text);
// The parts joined by ";".
QString JoinParts(const QStringList& parts);
// `text` split at `separator` (";" unless given); an empty text is one empty part.
QStringList SplitParts(const QString& text, const QString& separator = PartSeparator);

// A boolean inside a composite value: "-1" for true, "0" for false.
QString CompositeBoolText(bool value);
// A boolean text read leniently: any integer (not 0 is true), "true"/"false" in any letter case;
// anything else gives `defaultValue`.
bool ReadBoolText(const QString& text, bool defaultValue = false);

// A boolean key: written "1" or "0", read as an integer where not 0 is true; a missing or
// unreadable key gives `defaultValue`.
void WriteBoolKey(TIniFile& file, const QString& section, const QString& key, bool value);
bool ReadBoolKey(const TIniFile& file, const QString& section, const QString& key, bool defaultValue = false);

// Names separated by ","; a name that contains a blank, a comma, a double quote or a character
// below the blank is written in double quotes with its inner double quotes doubled. A list of one
// empty name is written as "".
QString CommaText(const QStringList& names);
// The reverse of `CommaText`: names separated by "," or by blanks outside double quotes; a comma
// at the very end gives a last empty name.
QStringList SplitCommaText(const QString& text);
// The refusal of a session-file value, raised as `ESessionFileError` with the text `key` + "=" +
// `value` (its first 80 characters, then " ...") + ": " + `problem`.
[[noreturn]] void RefuseValue(const QString& key, const QString& value, const QString& problem);
// The number of rows a key holds: a missing or empty key gives 0; a text that is not a whole number
// (`TIniFile::ReadInteger` reads it), or a negative one, is refused with `RefuseValue`.
int ReadRowCountKey(const TIniFile& file, const QString& section, const QString& key);

// The names, each trimmed, one per line: two column lists compare equal whatever blanks surround the
// names.
QString TrimmedLines(const QStringList& names);
} // namespace USessionValueText
