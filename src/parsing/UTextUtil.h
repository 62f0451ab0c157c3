#pragma once

#include <QChar>
#include <QString>

// Small text operations shared by the value parsers. They never raise and treat a missing
// separator as described at each function, so that rewriting a value that does not follow its
// format yields another text rather than an error.
namespace UTextUtil {
// `text` without leading and trailing characters at or below the blank (blanks, tabs, line breaks
// and other control characters).
QString TrimBlanks(const QString& text);

// `text` without the enclosing `quote` characters when it begins and ends with one (and is at least
// two characters long); a doubled quote inside stands for one. Any other text is returned as it is.
QString Dequoted(const QString& text, QChar quote);

// The text before the first `separator` in `text`; empty when `text` holds no `separator`.
QString Before(const QString& text, const QString& separator);
// The text after the first `separator` in `text`; empty when `text` holds no `separator`.
QString After(const QString& text, const QString& separator);
// `count` characters of `text` from the 1-based position `start`, clipped to the text; empty when
// `start` lies beyond it or `count` is not positive.
QString Chars(const QString& text, qsizetype start, qsizetype count);
// `text` without its last `count` characters; empty when it is not longer than `count`.
QString DropRight(const QString& text, qsizetype count);
// The last `count` characters of `text`, or all of it when it is shorter.
QString Right(const QString& text, qsizetype count);
// `text` with the first occurrence of `what` replaced by `with`. An empty `what` changes nothing.
QString ReplaceFirst(const QString& text, const QString& what, const QString& with);
// `text` with every occurrence of `what` replaced by `with`. An empty `what` changes nothing.
QString ReplaceEvery(const QString& text, const QString& what, const QString& with);
} // namespace UTextUtil
