/*
 * Holds the command-line usage as one TUsage value and renders it two ways: UsageText lays it out
 * as wrapped plain text for --help, and ManPage as roff for a section 1 manual page. MakeUsage
 * builds the data once, on the first call of Usage, which keeps it in a function-local static.
 * Wrapped and EntryText do the plain-text layout; Roff, RoffTerm and RoffEntries do the roff
 * escaping and macros. InfoText scans the arguments for the informing switches and returns the
 * matching text, or an empty string when there is none.
 */
#include "automation/UCmdLineUsage.h"

#include "core/UAppConstants.h"

namespace UCmdLineUsage {

namespace {
// Every wrapped line, indents included, stays within 79 characters, so the help fits an 80-column
// terminal without the terminal breaking lines.
constexpr qsizetype kLineWidth = 79;
// Terms up to this long share their line with the start of their text.
constexpr qsizetype kTermWidth = 16;
const QString kTermIndent = QStringLiteral("  ");
// The text column is the 2-blank term indent, the 16-character term field and a 2-blank gap, so
// every entry's text starts after 20 characters.
const QString kTextIndent = QString(kTermIndent.size() + kTermWidth + 2, QLatin1Char(' '));

// Called only through Usage, so these strings are built once. The order of the entries in each
// list is the order in which both outputs print them.
TUsage MakeUsage() {
    TUsage u;
    u.Summary = QStringLiteral("copy tables and query results between SQL Server databases");
    // The empty first form prints the bare program name: UsageText adds no blank after it, and
    // ManPage writes no .I line for it.
    u.Synopsis = {QString(), QStringLiteral("name=value ..."), QStringLiteral("SESSIONFILE")};
    u.Description = {
        QStringLiteral(
            "Without arguments the window opens; so it does with a session file as the only argument, "
            "as a file manager gives it, and with --wizard or --open the copy wizard opens. Any other "
            "arguments make an unattended command-line run that shows no window: it logs both "
            "databases on, runs what the arguments ask for, writes the log file and ends."),
        QStringLiteral(
            "Every argument is one name=value pair; names are matched without regard to letter case "
            "and the first of a name wins. Without logon parameters (an argument whose name contains "
            "\"server\" or \"database\") both databases log on from the session file's \"SourceDB\" "
            "and \"TargetDB\" sections."),
    };
    u.Arguments = {
        {QStringLiteral("session=FILE"),
         QStringLiteral(
             "run a session file (.uld table, .ulq query, .ula many tables, .uls many tables into one)")},
        {QStringLiteral("workspace=FILE"),
         QStringLiteral("run every session file listed in FILE, one path per line (relative paths "
                        "from FILE's folder)")},
        {QStringLiteral("source_sql=FILE"), QStringLiteral("run an SQL script on the source database")},
        {QStringLiteral("dest_sql=FILE"), QStringLiteral("run an SQL script on the target database")},
        {QStringLiteral("sql=FILE"),
         QStringLiteral("run an SQL script on the source database, else on the target; with session= or "
                        "workspace= the script runs first, and they run only when it succeeded")},
        {QStringLiteral("logfile=FILE"), QStringLiteral("write the run's log to FILE")},
        {QStringLiteral("parallel=N"),
         QStringLiteral("copy up to N tables of a many-tables session at once (1 to 16), each over a pair "
                        "of connections of its own; overrides the session's Parallel key")},
        {QStringLiteral(
             "mssql_server=, mssql_port=, mssql_database=, mssql_username=, mssql_password=, mssql_auth="),
         QStringLiteral(
             "log both databases on to this SQL Server database; mssql_auth=server for a login and "
             "password, else Windows authentication (short names: server, port, database, username, "
             "password, auth)")},
        {QStringLiteral("sqlite_database=FILE"), QStringLiteral("log both databases on to this SQLite file")},
        {QStringLiteral("--wizard=KIND"),
         QStringLiteral("open the copy wizard for a new session of KIND: TableToTable, QueryToTable, "
                        "TableSetToTableSet or TableSetToTable")},
        {QStringLiteral("--open=FILE"),
         QStringLiteral("open the session file FILE in the copy wizard at its summary page")},
        {QStringLiteral("--logon=FILE"),
         QStringLiteral("with --wizard or --open: log the databases on from the \"SourceDB\" and "
                        "\"TargetDB\" sections of FILE; without it from the logon parameters above, "
                        "else from the sections of the opened file")},
    };
    // Kept apart from Arguments so UsageText prints them as a separate block after a blank line.
    // InfoText matches these same spellings.
    u.InfoArguments = {
        {QStringLiteral("--help, -h, /?"), QStringLiteral("show the usage; nothing runs")},
        {QStringLiteral("--version"), QStringLiteral("show the version; nothing runs")},
    };
    u.Notes = {
        QStringLiteral(
            "When standard error is a terminal, each item of a session shows one line there, rewritten "
            "as its rows are copied: rows written, rows rejected, rows per second, the elapsed time and, "
            "when the source's row count is known, a bar, the percentage and the time left. The line "
            "stays with the item's outcome when the item is done. Nothing is shown when standard error "
            "is not a terminal (a scheduled run, a pipe); the log file is the same either way."),
        QStringLiteral(
            "The settings file config.ini is read from the folder Brindlewick under the user's "
            "configuration folder (~/.config/Brindlewick). Rejected rows are kept in bad files in the "
            "folder Brindlewick under the user's documents folder."),
        QStringLiteral(
            "Ctrl+C or SIGTERM stops the run after the batch in progress, logs how many rows were "
            "committed, and ends with exit code 4; a second one ends the program at once."),
    };
    u.ExitCodes = {
        {QStringLiteral("0"), QStringLiteral("every requested run succeeded")},
        {QStringLiteral("1"),
         QStringLiteral("internal error: the program could not start, or an unexpected error "
                        "ended it")},
        {QStringLiteral("2"),
         QStringLiteral("the source or the target database did not log on; nothing ran")},
        {QStringLiteral("3"),
         QStringLiteral("a workspace or session file is missing, is not a session file, does "
                        "not load, or its run failed outside its items")},
        {QStringLiteral("4"),
         QStringLiteral("an item failed, was stopped, or rejected rows, or its rows do not add up; the run was "
                        "stopped by Ctrl+C or a signal")},
        {QStringLiteral("5"),
         QStringLiteral("the SQL file could not be read or one of its statements failed")},
        {QStringLiteral("6"), QStringLiteral("the log file could not be opened (nothing ran) or written")},
    };
    return u;
}

// `text` broken at blanks into lines of at most `width` characters (a longer word keeps its own
// line); the first line follows `first`, the others begin with `indent`.
QString Wrapped(const QString& text, const QString& first, const QString& indent, qsizetype width) {
    QString out;
    QString line = first;
    // The break is decided by lineHasWord, not by the line's size, since the line starts with
    // `first` or `indent`. A word therefore never moves on while the line holds only its indent,
    // which is how an overlong word keeps a line of its own.
    bool lineHasWord = false;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The +1 counts the joining blank. With width 79 and a 75-character line, a 4-character
        // word (80) starts a new line and a 3-character word (79) fits.
        if (lineHasWord && line.size() + 1 + word.size() > width) {
            out += line + QLatin1Char('\n');
            line = indent;
            lineHasWord = false;
        }
        if (lineHasWord)
            line += QLatin1Char(' ');
        line += word;
        lineHasWord = true;
    }
    // The last line is always emitted, so an empty text still gives `first` followed by a newline.
    return out + line + QLatin1Char('\n');
}

QString EntryText(const TEntry& entry) {
    QString out;
    QString first = kTermIndent;
    // A long term is wrapped on its own, at its commas, and the text starts on the line after it.
    if (entry.Term.size() > kTermWidth) {
        out = Wrapped(entry.Term, kTermIndent, kTermIndent, kLineWidth);
        // The text starts from the bare text indent, on the line after the term, in the same
        // column as the other entries' text.
        first = kTextIndent;
    } else {
        // leftJustified pads a short term to 18 characters without cutting it. With the 2-blank
        // indent the text starts after 20 characters, matching kTextIndent: "sql=FILE" (8) gets 10
        // trailing blanks.
        first = kTermIndent + entry.Term.leftJustified(kTermWidth + 2);
    }
    return out + Wrapped(entry.Text, first, kTextIndent, kLineWidth);
}

// Text for a roff body line: backslashes doubled as the escape that prints one, and a line that
// would begin with a control character made harmless.
QString Roff(const QString& text) {
    QString out = text;
    // Backslashes are replaced first, so the escapes added below and in RoffTerm are not doubled
    // again. In roff, \e prints the escape character, a backslash by default.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    // A body line starting with "." or "'" would be read as a request. \& is a zero-width
    // character that shields it, and only the start of the string is checked.
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\'')))
        out.prepend(QStringLiteral("\\&"));
    return out;
}

// A term in roff: its hyphens are minus signs, as a reader types them.
QString RoffTerm(const QString& term) {
    // The hyphens are replaced after Roff, so the inserted backslashes are not turned into \e;
    // "--help" becomes \-\-help.
    return Roff(term).replace(QLatin1Char('-'), QStringLiteral("\\-"));
}

// Each entry becomes a tagged paragraph: .TP, then the term in bold as the tag, then the text
// indented beneath it.
QString RoffEntries(const QList<TEntry>& entries) {
    QString out;
    for (const TEntry& entry : entries)
        out += QStringLiteral(".TP\n.B ") + RoffTerm(entry.Term) + QLatin1Char('\n') + Roff(entry.Text) +
               QLatin1Char('\n');
    return out;
}
} // namespace

const TUsage& Usage() {
    // A function-local static is initialized on first use (thread-safe since C++11) and then
    // shared by UsageText, ManPage and other callers of Usage.
    static const TUsage usage = MakeUsage();
    return usage;
}

QString UsageText(const QString& programName) {
    const TUsage& u = Usage();
    QString out;
    // The first form begins with "Usage: " and the others with 7 blanks of the same width, so the
    // program names line up.
    for (const QString& form : u.Synopsis)
        out += (out.isEmpty() ? QStringLiteral("Usage: ") : QStringLiteral("       ")) + programName +
               (form.isEmpty() ? QString() : QLatin1Char(' ') + form) + QLatin1Char('\n');
    for (const QString& paragraph : u.Description)
        out += QLatin1Char('\n') + Wrapped(paragraph, QString(), QString(), kLineWidth);
    out += QLatin1Char('\n');
    for (const TEntry& entry : u.Arguments)
        out += EntryText(entry);
    out += QLatin1Char('\n');
    for (const TEntry& entry : u.InfoArguments)
        out += EntryText(entry);
    for (const QString& paragraph : u.Notes)
        out += QLatin1Char('\n') + Wrapped(paragraph, QString(), QString(), kLineWidth);
    out += QStringLiteral("\nExit codes:\n");
    for (const TEntry& entry : u.ExitCodes)
        out += EntryText(entry);
    return out;
}

QString ManPage(const QString& programName, const QString& date) {
    const TUsage& u = Usage();
    // .TH takes the title, the section, the date, a footer source (product and version) and the
    // manual's name. The title is upper-cased as man pages are, and the quotes keep fields with
    // blanks as one argument.
    QString out = QStringLiteral(".TH ") + programName.toUpper() + QStringLiteral(" 1 \"") + date +
                  QStringLiteral("\" \"") + UAppConstants::ProductName + QLatin1Char(' ') +
                  UAppConstants::Version + QStringLiteral("\" \"User Commands\"\n");
    // NAME has the form "name \- summary", the layout that whatis and apropos index.
    out += QStringLiteral(".SH NAME\n") + Roff(programName) + QStringLiteral(" \\- ") + Roff(u.Summary) +
           QLatin1Char('\n');
    out += QStringLiteral(".SH SYNOPSIS\n");
    for (int i = 0; i < u.Synopsis.size(); ++i) {
        if (i > 0)
            out += QStringLiteral(".br\n");
        out += QStringLiteral(".B ") + Roff(programName) + QLatin1Char('\n');
        if (!u.Synopsis[i].isEmpty())
            out += QStringLiteral(".I ") + Roff(u.Synopsis[i]) + QLatin1Char('\n');
    }
    out += QStringLiteral(".SH DESCRIPTION\n");
    for (int i = 0; i < u.Description.size(); ++i)
        out += (i > 0 ? QStringLiteral(".PP\n") : QString()) + Roff(u.Description[i]) + QLatin1Char('\n');
    out += QStringLiteral(".SH OPTIONS\n") + RoffEntries(u.Arguments) + RoffEntries(u.InfoArguments);
    out += QStringLiteral(".SH NOTES\n");
    for (int i = 0; i < u.Notes.size(); ++i)
        out += (i > 0 ? QStringLiteral(".PP\n") : QString()) + Roff(u.Notes[i]) + QLatin1Char('\n');
    // The section name holds a blank, so it is quoted to stay one argument of .SH.
    out += QStringLiteral(".SH \"EXIT STATUS\"\n") + RoffEntries(u.ExitCodes);
    return out;
}

QString VersionText() {
    return UAppConstants::ProductName + QLatin1Char(' ') + UAppConstants::Version + QLatin1Char('\n');
}

QString InfoText(const QStringList& arguments, const QString& programName) {
    // Every argument is checked, and the first informing one decides: "--version --help" prints
    // the version. Matching is exact and case-sensitive, so "--HELP" or "--help=x" is not
    // recognized here.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h") ||
            argument == QLatin1String("/?"))
            return UsageText(programName);
        if (argument == QLatin1String("--version"))
            return VersionText();
    }
    // An empty result tells the caller that no argument asked for the usage or the version.
    return {};
}

} // namespace UCmdLineUsage
