#include "writers/USqlTemplate.h"

TSqlTemplate TSqlTemplate::Cut(const QString& statement, const QHash<QString, int>& paramIndex,
                               const QStringList& paramTexts) {
    TSqlTemplate result;
    const qsizetype n = statement.size();
    qsizetype cut = 0; // start of the text not yet in a part
    qsizetype i = 0;
    const auto skipQuoted = [&statement, n](qsizetype at, QChar close) {
        // `at` is on the opening character; returns the position after the closing one (a doubled
        // closing character stands for itself).
        ++at;
        while (at < n) {
            if (statement.at(at) == close) {
                if (at + 1 < n && statement.at(at + 1) == close) {
                    at += 2;
                    continue;
                }
                return at + 1;
            }
            ++at;
        }
        return n;
    };
    while (i < n) {
        const QChar c = statement.at(i);
        if (c == QLatin1Char('\'')) {
            i = skipQuoted(i, QLatin1Char('\''));
            continue;
        }
        if (c == QLatin1Char('"')) {
            i = skipQuoted(i, QLatin1Char('"'));
            continue;
        }
        if (c == QLatin1Char('[')) {
            i = skipQuoted(i, QLatin1Char(']'));
            continue;
        }
        if (c != QLatin1Char(':') || i + 1 >= n || !IsParamNameChar(statement.at(i + 1))) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && IsParamNameChar(statement.at(end)))
            ++end;
        const QString name = statement.mid(i + 1, end - i - 1);
        const auto found = paramIndex.constFind(name);
        if (found == paramIndex.constEnd()) {
            i = end;
            continue;
        }
        const int column = found.value();
        TSqlTemplate::TPart part;
        part.Column = column;
        part.Placeholder = QLatin1Char(':') + name;
        const QString& expression = paramTexts.at(column);
        const qsizetype inner = expression.indexOf(part.Placeholder);
        const qsizetype start = i - inner;
        if (inner >= 0 && start >= cut &&
            QStringView(statement).mid(start, expression.size()) == expression &&
            start + expression.size() >= end) {
            part.InExpression = true;
            part.ExpressionBefore = expression.left(inner);
            part.ExpressionAfter = expression.mid(inner + part.Placeholder.size());
            part.Text = statement.mid(cut, start - cut);
            cut = start + expression.size();
        } else {
            part.Text = statement.mid(cut, i - cut);
            cut = end;
        }
        result.Parts << part;
        i = cut;
    }
    result.Tail = statement.mid(cut);
    return result;
}

QString TSqlTemplate::Render(const QStringList& literals, const std::vector<bool>& wholeExpression,
                             const std::vector<bool>& hasLiteral) const {
    QString result;
    qsizetype size = Tail.size();
    for (const TPart& part : Parts)
        size += part.Text.size() + part.ExpressionBefore.size() + part.ExpressionAfter.size() + 16;
    result.reserve(size);
    for (const TPart& part : Parts) {
        result += part.Text;
        const size_t c = size_t(part.Column);
        if (c >= hasLiteral.size() || !hasLiteral[c]) {
            if (part.InExpression)
                result += part.ExpressionBefore + part.Placeholder + part.ExpressionAfter;
            else
                result += part.Placeholder;
            continue;
        }
        const QString& literal = literals.at(part.Column);
        if (part.InExpression && !wholeExpression[c])
            result += part.ExpressionBefore + literal + part.ExpressionAfter;
        else
            result += literal;
    }
    result += Tail;
    return result;
}
