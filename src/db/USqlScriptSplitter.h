#pragma once

#include "db/UUniTypes.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>

// One statement of a script, with the 1-based line of the script where it begins.
struct TSqlScriptStatement {
    QString Text;
    int Line = 1;
};

// Delivers the text of a script piece by piece, in order; an empty piece means the script has
// ended. A piece may end anywhere, even inside a word or a string.
using TSqlTextSource = std::function<QString()>;

// Splits a script into statements the way SQL Server's tools do: a line holding only "GO" (any case,
// optionally with a repeat count and a trailing comment) ends a batch, and a ";" ends a statement -
// except inside strings, quoted or bracketed names, comments, BEGIN ... END and CASE ... END bodies
// (BEGIN TRANSACTION and its kin open no body). With `RoutineRunsToBatchEnd` a CREATE or ALTER of a
// procedure, function, trigger or view runs to the end of its batch.
//
// A statement runs from its first word to its last, with its ";": the blanks and comments around it
// are not part of it (a routine that runs to the end of its batch keeps them, because the server
// stores them as part of the routine's text). With `DriverEndsStatementsAtSemicolons` the comments
// inside a statement go too, and a bracketed name that holds a ";" becomes a name in double quotes.
// Statements that hold only blanks and comments are dropped.
//
// The splitter reads its text piece by piece as it goes and forgets what lies before the current
// statement, so a script of any size is split in one pass, in time linear in its length and with
// memory near its longest statement. The statements of a batch are kept until the batch ends, for
// a "GO n" that runs them again, as long as they are not longer than `MaxRepeatedBatchLength`
// characters in all; a repeat count after a longer batch is refused.
class TSqlScriptSplitter {
public:
    static constexpr qsizetype MaxRepeatedBatchLength = 8 * 1024 * 1024;

    TSqlScriptSplitter(TSqlTextSource source, const TSqlScriptOptions& options = {});

    // The next statement of the script into `statement`; false once the script has ended. Raises
    // `Exception` for a repeat count after a batch too long to keep.
    bool Next(TSqlScriptStatement& statement);

    // Every statement of `script`.
    static QList<TSqlScriptStatement> Split(const QString& script, const TSqlScriptOptions& options = {});

private:
    // Whether the text reaches position `at` (reading further pieces as needed).
    bool Has(qsizetype at);
    QChar At(qsizetype at) const { return FText.at(at - FBase); }
    bool IsPair(qsizetype at, char first, char second);
    // One step of the scan: a line start, a token, or the end of the script.
    void Step();
    void Finish();
    qsizetype GoLine(qsizetype at, int& repeat);
    qsizetype SkipQuoted(qsizetype at, QChar close);
    qsizetype SkipLineComment(qsizetype at);
    qsizetype SkipBlockComment(qsizetype at);
    qsizetype SkipBlanksAndComments(qsizetype at);
    bool NextWordOpensNoBlock(qsizetype at);
    void Word(qsizetype start, qsizetype end);
    void MarkCode(qsizetype start, qsizetype end);
    void EndStatement(qsizetype end);
    // Ends the batch at the GO line at `at` (or the end of the script), with its repeat count.
    void EndBatch(int repeat, qsizetype at);
    void Emit(const TSqlScriptStatement& statement);
    int LineOf(qsizetype at);
    void Compact();

    TSqlTextSource FSource;
    const TSqlScriptOptions FOptions;
    // The text read and not yet forgotten; `FBase` is the position of its first character in the
    // script.
    QString FText;
    qsizetype FBase = 0;
    bool FSourceEnded = false;
    bool FDone = false;
    // The scan position, and whether it stands at the start of a line.
    qsizetype FPos = 0;
    bool FLineStart = true;
    // The current statement: where its text begins (after the end of the one before), its first and
    // last code, the parts of its text that are sent otherwise (comments, bracketed names with ";").
    qsizetype FStatementStart = 0;
    bool FHasCode = false;
    qsizetype FCodeStart = 0;
    qsizetype FCodeEnd = 0;
    struct TEdit {
        qsizetype Start = 0;
        qsizetype End = 0;
        bool Comment = true; // else a bracketed name
    };
    QList<TEdit> FEdits;
    int FDepth = 0;
    bool FInRoutine = false;
    // The first four words of the statement, in upper case, and the number of its words.
    QStringList FLeading;
    int FWordCount = 0;
    // Line numbers: the line of `FLinePos` is `FLine`.
    qsizetype FLinePos = 0;
    int FLine = 1;
    // The statements of the current batch, kept for a repeat count.
    QList<TSqlScriptStatement> FBatch;
    qsizetype FBatchLength = 0;
    bool FBatchTooLong = false;
    // A batch to deliver again, and how many more times.
    QList<TSqlScriptStatement> FRepeated;
    int FRepeatsLeft = 0;
    QQueue<TSqlScriptStatement> FReady;
};
