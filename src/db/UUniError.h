#pragma once

#include "core/UExceptions.h"

#include <QString>

#include <vector>

// An error reported by a database driver or by the access layer about a database operation. The
// message is built from the driver's diagnostic records (each record's text without the driver's
// bracketed vendor tags, records joined by CR LF); `SqlState` and `NativeError` are those of the first
// record that is an error rather than a warning. Errors the access layer finds itself (a value that
// would be truncated, a parameter that cannot be converted) carry the state "HY000" and native code 0.
class EUniError : public Exception {
public:
    EUniError(QString message, QString sqlState = QStringLiteral("HY000"), int nativeError = 0, int errorRow = -1)
        : Exception(std::move(message)), FSqlState(std::move(sqlState)), FNativeError(nativeError), FErrorRow(errorRow) {}

    const QString& SqlState() const noexcept { return FSqlState; }
    int NativeError() const noexcept { return FNativeError; }
    // For an array execution: the 0-based index of the parameter row that failed, or -1 when the
    // driver could not tell which row failed (the whole array is rolled back either way).
    int ErrorRow() const noexcept { return FErrorRow; }
    // For an array execution during which the server ended the transaction itself: the 0-based
    // indexes of the rows that ran after that, outside any transaction, and succeeded. They are
    // committed; every other row of the array is not written.
    const std::vector<int>& CommittedRows() const noexcept { return FCommittedRows; }
    void SetCommittedRows(std::vector<int> rows) { FCommittedRows = std::move(rows); }
    // Whether the driver reports the connection itself as broken: SQLSTATE class "08" (connection
    // exception; FreeTDS: "08S01" "Write to the server failed", "Communication link failure").
    // Nothing more can be done on such a connection, and work the server had not committed is gone
    // with it.
    bool ConnectionLost() const noexcept {
        // FreeTDS reports a connection that the other side closed as "Unexpected EOF from the server"
        // with the warning state "01000" and its own error number 20017; later calls give "08S01".
        return FSqlState.startsWith(QLatin1String("08")) ||
               (FSqlState == QLatin1String("01000") && FNativeError == 20017);
    }
    // Whether the connection broke while a commit was under way: the server may have committed the
    // transaction or not, and cannot be asked any more.
    bool CommitOutcomeUnknown() const noexcept { return FCommitOutcomeUnknown; }
    void SetCommitOutcomeUnknown() noexcept { FCommitOutcomeUnknown = true; }

private:
    QString FSqlState;
    int FNativeError;
    int FErrorRow;
    std::vector<int> FCommittedRows;
    bool FCommitOutcomeUnknown = false;
};
