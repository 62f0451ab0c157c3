#pragma once

#include <QString>
#include <QStringList>

// Opens the copy wizard straight from the command line, without the main window:
//
//   brindlewick --wizard=TableToTable [--logon=FILE | logon parameters]
//   brindlewick --open=FILE.uld [--logon=FILE | logon parameters]
//
// Both databases are logged on from the "SourceDB" and "TargetDB" sections of the `--logon` file
// (a session file or a batch file's INI), else from the logon parameters of a session run (both sides
// on the same database), else from the sections of the opened session file.
class TWizardLauncher {
public:
    // The launcher's arguments, when `arguments` name a wizard to open.
    struct TRequest {
        QString ConvertType; // from --wizard=
        QString SessionFile; // from --open=
        QString LogonFile;   // from --logon=
        QStringList LogonParams;
        bool IsWizardRun() const { return !ConvertType.isEmpty() || !SessionFile.isEmpty(); }
    };
    static TRequest Parse(const QStringList& arguments);

    // When `argv` opens a wizard: the application's arguments become none (so it starts its windowed
    // run) and the windowed run opens the wizard. True when it did.
    static bool TakeArguments(int argc, char** argv);
    // Inside a running windowed application: logs both databases on from the sections of the session
    // file `fileName` and opens it in the wizard of its kind at the summary page, as "--open=" does.
    // This is how a session file given alone (from a file manager) is opened.
    static void OpenSessionFile(const QString& fileName);

private:
    static void RunGui(const TRequest& request, int argc, char** argv);
    static bool Logon(const TRequest& request);
};
