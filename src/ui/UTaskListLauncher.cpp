#include "ui/UTaskListLauncher.h"

#include "platform/UUserPrompt.h"

namespace {
TTaskListLauncher::TRunner& Current() {
    static TTaskListLauncher::TRunner runner;
    return runner;
}
} // namespace

void TTaskListLauncher::SetRunner(TRunner runner) { Current() = std::move(runner); }

bool TTaskListLauncher::HasRunner() { return static_cast<bool>(Current()); }

void TTaskListLauncher::Run(const QString& batchFile, QWidget* parent) {
    if (!Current()) {
        TUserPrompt::ShowMessage(QStringLiteral("The scheduled task list is not part of this build."));
        return;
    }
    Current()(batchFile, parent);
}
