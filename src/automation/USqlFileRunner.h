#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <functional>
#include <optional>

class TDBObjectFactory;
class TLogger;
struct TSqlScriptStatement;

// A script file read piece by piece, so that a file of any size is never held whole. Its encoding
// comes from its byte-order mark (UTF-8, UTF-16, UTF-32); without one the file is UTF-8 when all of
// it is valid UTF-8, and otherwise in the system's 8-bit code page (Latin-1 where the system's code
// page is UTF-8), so that no byte of the file is lost or replaced.
class TSqlScriptFile {
public:
    // Opens `fileName` and finds its encoding; raises `EInOutError` when it cannot be read.
    explicit TSqlScriptFile(const QString& fileName);

    // The next piece of the text; empty at the end of the file. Raises `EInOutError` when the file
    // cannot be read.
    QString ReadPiece();
    QStringConverter::Encoding Encoding() const { return FEncoding; }
    // The whole text of `fileName`.
    static QString ReadAll(const QString& fileName);

private:
    QByteArray ReadBytes();

    QFile FFile;
    QStringConverter::Encoding FEncoding = QStringConverter::Utf8;
    std::optional<QStringDecoder> FDecoder;
    bool FFirst = true;
};

// The command line's road of an SQL script file, in the steps that the command-line processor calls
// after both databases logged on.
class TSqlFileRunner {
public:
    struct TChoice {
        QString File;   // empty when no script is asked for
        QString Target; // "source", "dest" or "check"
    };

    // The first non-empty of the parameters "source_sql" (target "source"), "dest_sql" ("dest") and
    // "sql" ("check"); `paramValue` looks a parameter up (trimmed, empty when missing).
    static TChoice Choose(const std::function<QString(const QString& name)>& paramValue);
    // The database a target names: "source" the source, "dest" the target, "check" the source when it
    // exists, else the target. Null when that database does not exist.
    static TDBObjectFactory* ChooseDatabase(const QString& target, TDBObjectFactory* source, TDBObjectFactory* dest);
    // The text of a script file (see `TSqlScriptFile`). Raises `EInOutError` when the file cannot be
    // read.
    static QString ReadScript(const QString& fileName);
    // Runs the script `fileName` on `db` and logs on `log`: without a database the error "can not
    // execute sql file, check your parameter sql/source_sql/dest_sql." and nothing else; otherwise
    // "start execute sql.", one line per statement as it ran (`StatementLine`), "exception: " +
    // message for an error, and "end execute sql.". The file is read and run statement by statement,
    // in time linear in its size. Returns whether the script ran without error.
    static bool Run(TLogger& log, TDBObjectFactory* db, const QString& fileName);
    // The log line of a statement: "line " + the line where it begins + ": " + its first line (cut
    // to `MaxLoggedLength` characters; " ..." when more of it follows) + " -> " + `result`.
    static QString StatementLine(const TSqlScriptStatement& statement, const QString& result);
    // "1 row affected", "N rows affected", or "done" when the database does not tell (-1).
    static QString ResultText(qint64 rowsAffected);
    static constexpr int MaxLoggedLength = 200;
};
