#pragma once

#include "app/UDataApp.h"

#include <memory>

class TDBLogonOption;
class TLogonBatchFileCreator;
class TSessionManager;
class TSessionObjectFactory;

// The conversion framework's layer: the session object factory, the session manager and the
// batch-file creator, kept for the whole run.
class TConvertApp : public TDataApp {
    BW_CLASS(TConvertApp)
public:
    ~TConvertApp() override;

    // The application object as a `TConvertApp`; fails with "TConvertApp not create.".
    static TConvertApp& ConvertInstance();

    virtual void InitDatabases() = 0;
    virtual void FreeDatabases() = 0;
    virtual std::unique_ptr<TSessionObjectFactory> CreateSessionObjectFactory() = 0;
    virtual TDBLogonOption* GetSourceLogonOption() const = 0;
    virtual TDBLogonOption* GetTargetLogonOption() const = 0;

    // A command-line run needs arguments other than one session file: a file manager starts the
    // program with the session file the user opened, and that asks for the window.
    bool IsCommandLineRun() const override;
    void Run() override;

    // The session file of the arguments when it is the only one: an existing file with the extension
    // of a session kind, given as an absolute path or as a path without "=" (so that a `name=value`
    // argument is never taken for it). Its absolute path, or empty. The window opens it.
    QString SessionFileToOpen() const;

    TSessionObjectFactory* SessionObjectFactory() const { return FSessionObjectFactory.get(); }
    TSessionManager* SessionManager() const { return FSessionManager.get(); }
    TLogonBatchFileCreator* BatchFileCreator() const { return FBatchFileCreator.get(); }

protected:
    TConvertApp();
    void Construct() override;
    void BeforeDestruction() override;

private:

    std::unique_ptr<TSessionObjectFactory> FSessionObjectFactory;
    std::unique_ptr<TSessionManager> FSessionManager;
    std::unique_ptr<TLogonBatchFileCreator> FBatchFileCreator;
};
