/*
 * Keeps one application object per process through a global pointer that Construct sets and the
 * destructor or FreeInstance clears. The command line is stored in globals before that object
 * exists, and Run chooses the mode from it: with any argument, a command-line run under a core Qt
 * application made on demand, whose exceptions become result 1. Otherwise a windowed run with an
 * error-level exception log and error statistics that are stopped even when RunGui throws.
 */
#include "app/UApp.h"

#include "core/UAppConstants.h"
#include "core/UExceptions.h"
#include "log/UExceptionStat.h"
#include "log/UFileLogAppender.h"
#include "log/ULog.h"
#include "platform/URegionalSettings.h"
#include "platform/USpecialFolders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>
#include <cstdio>

namespace {
TApp* gInstance = nullptr;
QStringList gArguments;
QString gExecutablePath;
int gArgc = 0;
// QCoreApplication keeps a reference to argc and the argv pointer, so both must outlive
// gCoreApplication; as globals they do.
char** gArgv = nullptr;
std::unique_ptr<QCoreApplication> gCoreApplication;
} // namespace

TApp::TApp() = default;

TApp::~TApp() {
    StopGuiLogging();
    if (gInstance == this)
        gInstance = nullptr;
}

// argv[0] is the executable path and is left out of the arguments; with argc 0 the path is empty.
void TApp::SetCommandLine(int argc, char** argv) {
    gArgc = argc;
    gArgv = argv;
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    SetArguments(arguments, argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString());
}

void TApp::SetArguments(const QStringList& arguments, const QString& executablePath) {
    gArguments = arguments;
    gExecutablePath = executablePath;
}

const QStringList& TApp::Arguments() { return gArguments; }

QString TApp::AppNameFromExecutable(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    // The first ".exe" anywhere in the name: "tool.exe" gives "tool", "a.exe.bak" gives "a.bak",
    // "Tool.EXE" stays as it is.
    const qsizetype at = name.indexOf(QStringLiteral(".exe"), 0, Qt::CaseSensitive);
    if (at >= 0)
        name.remove(at, 4);
    return name;
}

// With no arguments at all the run is windowed.
bool TApp::IsCommandLineRun() const { return !gArguments.isEmpty(); }

void TApp::Init() {}

TApp& TApp::Instance() {
    if (!gInstance)
        throw Exception(QStringLiteral("TApp not create."));
    return *gInstance;
}

void TApp::Run() {
    TLog::Global().Debug(QStringLiteral("Start ") + AppName);
    Init();
    if (IsCommandLineRun()) {
        // Qt's services (text codecs, paths, events of the database threads) want an application
        // object; the command-line run has no window, so a core one is enough.
        if (!QCoreApplication::instance() && gArgc > 0)
            gCoreApplication = std::make_unique<QCoreApplication>(gArgc, gArgv);
        try {
            CommandLineResult = RunCommandLine();
        } catch (const std::exception& e) {
            TLog::Global().Debug(QString::fromUtf8(e.what()));
            CommandLineResult = 1;
        }
        return;
    }
    GuiMode = true;
    StartGuiLogging();
    try {
        RunGui();
    } catch (...) {
        StopGuiLogging();
        throw;
    }
    StopGuiLogging();
}

int TApp::RunCommandLine() { return 0; }

QString TApp::GetSystemInfo() const {
    const TRegionalSettings& regional = TRegionalSettings::Current();
    return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') +
           QSysInfo::kernelVersion() + QStringLiteral(", ") + QSysInfo::currentCpuArchitecture() +
           QStringLiteral(")\r\nSystem Language: ") + regional.LanguageName +
           QStringLiteral("\r\nSystem Decimal Separator: ") + regional.DecimalSeparator;
}

bool TApp::Exists() { return gInstance != nullptr; }

bool TApp::IsGuiRun() { return gInstance && gInstance->GuiMode; }

// Discard runs BeforeDestruction and deletes the object; the core application is released only
// after that.
void TApp::FreeInstance() {
    if (gInstance)
        Discard(gInstance);
    gInstance = nullptr;
    gCoreApplication.reset();
}

void TApp::Discard(TApp* app) {
    app->BeforeDestruction();
    delete app;
}

void TApp::HandleException(const QString& message) {
    TLog::Global().Error(message);
    if (GuiMode)
        ShowErrorReport(message);
    TExceptionStat::Clear();
}

// Decided by the global instance, not by this call's caller.
void TApp::ShowErrorReport(const QString& message) {
    if (IsGuiRun()) {
        TExceptionStat::ReportErrors(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

void TApp::Construct() {
    // A second Construct leaves the first instance in place.
    if (gInstance)
        throw EAbort();
    // Empty when no executable path was recorded beforehand.
    AppName = AppNameFromExecutable(gExecutablePath);
    gInstance = this;
}

void TApp::StartGuiLogging() {
    FileLogAppender =
        std::make_unique<TFileLogAppender>(TSpecialFolders::DataFolder(UAppConstants::ProductName) + QStringLiteral("exception.log"));
    FileLogAppender->Level = TLogLevel::Error;
    TLog::Global().AddAppender(FileLogAppender.get());
    TExceptionStat::Start();
}

void TApp::StopGuiLogging() {
    // The null check means a second call, such as the destructor's after Run, leaves the appender
    // alone; TExceptionStat::Stop still runs on every call.
    if (FileLogAppender) {
        TLog::Global().RemoveAppender(FileLogAppender.get());
        FileLogAppender.reset();
    }
    TExceptionStat::Stop();
}
