#include "table/UDefaultValueText.h"

#include <QList>
#include <QRegularExpression>

namespace UDefaultValueText {
namespace {

enum class TTokenKind { Name, Number, Text, Open, Close, Comma, Operator, Dot };

struct TToken {
    TTokenKind Kind;
    QString Text;
};

bool IsNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsNamePart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#') ||
           c == QLatin1Char('@');
}

// The position after the quoted part that starts at `at` with the quote `open` and ends with `close`
// (a doubled `close` inside stands for one), or -1 when it is not closed.
qsizetype SkipQuoted(const QString& s, qsizetype at, QChar close) {
    for (qsizetype i = at + 1; i < s.size(); ++i) {
        if (s.at(i) != close)
            continue;
        if (i + 1 < s.size() && s.at(i + 1) == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

// The tokens of `s`, or false when it holds anything but the harmless pieces.
bool Tokenize(const QString& s, QList<TToken>& tokens) {
    static const QRegularExpression number(
        QStringLiteral("(0[xX][0-9A-Fa-f]*|(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?)"));
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < s.size() ? s.at(i + 1) : QChar();
        if (c.isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = -1;
        TTokenKind kind = TTokenKind::Name;
        if ((c == QLatin1Char('N') || c == QLatin1Char('n') || c == QLatin1Char('X') ||
             c == QLatin1Char('x')) &&
            next == QLatin1Char('\'')) {
            end = SkipQuoted(s, i + 1, QLatin1Char('\''));
            kind = TTokenKind::Text;
        } else if (c == QLatin1Char('\'')) {
            end = SkipQuoted(s, i, QLatin1Char('\''));
            kind = TTokenKind::Text;
        } else if (c == QLatin1Char('[')) {
            end = SkipQuoted(s, i, QLatin1Char(']'));
        } else if (c == QLatin1Char('"')) {
            end = SkipQuoted(s, i, QLatin1Char('"'));
        } else if (IsNameStart(c)) {
            end = i + 1;
            while (end < s.size() && IsNamePart(s.at(end)))
                ++end;
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            const QRegularExpressionMatch m = number.match(s, i, QRegularExpression::NormalMatch,
                                                           QRegularExpression::AnchorAtOffsetMatchOption);
            end = i + m.capturedLength();
            kind = TTokenKind::Number;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',') ||
                   c == QLatin1Char('.')) {
            end = i + 1;
            kind = c == QLatin1Char('(')   ? TTokenKind::Open
                   : c == QLatin1Char(')') ? TTokenKind::Close
                   : c == QLatin1Char(',') ? TTokenKind::Comma
                                           : TTokenKind::Dot;
        } else if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') ||
                   c == QLatin1Char('/') || c == QLatin1Char('%')) {
            // Comment openers and closers would let the rest of a statement disappear.
            if ((c == QLatin1Char('-') && next == QLatin1Char('-')) ||
                (c == QLatin1Char('/') && next == QLatin1Char('*')) ||
                (c == QLatin1Char('*') && next == QLatin1Char('/')))
                return false;
            end = i + 1;
            kind = TTokenKind::Operator;
        }
        if (end <= i)
            return false;
        tokens.append({kind, s.mid(i, end - i)});
        i = end;
    }
    return true;
}

// The index of the token that closes the parenthesis opened at `open`, or -1.
qsizetype MatchingClose(const QList<TToken>& tokens, qsizetype open) {
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (tokens.at(i).Kind == TTokenKind::Open)
            ++depth;
        else if (tokens.at(i).Kind == TTokenKind::Close && --depth == 0)
            return i;
    }
    return -1;
}

bool Balanced(const QList<TToken>& tokens) {
    int depth = 0;
    for (const TToken& t : tokens) {
        if (t.Kind == TTokenKind::Open)
            ++depth;
        else if (t.Kind == TTokenKind::Close && --depth < 0)
            return false;
    }
    return depth == 0;
}

// The position of `what` in `s` outside quoted parts, or -1.
qsizetype IndexOutsideQuotes(const QString& s, const QString& what) {
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s.at(i);
        const QChar close = c == QLatin1Char('\'')  ? QLatin1Char('\'')
                            : c == QLatin1Char('"') ? QLatin1Char('"')
                            : c == QLatin1Char('[') ? QLatin1Char(']')
                                                    : QChar();
        if (!close.isNull()) {
            const qsizetype end = SkipQuoted(s, i, close);
            if (end < 0)
                return -1;
            i = end;
            continue;
        }
        if (s.mid(i, what.size()) == what)
            return i;
        ++i;
    }
    return -1;
}

// `s` trimmed, without the parentheses that enclose all of it (as often as they do).
QString StripEnclosing(QString s) {
    for (s = s.trimmed(); s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'));) {
        QList<TToken> tokens;
        if (!Tokenize(s, tokens) || MatchingClose(tokens, 0) != tokens.size() - 1)
            break;
        s = s.mid(1, s.size() - 2).trimmed();
    }
    return s;
}

// Whether `s` is one quoted text ('...' or N'...') and nothing else.
bool IsQuotedText(const QString& s) {
    qsizetype start = 0;
    if (s.startsWith(QLatin1Char('N')) || s.startsWith(QLatin1Char('n')))
        start = 1;
    return s.size() > start && s.at(start) == QLatin1Char('\'') &&
           SkipQuoted(s, start, QLatin1Char('\'')) == s.size();
}

QString Unquote(const QString& s) {
    const qsizetype start = s.startsWith(QLatin1Char('\'')) ? 1 : 2;
    return s.mid(start, s.size() - start - 1).replace(QStringLiteral("''"), QStringLiteral("'"));
}

bool IsNumber(const QString& s) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(s).hasMatch();
}

bool IsDateTimeKeyword(const QString& s) {
    for (const char* keyword : {"CURRENT_TIMESTAMP", "CURRENT_DATE", "CURRENT_TIME"})
        if (s.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The "::" rule: a cast keeps the text before it, a sequence default gives nothing. False when `s`
// holds no cast.
bool ApplyCast(QString& s, qsizetype at) {
    if (at < 0)
        return false;
    s = s.contains(QStringLiteral("seq")) ? QString() : s.left(at);
    return true;
}

} // namespace

QString SimplifyPlain(const QString& text) {
    QString r = text;
    if (r.contains(QLatin1Char('(')) && r.contains(QLatin1Char(')')) && !r.contains(QStringLiteral("()"))) {
        const qsizetype open = r.indexOf(QLatin1Char('('));
        const qsizetype close = r.indexOf(QLatin1Char(')'), open + 1);
        if (close > open)
            r = r.mid(open + 1, close - open - 1);
    }
    if (r.contains(QLatin1Char('(')))
        r = r.mid(r.indexOf(QLatin1Char('(')) + 1);
    ApplyCast(r, r.indexOf(QStringLiteral("::")));
    if (r.startsWith(QStringLiteral("N'")))
        r.remove(0, 1);
    if (r.size() >= 2 && r.startsWith(QLatin1Char('\'')) && r.endsWith(QLatin1Char('\'')))
        r = r.mid(1, r.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return r;
}

TDefaultValue Analyze(const QString& serverText) {
    QString r = StripEnclosing(serverText);
    if (ApplyCast(r, IndexOutsideQuotes(r, QStringLiteral("::"))))
        r = StripEnclosing(r);
    if (r.isEmpty() || r.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0)
        return {};
    if (IsQuotedText(r))
        return {Unquote(r), false};
    if (IsNumber(r))
        return {r, false};
    QList<TToken> tokens;
    const bool harmless = Tokenize(r, tokens);
    // A bare word is a text written without quotes (SQLite keeps DEFAULT abc so), unless it is one of
    // the date-time keywords.
    if (harmless && tokens.size() == 1 && tokens.first().Kind == TTokenKind::Name && IsNameStart(r.at(0)) &&
        !IsDateTimeKeyword(r))
        return {r, false};
    if (harmless && Balanced(tokens))
        return {r, true};
    return {SimplifyPlain(serverText), false};
}

bool IsSafeExpression(const QString& text) {
    QList<TToken> tokens;
    return Tokenize(text, tokens) && !tokens.isEmpty() && Balanced(tokens);
}

bool IsFunctionCall(const QString& text) {
    QList<TToken> tokens;
    if (!Tokenize(text, tokens) || !Balanced(tokens))
        return false;
    qsizetype i = 0;
    // The name: parts joined by dots.
    while (true) {
        if (i >= tokens.size() || tokens.at(i).Kind != TTokenKind::Name)
            return false;
        ++i;
        if (i < tokens.size() && tokens.at(i).Kind == TTokenKind::Dot) {
            ++i;
            continue;
        }
        break;
    }
    return i < tokens.size() && tokens.at(i).Kind == TTokenKind::Open &&
           MatchingClose(tokens, i) == tokens.size() - 1;
}

bool IsPortableExpression(const QString& text) {
    return text.trimmed().compare(QStringLiteral("CURRENT_TIMESTAMP"), Qt::CaseInsensitive) == 0;
}

} // namespace UDefaultValueText
