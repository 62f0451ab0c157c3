#pragma once

#include "core/UObjects.h"

#include <QString>
#include <QStringList>
#include <memory>

class TFileLogAppender;

// The application object: a singleton of the most derived class, made once per process. Each class
// of the chain adds one layer; this one chooses the run mode, sets up the windowed run's logging and
// gives the system information.
//
// Construction runs in two steps: the C++ constructor only sets fields, then `Construct` builds the
// layers with the virtual operations of the most derived class in force.
class TApp : public TObject {
    BW_CLASS(TApp)
public:
    ~TApp() override;

    // The process's command-line arguments, without the program path. Kept by the entry point
    // before the application object exists.
    static void SetCommandLine(int argc, char** argv);
    static void SetArguments(const QStringList& arguments, const QString& executablePath = {});
    static const QStringList& Arguments();

    // The executable's file name with its first ".exe" removed (exact, case-sensitive match).
    static QString AppNameFromExecutable(const QString& executablePath);

    // Virtual operations in the order of the framework's slots.
    virtual bool IsCommandLineRun() const;
    virtual void Init();
    // `Instance` (class operation): the application object; fails with "TApp not create." when none
    // exists.
    static TApp& Instance();
    virtual void Run();
    virtual int RunCommandLine();
    virtual void RunGui() = 0;
    virtual QString GetSystemInfo() const;

    static bool Exists();
    // True when the application object exists and its windowed run has started.
    static bool IsGuiRun();
    // Releases the application object.
    static void FreeInstance();

    // The application-wide handler of exceptions that no code handled: logs the message at error
    // level on "Global", shows the error report in the windowed run, then clears the error
    // statistics.
    void HandleException(const QString& message);
    // Shows a message in the error report; without a window it goes to standard error.
    static void ShowErrorReport(const QString& message);

    bool GuiMode = false;
    QString AppName;
    // The result of the last command-line run.
    int CommandLineResult = 0;

protected:
    TApp();
    // Builds the layers; stops with `EAbort` when an application object already exists.
    virtual void Construct();
    // Releases what the layers built, in the framework's order, while every override is still in
    // force. Called before the object is deleted.
    virtual void BeforeDestruction() {}
    // Deletes an application object whose `Construct` failed.
    static void Discard(TApp* app);

    std::unique_ptr<TFileLogAppender> FileLogAppender;

private:
    void StartGuiLogging();
    void StopGuiLogging();
};
