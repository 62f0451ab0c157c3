#pragma once

#include "platform/UUserPrompt.h"

// The questions and messages of the layers without windows, as message boxes over the active
// window: messages with OK, errors with OK, confirmations with OK and Cancel, questions with Yes
// and No. The product's name is the boxes' caption.
namespace UMessageBoxPrompt {
TUserPrompt::THandler Handler();
// Installs the handler unless one is installed.
void InstallDefault();
} // namespace UMessageBoxPrompt
