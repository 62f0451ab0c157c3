#pragma once

#include "db/UUniConnection.h"

#include <QString>
#include <memory>

// What the benchmark programs share: the process's memory figures and the SQL Server of
// BRINDLEWICK_MSSQL.
namespace UBenchSupport {

// A figure of /proc/self/status in kB ("VmHWM:" the peak resident size, "VmRSS:" the current one);
// 0 where the system has none.
long StatusKb(const char* key);
// The peak resident size in kB.
long PeakKb();
// Starts the peak resident size again from the current size.
void ResetPeak();

// A connection of ours to `database` on the server of BRINDLEWICK_MSSQL, not yet connected (callers may
// set further options first). The connection string is read
// as the tests read it: the server, port, login and driver go into the connection, every other
// attribute into the driver attributes of config.ini.
std::unique_ptr<TUniConnection> MsSqlConnection(const QString& database);

} // namespace UBenchSupport
