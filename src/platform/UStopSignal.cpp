#include "platform/UStopSignal.h"

#include <atomic>
#include <csignal>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

namespace {
// The number of the first request (a signal number, or a console event + 1000 on Windows); 0 while
// none came. Written by the handler, read by the run: lock-free, so safe in a signal handler.
std::atomic<int> GRequest{0};
static_assert(std::atomic<int>::is_always_lock_free);

#ifdef _WIN32
constexpr int kConsoleEventBase = 1000;

BOOL WINAPI ConsoleHandler(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        break;
    default:
        return FALSE;
    }
    int expected = 0;
    // A second request is left to the system's handler, which ends the process at once.
    if (!GRequest.compare_exchange_strong(expected, kConsoleEventBase + int(event)))
        return FALSE;
    // Windows ends the process soon after a console window is closed, whatever the handler answers:
    // the run is given those few seconds to finish its batch. (The handler runs on a thread of its own.)
    if (event == CTRL_CLOSE_EVENT)
        Sleep(4500);
    return TRUE;
}
#else
// Gives both signals their default action back (async-signal-safe: only sigaction).
void RestoreDefaults() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGINT, &standard, nullptr);
    sigaction(SIGTERM, &standard, nullptr);
}

void Handler(int signalNumber) {
    int expected = 0;
    GRequest.compare_exchange_strong(expected, signalNumber);
    // The next request of either kind takes the default action: the process ends at once.
    RestoreDefaults();
}
#endif
} // namespace

namespace UStopSignal {
void Install() {
    GRequest = 0;
#ifdef _WIN32
    SetConsoleCtrlHandler(ConsoleHandler, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = Handler;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    // System calls interrupted by the signal are resumed: the driver's reads and writes must not fail
    // for it, since the run ends at its next row, not in the middle of a statement.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

void Uninstall() {
#ifdef _WIN32
    SetConsoleCtrlHandler(ConsoleHandler, FALSE);
#else
    RestoreDefaults();
#endif
    GRequest = 0;
}

bool Requested() {
    return GRequest.load() != 0;
}

QString RequestName() {
    const int request = GRequest.load();
#ifdef _WIN32
    switch (request - kConsoleEventBase) {
    case CTRL_C_EVENT: return QStringLiteral("Ctrl+C");
    case CTRL_BREAK_EVENT: return QStringLiteral("Ctrl+Break");
    case CTRL_CLOSE_EVENT: return QStringLiteral("the console window was closed");
    default: break;
    }
#endif
    switch (request) {
    case 0: return {};
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGTERM: return QStringLiteral("SIGTERM");
    default: return QStringLiteral("signal %1").arg(request);
    }
}

void Request(int signalNumber) {
    int expected = 0;
    GRequest.compare_exchange_strong(expected, signalNumber);
}
} // namespace UStopSignal
