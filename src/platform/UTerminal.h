#pragma once

#include <cstdio>

// The text terminal a stream may be attached to. A command-line run draws its progress only on a
// terminal: a scheduled run or a pipe gets nothing but what it asked for.
namespace UTerminal {
// Whether `stream` is attached to a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);
// The width of the terminal `stream` is attached to, in characters; 80 when it cannot be told.
int Columns(std::FILE* stream);
} // namespace UTerminal
