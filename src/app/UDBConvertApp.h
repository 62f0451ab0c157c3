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

    // "DB Type: " + key + CR LF + "Version: " + server version, or empty when that database does not
    // exist or is not connected.
    QString SourceDatabaseInfo() const;
    QString TargetDatabaseInfo() const;

    // Splits a product name of the form source + "To" + target into the two type keys, each
    // expanded through the short-name table.
    static QString SourceDBTypeFromProductName(const QString& productName);
    static QString TargetDBTypeFromProductName(const QString& productName);

    QString SourceDBType;
    QString TargetDBType;

    TDBObjectFactory* SourceDB() const { return FSourceDB.get(); }
    TDBObjectFactory* TargetDB() const { return SharesSourceDatabase() ? FSourceDB.get() : FTargetDB.get(); }
    TDBConvertObjectFactory* SourceConvertFactory() const { return FSourceConvertFactory.get(); }
    TDBConvertObjectFactory* TargetConvertFactory() const { return FTargetConvertFactory.get(); }

protected:
    TDBConvertApp();

private:
    static QString DatabaseInfo(const TDBObjectFactory* db);
    void Publish();

    std::unique_ptr<TDBObjectFactory> FSourceDB;
    std::unique_ptr<TDBObjectFactory> FTargetDB; // empty when the target shares the source
    std::unique_ptr<TDBConvertObjectFactory> FSourceConvertFactory;
    std::unique_ptr<TDBConvertObjectFactory> FTargetConvertFactory;
};
