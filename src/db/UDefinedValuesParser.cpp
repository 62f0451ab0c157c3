#include "db/UDefinedValuesParser.h"

#include <QRegularExpression>

namespace {
// The words of a DEFINE line after "DEFINE": separated by blanks, a double-quoted part is one word
// without its quotes.
QStringList Words(const QString& text) {
    QStringList words;
    QString word;
    bool quoted = false;
    bool any = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
            continue;
        }
        if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (any)
                words << word;
            word.clear();
            any = false;
            continue;
        }
        word += c;
        any = true;
    }
    if (any)
        words << word;
    return words;
}

// Calls `visit` for each position of `text` that lies outside quoted texts ('...', "...", [...])
// and comments (-- to the line end, /* ... */).
template <class F>
void ForEachCodePosition(const QString& text, F visit) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n && text.at(i) != close)
                ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            continue;
        }
        visit(i);
    }
}

bool IsNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
} // namespace

void TDefinedValuesParser::CollectDefinedValues() {
    FValues.clear();
    static const QRegularExpression define(QStringLiteral("DEFINE.*"));
    const QStringList lines = Script.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        QRegularExpressionMatchIterator it = define.globalMatch(line);
        while (it.hasNext()) {
            QString text = it.next().captured(0);
            // "name = value" and "name =value" read as "name=value".
            while (text.contains(QStringLiteral(" =")))
                text.replace(QStringLiteral(" ="), QStringLiteral("="));
            while (text.contains(QStringLiteral("= ")))
                text.replace(QStringLiteral("= "), QStringLiteral("="));
            const QStringList words = Words(text);
            for (qsizetype w = 1; w < words.size(); ++w)
                FValues << words.at(w);
        }
    }
}

QString TDefinedValuesParser::ValueOf(const QString& name, bool* found) const {
    for (const QString& entry : FValues) {
        const qsizetype at = entry.indexOf(QLatin1Char('='));
        const QString entryName = at < 0 ? entry : entry.left(at);
        if (entryName.compare(name, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return at < 0 ? QString() : entry.mid(at + 1);
        }
    }
    if (found)
        *found = false;
    return {};
}

void TDefinedValuesParser::Substitute() {
    if (FValues.isEmpty())
        return;
    static const QRegularExpression reference(QStringLiteral("&&([\\d|\\w]+)"));
    // Each reference found is looked at in turn; a replaced one is gone from the text afterwards.
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = reference.match(Script, from);
        if (!m.hasMatch())
            break;
        const QString name = m.captured(1);
        bool found = false;
        const QString value = ValueOf(name, &found);
        if (!found) {
            from = m.capturedEnd(0);
            continue;
        }
        const QRegularExpression whole(QStringLiteral("&&") + QRegularExpression::escape(name) +
                                       QStringLiteral("(?![\\d|\\w])"));
        Script.replace(whole, value);
        // A value that holds a reference itself is not read again.
        from = m.capturedStart(0) + value.size();
    }
}

QString TDefinedValuesParser::WithoutDefineLines(const QString& text) {
    static const QRegularExpression defineLine(QStringLiteral("^\\s*DEFINE(\\s.*)?$"));
    QStringList kept;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString bare = line;
        bare.remove(QLatin1Char('\r'));
        if (!defineLine.match(bare).hasMatch())
            kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

QStringList TDefinedValuesParser::MacroNames(const QString& text) {
    QStringList names;
    ForEachCodePosition(text, [&](qsizetype i) {
        if (text.at(i) != QLatin1Char('&') || i + 1 >= text.size() || !IsNameStart(text.at(i + 1)))
            return;
        if (i > 0 && (text.at(i - 1) == QLatin1Char('&') || IsNameChar(text.at(i - 1))))
            return;
        qsizetype end = i + 1;
        while (end < text.size() && IsNameChar(text.at(end)))
            ++end;
        const QString name = text.mid(i + 1, end - i - 1);
        if (!names.contains(name))
            names << name;
    });
    return names;
}

QString TDefinedValuesParser::ReplaceMacro(const QString& text, const QString& name, const QString& value) {
    QList<qsizetype> starts;
    ForEachCodePosition(text, [&](qsizetype i) {
        if (text.at(i) != QLatin1Char('&') || text.mid(i + 1, name.size()) != name)
            return;
        if (i > 0 && (text.at(i - 1) == QLatin1Char('&') || IsNameChar(text.at(i - 1))))
            return;
        const qsizetype end = i + 1 + name.size();
        if (end < text.size() && IsNameChar(text.at(end)))
            return;
        starts << i;
    });
    QString result = text;
    for (qsizetype k = starts.size() - 1; k >= 0; --k)
        result.replace(starts.at(k), name.size() + 1, value);
    return result;
}
