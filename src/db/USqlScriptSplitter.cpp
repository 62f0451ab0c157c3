#include "db/USqlScriptSplitter.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
bool IsWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#'); }
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') || c == QLatin1Char('$'); }

class TScanner {
public:
    TScanner(const QString& text, const TSqlScriptOptions& options) : T(text), N(text.size()), Options(options) {}

    QList<TSqlScriptStatement> Run() {
        qsizetype i = 0;
        bool lineStart = true;
        while (i < N) {
            if (lineStart) {
                lineStart = false;
                int repeat = 1;
                const qsizetype after = GoLine(i, repeat);
                if (after >= 0) {
                    EndStatement(i);
                    EndBatch(repeat);
                    i = after;
                    StatementStart = i;
                    lineStart = true;
                    continue;
                }
            }
            const QChar c = T.at(i);
            if (c == QLatin1Char('\n')) {
                ++i;
                lineStart = true;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
                HasCode = true;
                i = SkipQuoted(i, c == QLatin1Char('[') ? QLatin1Char(']') : c);
            } else if (c == QLatin1Char('-') && i + 1 < N && T.at(i + 1) == QLatin1Char('-')) {
                while (i < N && T.at(i) != QLatin1Char('\n'))
                    ++i;
            } else if (c == QLatin1Char('/') && i + 1 < N && T.at(i + 1) == QLatin1Char('*')) {
                i = SkipBlockComment(i);
            } else if (c == QLatin1Char(';')) {
                ++i;
                if (Depth == 0 && !InRoutine) {
                    EndStatement(i);
                    StatementStart = i;
                }
            } else if (IsWordStart(c)) {
                qsizetype end = i;
                while (end < N && IsWordChar(T.at(end)))
                    ++end;
                Word(T.mid(i, end - i).toUpper(), end);
                i = end;
            } else {
                if (!c.isSpace())
                    HasCode = true;
                ++i;
            }
        }
        EndStatement(N);
        EndBatch(1);
        return Result;
    }

private:
    // The position after a GO line starting at `at`, or -1 when the line is no GO line.
    qsizetype GoLine(qsizetype at, int& repeat) const {
        static const QRegularExpression go(QStringLiteral("\\G[ \\t]*[Gg][Oo](?:[ \\t]+(\\d+))?[ \\t]*(?:--[^\\n]*)?(?:\\r?\\n|$)"));
        const QRegularExpressionMatch m = go.match(T, at, QRegularExpression::NormalMatch,
                                                   QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            return -1;
        repeat = m.captured(1).isEmpty() ? 1 : qMax(1, m.captured(1).toInt());
        return m.capturedEnd(0);
    }

    qsizetype SkipQuoted(qsizetype at, QChar close) const {
        qsizetype i = at + 1;
        while (i < N) {
            if (T.at(i) == close) {
                if (i + 1 < N && T.at(i + 1) == close) {
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            ++i;
        }
        return N;
    }

    qsizetype SkipBlockComment(qsizetype at) const {
        int depth = 0;
        qsizetype i = at;
        while (i < N) {
            if (T.at(i) == QLatin1Char('/') && i + 1 < N && T.at(i + 1) == QLatin1Char('*')) {
                ++depth;
                i += 2;
            } else if (T.at(i) == QLatin1Char('*') && i + 1 < N && T.at(i + 1) == QLatin1Char('/')) {
                i += 2;
                if (--depth == 0)
                    return i;
            } else {
                ++i;
            }
        }
        return N;
    }

    // The next word after `at`, skipping blanks and comments, upper case; ";" when a semicolon comes
    // first, empty at the end or before anything else.
    QString NextWord(qsizetype at) const {
        qsizetype i = at;
        while (i < N) {
            const QChar c = T.at(i);
            if (c.isSpace()) {
                ++i;
            } else if (c == QLatin1Char('-') && i + 1 < N && T.at(i + 1) == QLatin1Char('-')) {
                while (i < N && T.at(i) != QLatin1Char('\n'))
                    ++i;
            } else if (c == QLatin1Char('/') && i + 1 < N && T.at(i + 1) == QLatin1Char('*')) {
                i = SkipBlockComment(i);
            } else {
                break;
            }
        }
        if (i >= N)
            return {};
        if (T.at(i) == QLatin1Char(';'))
            return QStringLiteral(";");
        qsizetype end = i;
        while (end < N && IsWordChar(T.at(end)))
            ++end;
        return T.mid(i, end - i).toUpper();
    }

    void Word(const QString& word, qsizetype end) {
        const bool first = !HasCode;
        HasCode = true;
        if (first) {
            Leading.clear();
            Leading << word;
        } else if (Leading.size() < 4 && Leading.size() > 0) {
            Leading << word;
        }
        if (Options.RoutineRunsToBatchEnd && !InRoutine && Leading.size() <= 4) {
            static const QStringList routines = {QStringLiteral("PROCEDURE"), QStringLiteral("PROC"),
                                                 QStringLiteral("FUNCTION"), QStringLiteral("TRIGGER"),
                                                 QStringLiteral("VIEW")};
            if ((Leading.value(0) == QStringLiteral("CREATE") || Leading.value(0) == QStringLiteral("ALTER")) &&
                routines.contains(word))
                InRoutine = true;
        }
        if (word == QStringLiteral("BEGIN")) {
            static const QStringList notBlocks = {QStringLiteral("TRAN"),      QStringLiteral("TRANSACTION"),
                                                  QStringLiteral("DISTRIBUTED"), QStringLiteral("DIALOG"),
                                                  QStringLiteral("CONVERSATION"), QStringLiteral("IMMEDIATE"),
                                                  QStringLiteral("DEFERRED"),  QStringLiteral("EXCLUSIVE"),
                                                  QStringLiteral(";"),         QString()};
            if (!notBlocks.contains(NextWord(end)))
                ++Depth;
        } else if (word == QStringLiteral("CASE")) {
            ++Depth;
        } else if (word == QStringLiteral("END")) {
            if (Depth > 0)
                --Depth;
        }
    }

    void EndStatement(qsizetype end) {
        if (HasCode) {
            TSqlScriptStatement statement;
            statement.Text = T.mid(StatementStart, end - StatementStart).trimmed();
            statement.Line = int(T.left(StatementStart).count(QLatin1Char('\n'))) + 1;
            // The line of the first character of the statement itself, not of the blanks before it.
            qsizetype first = StatementStart;
            while (first < end && T.at(first).isSpace()) {
                if (T.at(first) == QLatin1Char('\n'))
                    ++statement.Line;
                ++first;
            }
            Batch.append(statement);
        }
        HasCode = false;
        Depth = 0;
        InRoutine = false;
        Leading.clear();
    }

    void EndBatch(int repeat) {
        for (int r = 0; r < repeat; ++r)
            Result.append(Batch);
        Batch.clear();
        Depth = 0;
        InRoutine = false;
    }

    const QString& T;
    const qsizetype N;
    const TSqlScriptOptions Options;
    qsizetype StatementStart = 0;
    bool HasCode = false;
    int Depth = 0;
    bool InRoutine = false;
    QStringList Leading;
    QList<TSqlScriptStatement> Batch;
    QList<TSqlScriptStatement> Result;
};
} // namespace

QList<TSqlScriptStatement> TSqlScriptSplitter::Split(const QString& script, const TSqlScriptOptions& options) {
    return TScanner(script, options).Run();
}
