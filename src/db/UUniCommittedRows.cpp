#include "db/UUniCommittedRows.h"

#include "db/UUniConnection.h"
#include "db/UUniProvider.h"
#include "log/ULog.h"

std::vector<int> RowsCommittedAfterTransactionEnd(TUniConnection* connection, const std::vector<SQLUSMALLINT>& status,
                                                  int reported, const QList<UOdbcUtil::TDiagRecord>& errors, int from) {
    if (!connection->InTransaction())
        return {};
    try {
        if (connection->ServerTransactionActive())
            return {};
    } catch (const EUniError&) {
        return {};
    }
    const TUniProvider* provider = connection->Provider();
    int end = -1;
    for (const auto& record : errors)
        if (record.RowNumber > 0 && record.RowNumber <= reported && provider->ErrorEndsTransaction(record.NativeError) &&
            (end < 0 || record.RowNumber - 1 < end))
            end = int(record.RowNumber - 1);
    if (end < 0) {
        // The server did not say which row ended the transaction: it was a failed row, and the rows
        // after the last failed row surely ran outside it. Rows between are written again, which a
        // key refuses rather than losing rows that the transaction took with it.
        for (int r = 0; r < reported; ++r)
            if (status[size_t(r)] == SQL_PARAM_ERROR)
                end = r;
        if (end >= 0)
            TLog::Global().Warn(QStringLiteral("The server ended the transaction during a parameter array without saying at "
                                               "which row; the rows up to row %1 of the array are written again.")
                                    .arg(end + 1));
    }
    std::vector<int> committed;
    if (end < 0)
        return committed;
    for (int r = end + 1; r < reported; ++r)
        if (status[size_t(r)] == SQL_PARAM_SUCCESS)
            committed.push_back(from + r);
    return committed;
}
