#pragma once

#include <QString>

// The operating system's requests to end an unattended run: Ctrl+C and SIGTERM (a terminal, a
// scheduler stopping a job, a container shutting down) on POSIX systems; Ctrl+C, Ctrl+Break and the
// closing of the console window on Windows.
//
// The first request only sets a flag, which the run polls between rows and between items: the run then
// ends as the window's Stop ends it, after the batch in progress, with its log and exit code. A second
// request ends the process at once, as the system would have without this unit.
//
//   UStopSignal::Install();                    // once, before a command-line run
//   ... if (UStopSignal::Requested()) stop ... // polled by the run
namespace UStopSignal {
// Installs the handlers. The handler does nothing but what is safe in a signal handler: it sets the
// flag and gives the signal back its default action, so that the next one ends the process.
void Install();
// Puts the system's default actions back and clears the flag.
void Uninstall();
// Whether a stop was requested since `Install`.
bool Requested();
// The request's name for the log ("SIGINT", "SIGTERM", "Ctrl+C", ...); empty while none came.
QString RequestName();
// Sets the flag as a signal would (`signalNumber` names it); for callers that stop a run themselves.
void Request(int signalNumber);
} // namespace UStopSignal
