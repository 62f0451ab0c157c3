/*
 * Makes the application object on the first request, discarding it and rethrowing when Construct
 * fails, then returns the registered instance as this class.
 */
#include "app/UBrindlewick.h"

#include "core/UExceptions.h"

TBrindlewick& TBrindlewick::Instance() {
    if (!Exists()) {
        auto* app = new TBrindlewick();
        try {
            app->Construct();
        } catch (...) {
            Discard(app);
            throw;
        }
    }
    auto* app = dynamic_cast<TBrindlewick*>(&TApp::Instance());
    if (!app)
        throw Exception(QStringLiteral("TApp not create."));
    return *app;
}
