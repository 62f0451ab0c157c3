#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The arguments that only inform and start no run: "--help", "-h", "/?" and "--version".
//
// The usage is kept once, as data: `--help` prints it as text and the build makes the manual page
// from it (`ManPage`), so the two cannot tell different stories.
namespace UCmdLineUsage {

// One term and what it means: an argument, or an exit code.
struct TEntry {
    QString Term;
    QString Text;
};

// Everything the usage tells, in the order it is told.
struct TUsage {
    // The one-line summary of the program.
    QString Summary;
    // The forms of the command line, without the program name.
    QStringList Synopsis;
    // Paragraphs before the arguments.
    QStringList Description;
    // The arguments that run something.
    QList<TEntry> Arguments;
    // The arguments that only inform.
    QList<TEntry> InfoArguments;
    // Paragraphs after the arguments: progress, files.
    QStringList Notes;
    QList<TEntry> ExitCodes;
};

const TUsage& Usage();

// The usage as text of at most 79 characters a line: the synopsis, the description, the arguments,
// the notes and the exit codes.
QString UsageText(const QString& programName);
// The usage as a manual page in roff (section 1) for `programName`, dated `date` ("2026-12-14").
QString ManPage(const QString& programName, const QString& date);
// The program name and version.
QString VersionText();
// The text to print instead of a run when one of `arguments` asks for the usage or the version (the
// first such argument decides); empty when none does.
QString InfoText(const QStringList& arguments, const QString& programName);
} // namespace UCmdLineUsage
