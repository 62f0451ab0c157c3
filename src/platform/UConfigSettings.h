#pragma once

#include <QChar>
#include <QString>

// The settings of config.ini in the product's data folder. The file is read once at start and never
// written; a missing file, key or unreadable number keeps the default.
//
//   [VIVudere] DefaultFieldType          destination type for source types without a mapping
//   [VIVudere] DecimalSeparator          first character; empty keeps the regional separator
//   [DBRead]   ReadBuffer                rows per fetch; 50 (or missing) falls back to [Unload] ReadBuffer
//   [DBExport] NotCreateEmptyExportFile  no export file when there are no rows
//   [ODBC]     SqlServerDriver           ODBC driver for SQL Server; empty takes the first installed of
//                                        "ODBC Driver 18 for SQL Server", "ODBC Driver 17 for SQL Server",
//                                        "FreeTDS"
//   [ODBC]     SqlServerAttributes       further connection-string attributes for SQL Server, such as
//                                        "Encrypt=yes;TrustServerCertificate=yes"
//   [ODBC]     SqliteDriver              ODBC driver for SQLite files; empty is "SQLite3"
//   [ODBC]     LockTimeout               seconds a statement waits for a lock that another connection
//                                        holds; missing or negative: 30 for SQLite, the server's own
//                                        setting for SQL Server
//   [Security] PasswordKey               the text the saved-password key is made from; empty keeps the
//                                        built-in text (passwords saved under one key text are readable
//                                        only with the same text)
class TConfigSettings {
public:
    static constexpr int DefaultReadBuffer = 50;

    QString DefaultFieldType;
    QString DecimalSeparatorText; // the first character of the configured value, or empty
    int ReadBuffer = DefaultReadBuffer;
    bool NotCreateEmptyExportFile = false;
    QString SqlServerDriver;
    QString SqlServerAttributes;
    QString SqliteDriver;
    // Seconds; -1 when config.ini sets none.
    int LockTimeout = -1;
    QString PasswordKey;

    // The decimal separator for number text: the configured one, else the regional one.
    QChar DecimalSeparator() const;
    // The rows per fetch that readers use: `ReadBuffer` when it lies in 1..65535, else 50.
    int EffectiveReadBuffer() const;
    // The lock wait in seconds: `LockTimeout` when set, else `fallback` (-1: the database's own).
    int EffectiveLockTimeout(int fallback) const { return LockTimeout >= 0 ? LockTimeout : fallback; }

    // Reads the settings from an INI file; a missing file gives the defaults.
    static TConfigSettings Read(const QString& fileName);
    // The path of config.ini: the data folder named after the product.
    static QString DefaultFileName();

    // The settings in force, loaded by `Load` at start (defaults before that).
    static const TConfigSettings& Current();
    static void Load(const QString& fileName);
    static void Set(const TConfigSettings& settings);
};
