#pragma once

#include "db/UUniProvider.h"

// SQL Server through Microsoft's ODBC driver or FreeTDS. The driver is the one named in config.ini
// ([ODBC] SqlServerDriver), else the first installed of "ODBC Driver 18 for SQL Server", "ODBC Driver 17
// for SQL Server" and "FreeTDS". FreeTDS speaks TDS 7.4 with a UTF-8 client character set, so that
// every Unicode character and the max, datetime2 and datetimeoffset types come back whole.
class TSQLServerUniProvider : public TUniProvider {
    BW_CLASS(TSQLServerUniProvider)
public:
    explicit TSQLServerUniProvider(TComponent* owner = nullptr) : TUniProvider(owner) {}

    QString ProviderName() const override { return QStringLiteral("SQL Server"); }
    QString ConnectionString(const TUniConnection& connection) const override;
    bool MultipleActiveStatements(const TUniConnection& connection) const override;
    void BeforeConnect(TUniConnection& connection) override;
    // FreeTDS turns the date and timestamp structures of years before 1753 into other dates (the year 1
    // arrives as "-19601-06-", 0099-12-31 as 0099-12-30): such values go as ISO text.
    bool TimeStampParameterAsStructure(const TSQLTimeStamp& value) const override {
        return !FFreeTds || value.Year >= 1753;
    }
    // The lock wait of config.ini as SET LOCK_TIMEOUT (ms); without it the server's own setting holds.
    void AfterConnect(TUniConnection& connection) const override;
    // 1222 "Lock request time out period exceeded."
    bool IsLockTimeout(int nativeError, const QString& message) const override;
    // No space (1101, 1105 filegroup full, 9002 log full), a read-only database (3906), lock resources
    // (1204), I/O and page errors (823, 824, 825, 9001), memory (701, 8645), rights (229, 230, 262), a
    // missing table (208), Azure SQL's unavailable or throttled database (40197, 40501, 40613, 10928,
    // 10929), and the ODBC time-outs (HYT00, HYT01). Key, NULL, check and conversion errors are the
    // row's; a deadlock victim's batch is written again, row by row if need be.
    bool IsDatabaseFailure(const QString& sqlState, int nativeError, const QString& message) const override;
    QString SavepointSql(const QString& name) const override;
    QString RollbackToSavepointSql(const QString& name) const override;
    QString ReleaseSavepointSql(const QString& name) const override;
    // Error 628: "Cannot issue SAVE TRANSACTION when there is no active transaction." - the driver starts
    // the server's transaction with the first statement after StartTransaction.
    bool SavepointRefusedBeforeWork(int nativeError) const override { return nativeError == 628; }
    // XACT_STATE(): 1 for a transaction that can commit. The server rolls the transaction back for a
    // deadlock victim (error 1205) and for severe errors, and with XACT_ABORT for any error; it leaves
    // one that can only be rolled back (-1) after some others. Either way its work is lost.
    bool ServerTransactionActive(TUniConnection& connection) const override;
    // 3609 "The transaction ended in the trigger. The batch has been aborted.", 1205 (chosen as a
    // deadlock victim), 3998 (an uncommittable transaction rolled back at the end of the batch).
    bool ErrorEndsTransaction(int nativeError) const override {
        return nativeError == 3609 || nativeError == 1205 || nativeError == 3998;
    }
    TSqlScriptOptions ScriptOptions() const override;
    // SQL Server refuses ORDER BY in a derived table: a final ORDER BY at the top level of the statement
    // is left out of the count (unless OFFSET ... FETCH needs it).
    QString CountSql(const QString& sql) const override;
    // The position of the last ORDER BY at the top level of `sql` (outside parentheses, strings, quoted
    // names and comments), or -1.
    static qsizetype TopLevelOrderBy(const QString& sql);
    QString MetaDataTypeName(const QString& driverTypeName) const override;

    // The ODBC driver to use (see the class comment); raises `EUniError` when none is installed.
    static QString DriverName();
    static bool IsFreeTds(const QString& driverName);

private:
    bool FFreeTds = false;
};
