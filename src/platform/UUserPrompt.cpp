#include "platform/UUserPrompt.h"

#include "log/ULog.h"

namespace {
TUserPrompt::THandler& Current() {
    static TUserPrompt::THandler handler;
    return handler;
}
} // namespace

void TUserPrompt::ShowMessage(const QString& text) {
    if (Current().ShowMessage)
        Current().ShowMessage(text);
    else
        TLog::Global().Error(text);
}

void TUserPrompt::ShowError(const QString& text) {
    if (Current().ShowError)
        Current().ShowError(text);
    else
        TLog::Global().Error(text);
}

bool TUserPrompt::Confirm(const QString& text) { return Current().Confirm ? Current().Confirm(text) : false; }

bool TUserPrompt::Ask(const QString& text) { return Current().Ask ? Current().Ask(text) : Confirm(text); }

TUserPrompt::TAnswer TUserPrompt::AskThreeWay(const QString& text, TChoices choices) {
    if (Current().AskThreeWay)
        return Current().AskThreeWay(text, choices);
    return Ask(text) ? TAnswer::Yes : TAnswer::No;
}

void TUserPrompt::SetHandler(THandler handler) { Current() = std::move(handler); }

const TUserPrompt::THandler& TUserPrompt::Handler() { return Current(); }

TUserPromptScope::TUserPromptScope(TUserPrompt::THandler handler) : FPrevious(Current()) { Current() = std::move(handler); }

TUserPromptScope::~TUserPromptScope() { Current() = FPrevious; }
