#pragma once

#include "core/UObjects.h"
#include "db/UUniTypes.h"

#include <QMap>
#include <QString>
#include <vector>

class TUniConnection;

// What the access layer needs to know about one kind of database driver: how to build the connection
// string, how the driver reports result columns, and which of its features can be trusted. One
// subclass per provider name ("SQL Server", "SQLite"), found through the class registry by the
// provider class name of the provider name (`SQLServerUniProvider.TSQLServerUniProvider`).
class TUniProvider : public TComponent {
    BW_CLASS(TUniProvider)
public:
    explicit TUniProvider(TComponent* owner = nullptr) : TComponent(owner) {}

    // The provider name that connections use ("SQL Server").
    virtual QString ProviderName() const = 0;
    // The full ODBC connection string for the connection's settings; every value is quoted with
    // `UOdbcUtil::QuoteValue`.
    virtual QString ConnectionString(const TUniConnection& connection) const = 0;
    // Checks made before connecting (a database file that must exist, for instance); the provider may
    // also take its settings from the connection's specific options here.
    virtual void BeforeConnect(TUniConnection& connection);

    // Whether several statements of one connection may have open results at the same time. When not,
    // the connection reads the rest of an open result into memory before it runs another statement.
    virtual bool MultipleActiveStatements(const TUniConnection& connection) const;
    // Whether the driver executes parameter arrays itself with a trustworthy row status array. When not,
    // the access layer executes the rows one by one (still inside one transaction).
    virtual bool NativeParameterArrays() const { return true; }
    // Whether a result closed before its last row is ended only by freeing its statement.
    virtual bool EarlyCloseFreesStatement() const { return false; }
    // Whether diagnostic records carry meaningful parameter row numbers.
    virtual bool DiagRowNumbers() const { return true; }
    // Whether date-time parameters are sent as ISO text rather than as timestamp structures.
    virtual bool DateTimeParametersAsText() const { return false; }
    // Whether a date or timestamp parameter value goes to the driver as an ODBC structure; otherwise as
    // ISO text, which the server converts.
    virtual bool TimeStampParameterAsStructure(const TSQLTimeStamp& value) const {
        Q_UNUSED(value);
        return true;
    }
    // How statement text, names and messages pass to and from the driver.
    virtual TTextCoding TextCoding() const { return TTextCoding::Wide; }
    // Whether long text values are read as the driver's UTF-8 text rather than as UTF-16.
    virtual bool LongTextAsUtf8() const { return false; }
    // Whether the driver reads a bound column of the current row again, whole and from its start, with
    // SQLGetData after a fetch that cut its value to the bound buffer: rows whose values are read whole
    // are then fetched into bound buffers in one call, and only the values that did not fit are asked
    // for again.
    virtual bool RereadsBoundValues() const { return false; }
    // A statement that returns the rows of the row-returning statement `sql` (with the ODBC parameter
    // markers it has) with every value exact where the driver's own rendering of a value would lose
    // some of it; `columns` describe the rows of `sql`, and the new statement's columns keep their
    // order. Empty when `sql` runs as it is.
    virtual QString ExactRowStatement(const QString& sql, const std::vector<TUniColumnInfo>& columns) const {
        Q_UNUSED(sql);
        Q_UNUSED(columns);
        return {};
    }
    // The text of a value read as the driver's UTF-8 text from a statement made by
    // `ExactRowStatement`, which may hand values over in a form of the provider's own; false when
    // `utf8` is the value's text as it is. Raises `EUniError` for a value in no form it knows.
    virtual bool ExactValueText(const QByteArray& utf8, QString& text) const {
        Q_UNUSED(utf8);
        Q_UNUSED(text);
        return false;
    }
    // Called once the connection is open: settings that the connection string cannot carry.
    virtual void AfterConnect(TUniConnection& connection) const { Q_UNUSED(connection); }
    // Whether `error` means that a lock held by another connection outlasted the lock wait: every
    // later statement on the same rows would wait as long and fail alike.
    virtual bool IsLockTimeout(int nativeError, const QString& message) const {
        Q_UNUSED(nativeError);
        Q_UNUSED(message);
        return false;
    }

    // Whether an error with `sqlState`, `nativeError` and `message` is a failure of the database itself
    // rather than a refusal of the values of the statement's rows: no space left (data or log), a
    // database or file that cannot be written, an I/O error, a missing table or right. Every later row
    // would meet it as well, so a copy ends its item with the message instead of counting each row
    // against the error allowance. Lock timeouts (`IsLockTimeout`) and broken connections are asked
    // separately.
    virtual bool IsDatabaseFailure(const QString& sqlState, int nativeError, const QString& message) const {
        Q_UNUSED(sqlState);
        Q_UNUSED(nativeError);
        Q_UNUSED(message);
        return false;
    }

    // Completes a column description: `DataType`, `Kind` and `Long` from the driver's type code, size
    // and type name. The base gives the standard mapping; providers correct their driver's quirks.
    virtual void DescribeColumn(TUniColumnInfo& column) const;

    // Savepoint statements used to undo a failed parameter array inside a transaction the caller
    // opened. Empty texts mean the provider has no savepoints.
    virtual QString SavepointSql(const QString& name) const = 0;
    virtual QString RollbackToSavepointSql(const QString& name) const = 0;
    virtual QString ReleaseSavepointSql(const QString& name) const = 0;

    // Whether a refused savepoint means that the caller's transaction has done no work yet, so that
    // undoing the whole transaction loses nothing.
    virtual bool SavepointRefusedBeforeWork(int nativeError) const {
        Q_UNUSED(nativeError);
        return false;
    }

    // Whether the server still holds the transaction that `connection` (in a transaction of its own)
    // opened. A server ends a transaction by itself after some errors, while the connection and the
    // driver still count it as open: its work is undone and the statements that follow commit one by
    // one. Asking may leave a new, empty transaction open in place of the ended one; the connection's
    // `Rollback` ends it. Raises `EUniError` when the server cannot be asked.
    virtual bool ServerTransactionActive(TUniConnection& connection) const = 0;
    // Whether an error with `nativeError` is one by which the server ends the transaction itself (a
    // trigger's rollback, a deadlock), so that the statements after it ran outside any transaction.
    virtual bool ErrorEndsTransaction(int nativeError) const {
        Q_UNUSED(nativeError);
        return false;
    }

    // The statement that counts the rows of a row-returning statement.
    virtual QString CountSql(const QString& sql) const;
    // How scripts for this database are split into statements.
    virtual TSqlScriptOptions ScriptOptions() const { return {}; }

    // Adjusts the catalogue function arguments of metadata sets (kind "Tables", "Columns", ...):
    // restrictions by name (TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE) that the driver
    // cannot apply are removed here and applied by the metadata set itself.
    virtual void AdjustMetaDataRestrictions(QMap<QString, QString>& restrictions) const { Q_UNUSED(restrictions); }
    // The database's type name as the "Columns" metadata reports it in DATA_TYPE.
    virtual QString MetaDataTypeName(const QString& driverTypeName) const { return driverTypeName; }
    // Corrects the SQL type, size and decimal digits a driver reported in "Columns" metadata for a
    // column of type `typeName` (as the driver names it, with any size in parentheses); `digits` -1
    // means none.
    virtual void AdjustMetaDataSize(const QString& typeName, int& sqlType, qint64& size, qint64& digits) const {
        Q_UNUSED(typeName);
        Q_UNUSED(sqlType);
        Q_UNUSED(size);
        Q_UNUSED(digits);
    }
    // Whether a column default the driver reported (`null` when it reported NULL) means "no default".
    virtual bool MetaDataDefaultIsNull(const QString& text, bool null) const {
        Q_UNUSED(text);
        return null;
    }

    // The standard mapping of an ODBC SQL type code to a field data type and value kind, from the one
    // table of type codes in UUniProvider.cpp. For SQL Server: char ftFixedChar, varchar ftString,
    // varchar(max) and text ftMemo, nchar ftFixedWideChar, nvarchar ftWideString, nvarchar(max), ntext
    // and xml ftWideMemo, decimal, numeric, money and smallmoney ftFMTBcd, tinyint ftWord, smallint
    // ftSmallint, int ftInteger, bigint ftLargeint, real and float ftFloat, bit ftBoolean, date ftDate,
    // time ftTime, datetime and smalldatetime ftDateTime, datetime2 ftTimeStamp, datetimeoffset
    // ftTimeStampOffset, binary and timestamp ftBytes, varbinary ftVarBytes, varbinary(max), image and
    // the CLR types ftBlob, uniqueidentifier ftGuid, sql_variant ftWideString.
    static void StandardColumnMapping(TUniColumnInfo& column);
};
