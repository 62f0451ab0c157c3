#pragma once

#include "db/UOdbcUtil.h"

#include <vector>

class TUniConnection;

// A driver may send the rows of an array as separate calls in one request (FreeTDS does). When a
// row makes the server end the transaction (a trigger's rollback: "The transaction ended in the
// trigger. The batch has been aborted."), the server goes on with the next rows outside any
// transaction and commits each one that succeeds. Those rows are written and must be neither
// written again nor counted as refused; the rows before are undone with the transaction.
//
// Given the row status array of an array execution (`reported` rows), the driver's diagnostics and
// the first row's position in the parameter arrays (`from`), returns the positions of the rows that
// the server committed after it ended the transaction; none when the transaction is still open.
std::vector<int> RowsCommittedAfterTransactionEnd(TUniConnection* connection, const std::vector<SQLUSMALLINT>& status,
                                                  int reported, const QList<UOdbcUtil::TDiagRecord>& errors, int from);
