#pragma once

#include <QString>

// Reading the default texts that catalogues report, such as ((0)), (N'abc'), (getdate()),
// 'x'::character varying or CURRENT_TIMESTAMP, and deciding how a new table may carry them.
//
// A default is either a constant, written by the table creators as a quoted text, or an SQL expression
// (a function call, a date-time keyword, a binary literal, arithmetic), written as it is. An expression
// is only ever accepted when it is made of harmless pieces: names, numbers, quoted texts, parentheses,
// commas and arithmetic signs, with balanced parentheses and no statement separator or comment. So a
// default read from a source database can never change what the CREATE TABLE statement does.
namespace UDefaultValueText {

struct TDefaultValue {
    // The constant's value without quotes, or the expression's text. Empty for no default.
    QString Text;
    // Whether `Text` is an SQL expression rather than a constant.
    bool Expression = false;
};

// The value of a catalogue's default text. Enclosing parentheses are removed; a quoted text (also with
// N before it) loses its quotes and has its doubled quotes made single; a cast written with "::" keeps
// the text before it, and a sequence default (a cast text containing "seq") gives no default; NULL gives
// no default; a number stays a constant; function calls and other safe expressions are expressions.
// Texts that fit none of these are read by `SimplifyPlain`.
TDefaultValue Analyze(const QString& serverText);

// The plain text steps for a default (used for texts `Analyze` does not recognise):
// 1. the text between the first "(" and the first ")" after it, when the text has "(" and ")" but not
//    "()"; 2. then the text after the first "(" when one is left; 3. "::" handled as in `Analyze`;
// 4. a leading N' loses the N; 5. enclosing single quotes are removed and doubled ones made single.
QString SimplifyPlain(const QString& text);

// Whether `text` is an expression built only from the harmless pieces described above, with balanced
// parentheses.
bool IsSafeExpression(const QString& text);

// Whether `text` is one function call: a (possibly dotted or bracketed) name followed by a parenthesised
// argument list that ends the text, such as getdate(), newid() or CONVERT([bit],(0)).
bool IsFunctionCall(const QString& text);

// Whether the expression means the same in SQL Server and in SQLite (CURRENT_TIMESTAMP).
bool IsPortableExpression(const QString& text);

} // namespace UDefaultValueText
