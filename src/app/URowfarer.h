#pragma once

#include "app/UDBConvertApp.h"

#include <functional>

// The database-to-database copy application: this product's session types, the main window and the
// database type keys.
class TRowfarer : public TDBConvertApp {
    BW_CLASS(TRowfarer)
public:
    // Runs the main window until it closes: installed by the window layer, which creates the
    // windowing toolkit's application object, titles it and shows the main window.
    using TGuiRunner = std::function<void()>;
    static void SetGuiRunner(TGuiRunner runner);

    void RunGui() override;
    std::unique_ptr<TSessionObjectFactory> CreateSessionObjectFactory() override;
    void InitSourceDBType() override;
    void InitTargetDBType() override;

protected:
    TRowfarer() = default;
};
