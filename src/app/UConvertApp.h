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
    virtual bool ReadDateTimeAsIsoText() const { return false; }
    virtual TDBLogonOption* GetSourceLogonOption() const = 0;
    virtual TDBLogonOption* GetTargetLogonOption() const = 0;

    void Run() override;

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
