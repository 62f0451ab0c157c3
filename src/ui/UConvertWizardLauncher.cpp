#include "ui/UConvertWizardLauncher.h"

#include "platform/UUserPrompt.h"

namespace {
TConvertWizardLauncher::TRunner& Current() {
    static TConvertWizardLauncher::TRunner runner;
    return runner;
}
} // namespace

void TConvertWizardLauncher::SetRunner(TRunner runner) { Current() = std::move(runner); }

bool TConvertWizardLauncher::HasRunner() { return static_cast<bool>(Current()); }

void TConvertWizardLauncher::Run(const QString& convertType, const QString& sessionFile, QWidget* parent) {
    if (!Current()) {
        TUserPrompt::ShowMessage(QStringLiteral("The copy wizard is not part of this build."));
        return;
    }
    Current()(convertType, sessionFile, parent);
}
