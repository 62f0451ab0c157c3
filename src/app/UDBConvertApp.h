#pragma once

#include "app/UConvertApp.h"

#include <QString>
#include <memory>

class TDBConvertObjectFactory;
class TDBObjectFactory;

// The database conversions' layer: a source and a target database, each with its own database
// object and conversion factory.
class TDBConvertApp : public TConvertApp {
    BW_CLASS(TDBConvertApp)
public:
    ~TDBConvertApp() override;

    // The application object as a `TDBConvertApp`; fails with "TDBConvertApp not create.".
    static TDBConvertApp& DBConvertInstance();

    virtual void InitSourceDBType();
    virtual void InitTargetDBType();
    virtual bool SharesSourceDatabase() const { return false; }

    int RunCommandLine() override;
    QString GetSystemInfo() const override;
    void InitDatabases() override;
    void FreeDatabases() override;
    TDBLogonOption* GetSourceLogonOption() const override;
    TDBLogonOption* GetTargetLogonOption() const override;

    // "DB Type: " + key + CR LF + "Version: " + server version, then one line each for the server
    // ("Server: host:port"), the database ("Database: " or, for a file, "File: "), the login, the schema
    // and the numbers of its tables and views, where the database has them; empty when that database
    // does not exist or is not connected.
    QString SourceDatabaseInfo() const;
    QString TargetDatabaseInfo() const;
    // The same text for any database object.
    static QString DatabaseInfo(const TDBObjectFactory* db);

    // Splits a product name of the form source + "To" + target into the two type keys, each
    // expanded through the short-name table.
    static QString SourceDBTypeFromProductName(const QString& productName);
    static QString TargetDBTypeFromProductName(const QString& productName);

    QString SourceDBType;
    QString TargetDBType;

    enum class TDBSide { Source, Target };
    // Replaces the database objects of one side (database object, conversion factory, global stores,
    // the batch-file creator's logon settings) by new ones of type key `dbType`, unless that side is
    // already of that type. The old objects are released; nothing of them may be held afterwards.
    void ReplaceDatabase(TDBSide side, const QString& dbType);
    // The type key named by the "DBType" key of a logon section of an INI-format file ("SourceDB",
    // "TargetDB"): the provider name turned into its key ("SQLite" gives "Sqlite"); "MsSql" when the
    // key is missing or empty.
    static QString IniSectionDBType(const QString& fileName, const QString& section);
    // Before a side logs on from an INI section: gives the side the database type the section names.
    void UseIniSectionDBType(TDBSide side, const QString& fileName, const QString& section);

    TDBObjectFactory* SourceDB() const { return FSourceDB.get(); }
    TDBObjectFactory* TargetDB() const { return SharesSourceDatabase() ? FSourceDB.get() : FTargetDB.get(); }
    TDBConvertObjectFactory* SourceConvertFactory() const { return FSourceConvertFactory.get(); }
    TDBConvertObjectFactory* TargetConvertFactory() const { return FTargetConvertFactory.get(); }

protected:
    TDBConvertApp();

private:
    void Publish();
    // A target database file may be created when it does not exist yet.
    static void PrepareTarget(TDBObjectFactory* db);

    std::unique_ptr<TDBObjectFactory> FSourceDB;
    std::unique_ptr<TDBObjectFactory> FTargetDB; // empty when the target shares the source
    std::unique_ptr<TDBConvertObjectFactory> FSourceConvertFactory;
    std::unique_ptr<TDBConvertObjectFactory> FTargetConvertFactory;
};
