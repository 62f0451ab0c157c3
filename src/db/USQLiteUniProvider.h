#pragma once

#include "db/UUniProvider.h"

// SQLite files through the SQLite ODBC driver (odbcinst name "SQLite3", or the one named in config.ini
// [ODBC] SqliteDriver). The connection's Database is the file path; a missing file is an error unless
// the connection's specific option "ForceCreateDatabase" is "True" (the target of a copy), which
// creates it.
//
// The driver's behaviour that this provider works around (version 0.9998):
// - Without StepAPI=1 the driver reads a whole result into memory when the statement executes.
// - Values are typed per row, not per column: a declared type and size say nothing about what a column
//   holds ("varchar(10)" may hold a megabyte of text, "integer" may hold text, which the driver reads
//   as NULL when fetched as a number). Every value is therefore read as the driver's text (or bytes),
//   whole, one row at a time, unless the connection's specific option "TrustDeclaredTypes" is "True":
//   then declared types and sizes are taken as limits and rows are fetched in blocks, and a value
//   longer than its declared size raises an error rather than being cut.
// - It cannot read unbound columns of a block of rows (no SQL_GD_BLOCK). With one row a fetch, a bound
//   column whose value the fetch cut to the buffer is read again whole, from its start, by SQLGetData
//   (see `RereadsBoundValues`).
// - Parameter arrays stop at the first failing row and leave the row status array untouched (every
//   row reads as a success), and the processed-rows count does not say which row failed: arrays run
//   row by row here, so the failing row is known.
// - Diagnostic records have no meaningful row numbers.
// - A result closed before its last row keeps its table locked ("database table is locked (6)" for a
//   later DROP TABLE) until the statement handle is freed: such statements are freed.
// - After SQLite rolled a transaction back by itself, the driver still counts it as open: it begins no
//   new one, so the following statements commit one by one, and its commit and rollback fail with
//   "cannot commit - no transaction is active" (see `ServerTransactionActive`).
// - Timestamp parameters lose everything below the millisecond: date-times are sent as ISO text.
// - REAL values are rendered with 15 significant digits by the driver itself, also for SQL_C_DOUBLE
//   (which it reads from that text: the largest double becomes infinite); digits beyond that are lost
//   before any caller can see them (see `ExactRowStatement`).
// - With LongNames=0 it keeps only what follows the last "." of a result column's name ("unit.price"
//   is reported as "price"); LongNames=1 with ShortNames=1 reports names as SQLite gives them.
// - Catalogue functions ignore the table-type restriction and match no catalogue or schema name; the
//   metadata sets filter by table type themselves. Type names come in the case they were declared in or
//   upper case, and the decimal digits of columns are not their scale: sizes and scales are read from
//   the declared type ("decimal(12,3)").
class TSQLiteUniProvider : public TUniProvider {
    BW_CLASS(TSQLiteUniProvider)
public:
    explicit TSQLiteUniProvider(TComponent* owner = nullptr) : TUniProvider(owner) {}

    // Seconds a statement waits for a lock held by another connection when config.ini sets none.
    static constexpr int DefaultLockTimeoutSeconds = 30;

    QString ProviderName() const override { return QStringLiteral("SQLite"); }
    QString ConnectionString(const TUniConnection& connection) const override;
    void BeforeConnect(TUniConnection& connection) override;
    bool MultipleActiveStatements(const TUniConnection& connection) const override;
    bool NativeParameterArrays() const override { return false; }
    bool DiagRowNumbers() const override { return false; }
    bool EarlyCloseFreesStatement() const override { return true; }
    bool DateTimeParametersAsText() const override { return true; }
    // The SQLite driver has narrow entry points only; the unixODBC driver manager turns wide text into
    // narrow text by keeping the low byte of each UTF-16 unit (U+1F642 becomes "=B"), while the
    // driver takes narrow text as UTF-8 and hands its own text over as UTF-8.
    TTextCoding TextCoding() const override { return TTextCoding::Utf8; }
    bool LongTextAsUtf8() const override { return true; }
    bool RereadsBoundValues() const override { return true; }
    // The driver renders a REAL value as text with 15 significant digits, also for SQL_C_DOUBLE
    // (0.30000000000000004 arrives as 0.3), and SQLite's own printf is not exact at 17 digits
    // (1.7976931348623157e308 comes out as 1.7976931348623156e+308): every value that is a REAL in the
    // database goes over as the exact integers m and e of m * 2^e, from which `ExactValueText` makes
    // the shortest text that reads back as the same double.
    QString ExactRowStatement(const QString& sql, const std::vector<TUniColumnInfo>& columns) const override;
    bool ExactValueText(const QByteArray& utf8, QString& text) const override;
    // Finds out whether SQLite has the mathematical functions that the exact form of REAL values needs.
    void AfterConnect(TUniConnection& connection) const override;
    // SQLITE_BUSY (5) "database is locked" and SQLITE_LOCKED (6) "database table is locked", after
    // the driver's busy wait (the connection string's "Timeout") ran out.
    bool IsLockTimeout(int nativeError, const QString& message) const override;
    // SQLITE_NOMEM (7), SQLITE_READONLY (8), SQLITE_INTERRUPT (9), SQLITE_IOERR (10), SQLITE_CORRUPT
    // (11), SQLITE_FULL (13), SQLITE_CANTOPEN (14), SQLITE_NOTADB (26), and their messages ("attempt to
    // write a readonly database", "database or disk is full", "disk I/O error", ...), as the driver gives
    // the primary result code or only the message. A constraint (19), a type mismatch (20) and a value
    // too big (18) are the row's.
    bool IsDatabaseFailure(const QString& sqlState, int nativeError, const QString& message) const override;
    void DescribeColumn(TUniColumnInfo& column) const override;
    QString SavepointSql(const QString& name) const override;
    QString RollbackToSavepointSql(const QString& name) const override;
    QString ReleaseSavepointSql(const QString& name) const override;
    // The SQLite ODBC driver looks for a ";" followed by more text in each statement it is given,
    // knowing '...' and "..." but neither comments nor bracketed names, and refuses a ";" inside
    // either with "only one SQL statement allowed".
    TSqlScriptOptions ScriptOptions() const override {
        TSqlScriptOptions options;
        options.DriverEndsStatementsAtSemicolons = true;
        return options;
    }
    // SQLite rolls the transaction back by itself for RAISE(ROLLBACK) in a trigger, a full disk, I/O
    // errors and some others. Neither SQL nor the driver tells whether a transaction is open, but SQLite
    // refuses BEGIN inside one; when the transaction has ended, the BEGIN opens a new one, which the
    // driver (still counting its own as open) commits or rolls back as its own.
    bool ServerTransactionActive(TUniConnection& connection) const override;
    void AdjustMetaDataRestrictions(QMap<QString, QString>& restrictions) const override;
    // The driver reports the text "NULL" for a column without a default.
    QString MetaDataTypeName(const QString& driverTypeName) const override { return driverTypeName.toLower(); }
    void AdjustMetaDataSize(const QString& typeName, int& sqlType, qint64& size, qint64& digits) const override;
    bool MetaDataDefaultIsNull(const QString& text, bool null) const override {
        return null || text.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0;
    }

    static QString DriverName();
    // The SQLite URI of a file path ("file:/tmp/a%3Bb.db").
    static QString FileUri(const QString& path);

private:
    bool FTrustDeclaredTypes = false;
    // SQLite has log2, pow and floor (set once the connection is open).
    mutable bool FExactReals = false;
};
