#include "app/UApp.h"
#include "app/UBrindlewick.h"
#include "app/UStartup.h"
#include "automation/UCmdLineUsage.h"
#include "core/UExceptions.h"
#include "ui/UWindowedRun.h"
#include "wizard/UWizardLauncher.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cstdio>

int main(int argc, char* argv[]) {
    // "--help" and "--version" only inform: no application object, no window, no run.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString info = UCmdLineUsage::InfoText(
        arguments, argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QString());
    if (!info.isEmpty()) {
        std::fputs(info.toLocal8Bit().constData(), stdout);
        return 0;
    }
    TApp::SetCommandLine(argc, argv);
    // Without arguments the program opens its main window; with any, it runs without one.
    TWindowedRun::Install();
    // "--wizard=" and "--open=" open the copy wizard alone in a windowed run instead of a command-line
    // run (after the main window's runner, which they replace).
    TWizardLauncher::TakeArguments(argc, argv);
    StartUnits();
    int exitCode = 0;
    try {
        TBrindlewick::Instance().Run();
        exitCode = TApp::Instance().CommandLineResult;
    } catch (const EAbort&) {
        // The construction failed and was reported.
        exitCode = 1;
    } catch (const std::exception& e) {
        // Nothing handled it: log it like the application's exception hook, and do not hide it.
        const QString message = QString::fromUtf8(e.what());
        if (TApp::Exists())
            TApp::Instance().HandleException(message);
        std::fprintf(stderr, "%s\n", e.what());
        exitCode = 1;
    }
    TApp::FreeInstance();
    StopUnits();
    return exitCode;
}
