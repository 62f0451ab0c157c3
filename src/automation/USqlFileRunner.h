#pragma once

#include <QString>
#include <functional>

class TDBObjectFactory;
class TLogger;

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
    // The text of a script file: its encoding from its byte-order mark (UTF-8, UTF-16), else the
    // system's 8-bit code page. Raises `EInOutError` when the file cannot be read.
    static QString ReadScript(const QString& fileName);
    // Runs the script `fileName` on `db` and logs on `log`: without a database the error "can not
    // execute sql file, check your parameter sql/source_sql/dest_sql." and nothing else; otherwise
    // "start execute sql.", the script's text, "exception: " + message for an error, and "end execute
    // sql.". Returns whether the script ran without error.
    static bool Run(TLogger& log, TDBObjectFactory* db, const QString& fileName);
};
