/*
 * Connects the status's five events to this outputer's virtual handlers, and empties them again.
 * Each lambda captures `this`, so subclass overrides receive the calls.
 */
#include "engine/UConvertOutputer.h"

#include "engine/UConvertStatus.h"

void TConvertOutputer::Bind() {
    // Without a status, both `Bind` and `Unbind` do nothing.
    if (!FStatus)
        return;
    FStatus->OnError = [this](TConvertStatus& s) { StatusError(s); };
    FStatus->OnMessage = [this](TConvertStatus& s) { StatusMessage(s); };
    FStatus->OnBegin = [this](TConvertStatus& s) { StatusBegin(s); };
    FStatus->OnEnd = [this](TConvertStatus& s) { StatusEnd(s); };
    FStatus->OnProgress = [this](TConvertStatus& s) { StatusProgress(s); };
}

void TConvertOutputer::Unbind() {
    if (!FStatus)
        return;
    // Clears each event outright, including any handler set on the status after `Bind`.
    FStatus->OnError = nullptr;
    FStatus->OnMessage = nullptr;
    FStatus->OnBegin = nullptr;
    FStatus->OnEnd = nullptr;
    FStatus->OnProgress = nullptr;
}
