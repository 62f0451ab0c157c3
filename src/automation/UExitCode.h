#pragma once

// The process exit codes of a command-line run. A scheduler or a batch file tells a failed run from
// a good one by them; the README lists them.
namespace UExitCode {
// Every requested run succeeded (or nothing was asked for beyond the logon).
inline constexpr int Success = 0;
// The program could not start, or an error escaped every handler.
inline constexpr int InternalError = 1;
// The source or the target database did not log on; nothing ran.
inline constexpr int LogonFailed = 2;
// A workspace or session file was missing, not a session file, could not be loaded, or its run
// ended in an error outside its items.
inline constexpr int SessionFailed = 3;
// An item of a session failed, was stopped, or rejected rows (only partly copied).
inline constexpr int ItemFailed = 4;
// The SQL file could not be run or one of its statements failed.
inline constexpr int SqlFileFailed = 5;
// The log file could not be opened (nothing ran) or written (the log is incomplete); standard error
// says which file and why.
inline constexpr int LogFileFailed = 6;

// The more serious of two codes: a run that could not start outweighs one whose items failed, so a
// workspace reports the worst of its sessions. A log that could not be written outweighs everything
// but an internal error, since the log is where the other outcomes would be told.
inline int Worse(int a, int b) {
    const auto rank = [](int code) {
        switch (code) {
        case Success: return 0;
        case ItemFailed: return 1;
        case SqlFileFailed: return 2;
        case SessionFailed: return 3;
        case LogonFailed: return 4;
        case LogFileFailed: return 5;
        default: return 6;
        }
    };
    return rank(b) > rank(a) ? b : a;
}
} // namespace UExitCode
