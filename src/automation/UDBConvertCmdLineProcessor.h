#pragma once

#include "automation/UCmdLineProcessor.h"

#include <functional>

class TDBConvertObjectFactory;
class TDBObjectFactory;

// The command line of the database copy: logs both databases on, then runs a workspace of session
// files, one session file or an SQL file. Every outcome is a log line and a part of `ExitCode`.
class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
    BW_CLASS(TDBConvertCmdLineProcessor)
public:
    void SetSourceDB(TDBObjectFactory* db) { SourceDB = db; }
    void SetTargetDB(TDBObjectFactory* db) { TargetDB = db; }
    void SetSourceConvertFactory(TDBConvertObjectFactory* factory) { SourceConvertFactory = factory; }
    void SetTargetConvertFactory(TDBConvertObjectFactory* factory) { TargetConvertFactory = factory; }

    QString WorkspaceFile;
    QString SessionFile;
    QString SqlFile;
    QString SqlTarget;
    // The argument "parallel": the tables a many-tables session copies at once, instead of what the
    // session says; 0 when the argument is not given.
    int ParallelOverride = 0;
    TDBObjectFactory* SourceDB = nullptr;                     // not owned
    TDBObjectFactory* TargetDB = nullptr;                     // not owned
    TDBConvertObjectFactory* SourceConvertFactory = nullptr; // not owned
    TDBConvertObjectFactory* TargetConvertFactory = nullptr; // not owned

    // Called before a side logs on, with the type key its logon names: a "SourceDB"/"TargetDB"
    // section's "DBType", or "Sqlite" for a "sqlite_database" parameter ("MsSql" otherwise). The
    // owner replaces that side's database objects when their type differs and hands the new ones
    // over through the setters. Without it the databases keep their type.
    std::function<void(bool source, const QString& dbType)> UseDBType;

    // Whether the arguments hold logon parameters: a name that, in lower case, contains "database"
    // or "server".
    bool HasLogonParams() const;
    // Logs both databases on (from the parameters or the session file's sections); false, logged,
    // when either fails.
    bool Logon();
    // Runs every session listed in `WorkspaceFile`, each whatever became of the others, until a stop
    // is requested (`UStopSignal`).
    void RunWorkspace();
    // The session files a workspace file of `bytes` lists, one a line, read in the encodings session
    // files are read in; a line of blanks becomes empty (it asks for no run), and a relative path is
    // taken from `folder`, the workspace file's folder.
    static QStringList WorkspaceLines(const QByteArray& bytes, const QString& folder);
    // "Session " + file + ", item (source: ..., destination: ...)": the item a session file names (its
    // source table, tables or query, and its destination), for an error that names none of them.
    static QString SessionItemsText(const QString& sessionFile);
    // Runs the session `SessionFile`. A file that is no session or holds a value the session cannot
    // run with is logged as "invalid session file: " + path (+ ": " + the key and its value), any
    // other error as its message; either fails this session alone.
    void RunSession();
    // Runs `SqlFile` on the database `SqlTarget` names; whether it ran through.
    bool RunSqlFile();

protected:
    bool Process() override;

private:
    bool LogonSide(bool source);
    // When a stop was requested: logs that `what` (a file) was not run, reports the stop's exit code
    // and returns true.
    bool StoppedBeforeRun(const QString& what);
};
