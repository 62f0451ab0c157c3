/*
 * Adds the conversion layer to the application object. Construct builds the session object
 * factory, the databases, the batch-file creator and the session manager in that order, and
 * publishes the factory in a global store. BeforeDestruction withdraws the factory from the store
 * and releases everything. A failure during construction is shown as an error report and turned
 * into EAbort.
 */
#include "app/UConvertApp.h"

#include "automation/ULogonBatchFileCreator.h"
#include "core/UExceptions.h"
#include "session/UConvertGlobalStore.h"
#include "session/USessionManager.h"
#include "session/USessionObjectFactory.h"

#include <QFileInfo>

TConvertApp::TConvertApp() = default;

TConvertApp::~TConvertApp() {
    // The store is cleared only while it still points at this factory, so a pointer published by
    // other code is left alone.
    if (UConvertGlobalStore::SessionObjectFactory == FSessionObjectFactory.get())
        UConvertGlobalStore::SessionObjectFactory = nullptr;
}

TConvertApp& TConvertApp::ConvertInstance() {
    auto* app = Exists() ? dynamic_cast<TConvertApp*>(&Instance()) : nullptr;
    if (!app)
        throw Exception(QStringLiteral("TConvertApp not create."));
    return *app;
}

void TConvertApp::Construct() {
    TApp::Construct();
    try {
        FSessionObjectFactory = CreateSessionObjectFactory();
        InitDatabases();
        UConvertGlobalStore::SessionObjectFactory = FSessionObjectFactory.get();
        // The creator takes the logon options, which exist only once InitDatabases has made the
        // database objects, so this order is required.
        FBatchFileCreator = std::make_unique<TLogonBatchFileCreator>(GetSourceLogonOption(), GetTargetLogonOption());
        FSessionManager = std::make_unique<TSessionManager>(FBatchFileCreator.get());
    } catch (const Exception& e) {
        ShowErrorReport(e.Message());
        throw EAbort();
    } catch (const std::exception& e) {
        ShowErrorReport(QString::fromUtf8(e.what()));
        throw EAbort();
    }
}

bool TConvertApp::IsCommandLineRun() const {
    return TDataApp::IsCommandLineRun() && SessionFileToOpen().isEmpty();
}

QString TConvertApp::SessionFileToOpen() const {
    const QStringList& arguments = Arguments();
    if (arguments.size() != 1 || !FSessionObjectFactory)
        return {};
    const QFileInfo file(arguments.first());
    // A relative argument containing "=" is a setting such as "logfile=run.log", so it is never
    // tested as a session file.
    if (!file.isAbsolute() && arguments.first().contains(QLatin1Char('=')))
        return {};
    if (!file.isFile() || !FSessionObjectFactory->IsSessionFile(file.fileName()))
        return {};
    return file.absoluteFilePath();
}

void TConvertApp::Run() {
    // The entry point releases the application object after `Run` (`FreeInstance`).
    TDataApp::Run();
}

void TConvertApp::BeforeDestruction() {
    if (UConvertGlobalStore::SessionObjectFactory == FSessionObjectFactory.get())
        UConvertGlobalStore::SessionObjectFactory = nullptr;
    // The factory leaves the store before it is freed, so the store never points at a released
    // object.
    FSessionObjectFactory.reset();
    FreeDatabases();
    FSessionManager.reset();
    FBatchFileCreator.reset();
    TDataApp::BeforeDestruction();
}
