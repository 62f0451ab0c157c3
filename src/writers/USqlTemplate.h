#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// A statement text cut at its parameter placeholders, so that a row's literals can be put in with one
// pass and without ever touching text that an earlier literal brought in. Made by `Cut` (through
// `TSqlCreator::MakeTemplate`, which knows the columns' parameters).
class TSqlTemplate {
public:
    struct TPart {
        QString Text;        // statement text before the placeholder
        int Column = -1;     // the placeholder's column
        QString Placeholder; // ":" + the parameter name
        // The column's whole parameter expression around the placeholder ("convert(int," and ")"),
        // when the placeholder stands inside it; a literal that replaces the whole expression
        // replaces these too.
        QString ExpressionBefore;
        QString ExpressionAfter;
        bool InExpression = false;
    };

    QList<TPart> Parts;
    QString Tail;

    // `statement` cut at the placeholders of the parameters named in `paramIndex` (parameter name ->
    // column); `paramTexts` holds each column's parameter expression, which a part takes whole when its
    // placeholder stands inside it. Quoted texts and names ('...', "...", [...]) are never cut, and a
    // placeholder of a name that is no parameter stays text.
    static TSqlTemplate Cut(const QString& statement, const QHash<QString, int>& paramIndex,
                            const QStringList& paramTexts);

    // The statement with every placeholder of a column that has a literal replaced by it (inside its
    // expression, or the whole expression when `wholeExpression` says so for that column); columns
    // without a literal (an empty entry in `hasLiteral`) keep their placeholder.
    QString Render(const QStringList& literals, const std::vector<bool>& wholeExpression,
                   const std::vector<bool>& hasLiteral) const;

    // Whether `c` may stand in a parameter name: a letter, a digit or "_".
    static bool IsParamNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
};
