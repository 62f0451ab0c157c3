#include "app/UApp.h"
#include "app/UBrindlewick.h"
#include "app/UExceptions.h"
#include "app/UStartup.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    TApp::SetCommandLine(argc, argv);
    StartUnits();
    int exitCode = 0;
    try {
        TBrindlewick::Instance().Run();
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
