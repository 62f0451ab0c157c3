#include "db/USqlScriptSplitter.h"

#include "core/UExceptions.h"

namespace {
bool IsWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#'); }
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#') || c == QLatin1Char('$'); }
bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool SameWord(QStringView word, QLatin1StringView keyword) {
    return word.size() == keyword.size() && word.compare(keyword, Qt::CaseInsensitive) == 0;
}

// What follows BEGIN when it opens no BEGIN ... END body.
const QStringList& NotBlocks() {
    static const QStringList words = {QStringLiteral("TRAN"),     QStringLiteral("TRANSACTION"), QStringLiteral("DISTRIBUTED"),
                                      QStringLiteral("DIALOG"),   QStringLiteral("CONVERSATION"), QStringLiteral("IMMEDIATE"),
                                      QStringLiteral("DEFERRED"), QStringLiteral("EXCLUSIVE")};
    return words;
}

const QStringList& Routines() {
    static const QStringList words = {QStringLiteral("PROCEDURE"), QStringLiteral("PROC"), QStringLiteral("FUNCTION"),
                                      QStringLiteral("TRIGGER"), QStringLiteral("VIEW")};
    return words;
}

// Below this many characters the text already read is not worth moving.
constexpr qsizetype kCompactAfter = 64 * 1024;
} // namespace

TSqlScriptSplitter::TSqlScriptSplitter(TSqlTextSource source, const TSqlScriptOptions& options)
    : FSource(std::move(source)), FOptions(options) {}

QList<TSqlScriptStatement> TSqlScriptSplitter::Split(const QString& script, const TSqlScriptOptions& options) {
    bool given = false;
    TSqlScriptSplitter splitter(
        [&script, &given]() {
            if (given)
                return QString();
            given = true;
            return script;
        },
        options);
    QList<TSqlScriptStatement> statements;
    TSqlScriptStatement statement;
    while (splitter.Next(statement))
        statements.append(statement);
    return statements;
}

bool TSqlScriptSplitter::Next(TSqlScriptStatement& statement) {
    while (FReady.isEmpty()) {
        if (FRepeatsLeft > 0) {
            --FRepeatsLeft;
            for (const TSqlScriptStatement& repeated : std::as_const(FRepeated))
                FReady.enqueue(repeated);
            continue;
        }
        if (FDone)
            return false;
        Compact();
        Step();
    }
    statement = FReady.dequeue();
    return true;
}

bool TSqlScriptSplitter::Has(qsizetype at) {
    while (at >= FBase + FText.size() && !FSourceEnded) {
        const QString piece = FSource ? FSource() : QString();
        if (piece.isEmpty())
            FSourceEnded = true;
        else
            FText += piece;
    }
    return at < FBase + FText.size();
}

bool TSqlScriptSplitter::IsPair(qsizetype at, char first, char second) {
    return Has(at + 1) && At(at) == QLatin1Char(first) && At(at + 1) == QLatin1Char(second);
}

void TSqlScriptSplitter::Step() {
    if (!Has(FPos)) {
        Finish();
        return;
    }
    if (FLineStart) {
        FLineStart = false;
        int repeat = 1;
        const qsizetype after = GoLine(FPos, repeat);
        if (after >= 0) {
            EndStatement(FPos);
            EndBatch(repeat, FPos);
            FPos = after;
            FStatementStart = FPos;
            FLineStart = true;
            return;
        }
    }
    const QChar c = At(FPos);
    if (c == QLatin1Char('\n')) {
        ++FPos;
        FLineStart = true;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
        const qsizetype end = SkipQuoted(FPos, c == QLatin1Char('[') ? QLatin1Char(']') : c);
        MarkCode(FPos, end);
        if (c == QLatin1Char('[') && FOptions.DriverEndsStatementsAtSemicolons && end - FPos >= 2 &&
            At(end - 1) == QLatin1Char(']') && QStringView(FText).mid(FPos - FBase, end - FPos).contains(QLatin1Char(';')))
            FEdits.append({FPos, end, false});
        FPos = end;
    } else if (IsPair(FPos, '-', '-') || IsPair(FPos, '/', '*')) {
        const qsizetype end = c == QLatin1Char('-') ? SkipLineComment(FPos) : SkipBlockComment(FPos);
        if (FHasCode && FOptions.DriverEndsStatementsAtSemicolons)
            FEdits.append({FPos, end, true});
        FPos = end;
    } else if (c == QLatin1Char(';')) {
        ++FPos;
        if (FHasCode)
            FCodeEnd = FPos;
        if (FDepth == 0 && !FInRoutine) {
            EndStatement(FPos);
            FStatementStart = FPos;
        }
    } else if (IsWordStart(c)) {
        qsizetype end = FPos;
        while (Has(end) && IsWordChar(At(end)))
            ++end;
        Word(FPos, end);
        FPos = end;
    } else {
        if (!c.isSpace())
            MarkCode(FPos, FPos + 1);
        ++FPos;
    }
}

void TSqlScriptSplitter::Finish() {
    EndStatement(FPos);
    EndBatch(1, FPos);
    FDone = true;
}

qsizetype TSqlScriptSplitter::GoLine(qsizetype at, int& repeat) {
    // [ \t]* GO ([ \t]+ digits)? [ \t]* (-- comment)? (line end | end of script)
    qsizetype i = at;
    while (Has(i) && IsBlank(At(i)))
        ++i;
    if (!Has(i + 1) || At(i).toUpper() != QLatin1Char('G') || At(i + 1).toUpper() != QLatin1Char('O'))
        return -1;
    i += 2;
    qsizetype digits = i;
    while (Has(digits) && IsBlank(At(digits)))
        ++digits;
    repeat = 1;
    if (digits > i && Has(digits) && IsAsciiDigit(At(digits))) {
        qsizetype end = digits;
        while (Has(end) && IsAsciiDigit(At(end)))
            ++end;
        repeat = qMax(1, FText.mid(digits - FBase, end - digits).toInt());
        i = end;
    }
    while (Has(i) && IsBlank(At(i)))
        ++i;
    if (IsPair(i, '-', '-'))
        i = SkipLineComment(i);
    if (!Has(i))
        return i;
    if (At(i) == QLatin1Char('\n'))
        return i + 1;
    if (IsPair(i, '\r', '\n'))
        return i + 2;
    return -1;
}

qsizetype TSqlScriptSplitter::SkipQuoted(qsizetype at, QChar close) {
    qsizetype i = at + 1;
    while (Has(i)) {
        if (At(i) == close) {
            if (Has(i + 1) && At(i + 1) == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

qsizetype TSqlScriptSplitter::SkipLineComment(qsizetype at) {
    qsizetype i = at;
    while (Has(i) && At(i) != QLatin1Char('\n'))
        ++i;
    return i;
}

qsizetype TSqlScriptSplitter::SkipBlockComment(qsizetype at) {
    int depth = 0;
    qsizetype i = at;
    while (Has(i)) {
        if (IsPair(i, '/', '*')) {
            ++depth;
            i += 2;
        } else if (IsPair(i, '*', '/')) {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return i;
}

qsizetype TSqlScriptSplitter::SkipBlanksAndComments(qsizetype at) {
    qsizetype i = at;
    while (Has(i)) {
        if (At(i).isSpace())
            ++i;
        else if (IsPair(i, '-', '-'))
            i = SkipLineComment(i);
        else if (IsPair(i, '/', '*'))
            i = SkipBlockComment(i);
        else
            break;
    }
    return i;
}

bool TSqlScriptSplitter::NextWordOpensNoBlock(qsizetype at) {
    const qsizetype start = SkipBlanksAndComments(at);
    if (!Has(start) || At(start) == QLatin1Char(';'))
        return true;
    qsizetype end = start;
    while (Has(end) && IsWordChar(At(end)))
        ++end;
    // Anything but a word (an opening parenthesis, say) opens no body either.
    if (end == start)
        return true;
    return NotBlocks().contains(FText.mid(start - FBase, end - start).toUpper());
}

void TSqlScriptSplitter::Word(qsizetype start, qsizetype end) {
    MarkCode(start, end);
    ++FWordCount;
    const QStringView word = QStringView(FText).mid(start - FBase, end - start);
    if (FWordCount <= 4) {
        const QString upper = word.toString().toUpper();
        FLeading << upper;
        if (FOptions.RoutineRunsToBatchEnd && !FInRoutine &&
            (FLeading.at(0) == QLatin1String("CREATE") || FLeading.at(0) == QLatin1String("ALTER")) &&
            Routines().contains(upper))
            FInRoutine = true;
    }
    if (SameWord(word, QLatin1StringView("BEGIN"))) {
        if (!NextWordOpensNoBlock(end))
            ++FDepth;
    } else if (SameWord(word, QLatin1StringView("CASE"))) {
        ++FDepth;
    } else if (SameWord(word, QLatin1StringView("END"))) {
        if (FDepth > 0)
            --FDepth;
    }
}

void TSqlScriptSplitter::MarkCode(qsizetype start, qsizetype end) {
    if (!FHasCode) {
        FHasCode = true;
        FCodeStart = start;
    }
    FCodeEnd = end;
}

void TSqlScriptSplitter::EndStatement(qsizetype end) {
    if (FHasCode) {
        TSqlScriptStatement statement;
        if (FInRoutine) {
            qsizetype first = FStatementStart;
            while (first < end && At(first).isSpace())
                ++first;
            qsizetype last = end;
            while (last > first && At(last - 1).isSpace())
                --last;
            statement.Line = LineOf(first);
            statement.Text = FText.mid(first - FBase, last - first);
        } else {
            statement.Line = LineOf(FCodeStart);
            if (!FEdits.isEmpty() && FEdits.first().Start < FCodeEnd) {
                qsizetype from = FCodeStart;
                for (const TEdit& edit : std::as_const(FEdits)) {
                    if (edit.Start >= FCodeEnd)
                        break;
                    statement.Text += QStringView(FText).mid(from - FBase, edit.Start - from);
                    if (edit.Comment) {
                        // One blank keeps the words on both sides apart; the line break that ends a
                        // line comment stays.
                        statement.Text += QLatin1Char(' ');
                    } else {
                        QString name = FText.mid(edit.Start + 1 - FBase, edit.End - edit.Start - 2);
                        name.replace(QStringLiteral("]]"), QStringLiteral("]"));
                        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                        statement.Text += QLatin1Char('"') + name + QLatin1Char('"');
                    }
                    from = edit.End;
                }
                statement.Text += QStringView(FText).mid(from - FBase, FCodeEnd - from);
            } else {
                statement.Text = FText.mid(FCodeStart - FBase, FCodeEnd - FCodeStart);
            }
        }
        Emit(statement);
    }
    FHasCode = false;
    FDepth = 0;
    FInRoutine = false;
    FLeading.clear();
    FWordCount = 0;
    FEdits.clear();
}

void TSqlScriptSplitter::Emit(const TSqlScriptStatement& statement) {
    FReady.enqueue(statement);
    if (FBatchTooLong)
        return;
    FBatchLength += statement.Text.size();
    if (FBatchLength > MaxRepeatedBatchLength) {
        FBatchTooLong = true;
        FBatch.clear();
    } else {
        FBatch.append(statement);
    }
}

void TSqlScriptSplitter::EndBatch(int repeat, qsizetype at) {
    if (repeat > 1) {
        if (FBatchTooLong) {
            FDone = true;
            throw Exception(QStringLiteral("The batch before the GO line at line %1 is longer than %2 characters and "
                                           "cannot be run %3 times; the script stops here.")
                                .arg(LineOf(at))
                                .arg(MaxRepeatedBatchLength)
                                .arg(repeat));
        }
        FRepeated = FBatch;
        FRepeatsLeft = repeat - 1;
    }
    FBatch.clear();
    FBatchLength = 0;
    FBatchTooLong = false;
    FDepth = 0;
    FInRoutine = false;
}

int TSqlScriptSplitter::LineOf(qsizetype at) {
    if (at > FLinePos) {
        FLine += int(QStringView(FText).mid(FLinePos - FBase, at - FLinePos).count(QLatin1Char('\n')));
        FLinePos = at;
    }
    return FLine;
}

void TSqlScriptSplitter::Compact() {
    const qsizetype dead = FStatementStart - FBase;
    // Moving the rest of the text costs as much as what stays: it is done only when at least as
    // much goes, so the cost over the whole script stays linear.
    if (dead < kCompactAfter || dead < FText.size() / 2)
        return;
    LineOf(FStatementStart);
    FText.remove(0, dead);
    FBase += dead;
}
