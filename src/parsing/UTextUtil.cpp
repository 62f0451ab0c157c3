/*
 * Implements the text helpers with QString calls, testing each edge case (missing separator,
 * non-positive count, empty search text) before the call so results follow the header's rules.
 */
#include "parsing/UTextUtil.h"

namespace UTextUtil {

QString TrimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    // When nothing is trimmed, the argument itself is returned instead of a copy.
    if (first == 0 && last == text.size())
        return text;
    return text.mid(first, last - first);
}

QString Dequoted(const QString& text, QChar quote) {
    // A lone quote stays as it is, and a pair of quotes gives the empty text.
    if (text.size() < 2 || text.front() != quote || text.back() != quote)
        return text;
    QString inner = text.mid(1, text.size() - 2);
    const QString doubled(2, quote);
    // With ' as the quote, 'it''s' yields it's.
    if (inner.contains(doubled))
        inner.replace(doubled, QString(quote));
    return inner;
}

QString Before(const QString& text, const QString& separator) {
    const qsizetype at = text.indexOf(separator);
    // A missing separator gives a null text, which also counts as empty.
    return at < 0 ? QString() : text.left(at);
}

QString After(const QString& text, const QString& separator) {
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? QString() : text.mid(at + separator.size());
}

QString Chars(const QString& text, qsizetype start, qsizetype count) {
    // Positions count from 1: Chars("abcdef", 2, 3) gives "bcd", and a start of 0 gives the empty
    // text.
    if (start < 1 || count <= 0 || start > text.size())
        return QString();
    return text.mid(start - 1, count);
}

QString DropRight(const QString& text, qsizetype count) {
    if (count <= 0)
        return text;
    return count >= text.size() ? QString() : text.left(text.size() - count);
}

QString Right(const QString& text, qsizetype count) {
    if (count <= 0)
        return QString();
    return count >= text.size() ? text : text.right(count);
}

QString ReplaceFirst(const QString& text, const QString& what, const QString& with) {
    // The guard makes an empty `what` return the text unchanged rather than reach replace.
    if (what.isEmpty())
        return text;
    const qsizetype at = text.indexOf(what);
    if (at < 0)
        return text;
    QString result = text;
    result.replace(at, what.size(), with);
    return result;
}

QString ReplaceEvery(const QString& text, const QString& what, const QString& with) {
    if (what.isEmpty())
        return text;
    QString result = text;
    result.replace(what, with);
    return result;
}

} // namespace UTextUtil
