/*
 * Owns a source and a target database object and one conversion factory per side. It takes their
 * type keys from the product name or an override, and publishes all four pointers in global
 * stores. When the target shares the source, TargetDB returns the source object and no target
 * object is made. ReplaceDatabase swaps one side at run time, keeping the stores and the
 * batch-file creator in step. DatabaseInfo formats either side's connection details.
 */
#include "app/UDBConvertApp.h"

#include "automation/UDBConvertCmdLineProcessor.h"
#include "automation/ULogonBatchFileCreator.h"
#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBTypeKeys.h"
#include "db/UUniConnection.h"
#include "platform/UIniFile.h"
#include "platform/URegistry.h"
#include "session/UDBConvertGlobalStore.h"
#include "session/UDBConvertObjectFactory.h"

#include <QFileInfo>

TDBConvertApp::TDBConvertApp() = default;

// When BeforeDestruction has already freed the databases, every pointer and matching store is
// null, so this call changes nothing.
TDBConvertApp::~TDBConvertApp() { FreeDatabases(); }

TDBConvertApp& TDBConvertApp::DBConvertInstance() {
    auto* app = Exists() ? dynamic_cast<TDBConvertApp*>(&Instance()) : nullptr;
    if (!app)
        throw Exception(QStringLiteral("TDBConvertApp not create."));
    return *app;
}

QString TDBConvertApp::SourceDBTypeFromProductName(const QString& productName) {
    // Splits at the first "To": "MsSqlToSqlite" finds it at 5 and passes "MsSql" on; a name
    // without "To" is taken whole as the source.
    const qsizetype at = productName.indexOf(QStringLiteral("To"));
    return UDBTypeKeys::ShortNameToKey(at < 0 ? productName : productName.left(at));
}

QString TDBConvertApp::TargetDBTypeFromProductName(const QString& productName) {
    const qsizetype at = productName.indexOf(QStringLiteral("To"));
    // Skips the two letters of "To": "MsSqlToSqlite" passes "Sqlite" (from index 7) on; a name
    // without "To" passes an empty short name.
    return UDBTypeKeys::ShortNameToKey(at < 0 ? QString() : productName.mid(at + 2));
}

// Reads AppName as it stands when InitDatabases runs; TRowfarer overrides both of these with a
// fixed key, so the name is unused there.
void TDBConvertApp::InitSourceDBType() { SourceDBType = SourceDBTypeFromProductName(AppName); }

void TDBConvertApp::InitTargetDBType() { TargetDBType = TargetDBTypeFromProductName(AppName); }

int TDBConvertApp::RunCommandLine() {
    TDBConvertCmdLineProcessor processor;
    processor.SetSourceDB(SourceDB());
    processor.SetTargetDB(TargetDB());
    processor.SetSourceConvertFactory(SourceConvertFactory());
    processor.SetTargetConvertFactory(TargetConvertFactory());
    processor.SetSessionObjectFactory(SessionObjectFactory());
    // A logon may name another database type than the product's default; the side's objects are
    // replaced and the processor works on the new ones.
    processor.UseDBType = [this, &processor](bool source, const QString& dbType) {
        ReplaceDatabase(source ? TDBSide::Source : TDBSide::Target, dbType);
        // All four are set again, not only the requested side's, because ReplaceDatabase turns a
        // target request into a source one when the target shares the source.
        processor.SetSourceDB(SourceDB());
        processor.SetTargetDB(TargetDB());
        processor.SetSourceConvertFactory(SourceConvertFactory());
        processor.SetTargetConvertFactory(TargetConvertFactory());
    };
    // The callback holds a reference to the local processor, so it is only valid while Execute
    // runs.
    processor.Execute(Arguments());
    return processor.ExitCode;
}

QString TDBConvertApp::GetSystemInfo() const {
    QString info = TConvertApp::GetSystemInfo();
    // A version is added only for a connected database; when the target shares the source, the
    // same version appears on both lines.
    if (SourceDB() && SourceDB()->IsConnected())
        info += QStringLiteral("\r\nSource DB Version: ") + SourceDB()->ServerVersion();
    if (TargetDB() && TargetDB()->IsConnected())
        info += QStringLiteral("\r\nDest DB Version: ") + TargetDB()->ServerVersion();
    return info;
}

void TDBConvertApp::InitDatabases() {
    // Types come first because the database objects are made from them; an empty type leaves that
    // side without a database object.
    InitSourceDBType();
    InitTargetDBType();
    if (!SourceDBType.isEmpty())
        FSourceDB = std::make_unique<TDBObjectFactory>(SourceDBType);
    // A shared target gets no object of its own; TargetDB then returns the source's.
    if (!SharesSourceDatabase() && !TargetDBType.isEmpty()) {
        FTargetDB = std::make_unique<TDBObjectFactory>(TargetDBType);
        PrepareTarget(FTargetDB.get());
    }
    // Both conversion factories always exist; each gets a connection only when its side has a
    // database object.
    FSourceConvertFactory = std::make_unique<TDBConvertObjectFactory>();
    FTargetConvertFactory = std::make_unique<TDBConvertObjectFactory>();
    if (SourceDB())
        FSourceConvertFactory->SetConnection(SourceDB()->Connection());
    // With a shared target, TargetDB is the source, so the target factory is bound to the source
    // connection too.
    if (TargetDB())
        FTargetConvertFactory->SetConnection(TargetDB()->Connection());
    Publish();
}

void TDBConvertApp::Publish() {
    UDBGlobalStore::SourceDB = SourceDB();
    UDBGlobalStore::TargetDB = TargetDB();
    UDBConvertGlobalStore::SourceConvertFactory = SourceConvertFactory();
    UDBConvertGlobalStore::TargetConvertFactory = TargetConvertFactory();
}

void TDBConvertApp::FreeDatabases() {
    // Each store is cleared only while it still points at this application's object, so a store
    // set by other code is kept.
    if (UDBGlobalStore::SourceDB == FSourceDB.get())
        UDBGlobalStore::SourceDB = nullptr;
    if (UDBGlobalStore::TargetDB == TargetDB())
        UDBGlobalStore::TargetDB = nullptr;
    if (UDBConvertGlobalStore::SourceConvertFactory == FSourceConvertFactory.get())
        UDBConvertGlobalStore::SourceConvertFactory = nullptr;
    if (UDBConvertGlobalStore::TargetConvertFactory == FTargetConvertFactory.get())
        UDBConvertGlobalStore::TargetConvertFactory = nullptr;
    FSourceDB.reset();
    FTargetDB.reset();
    FSourceConvertFactory.reset();
    FTargetConvertFactory.reset();
}

TDBLogonOption* TDBConvertApp::GetSourceLogonOption() const {
    return SourceDB() ? SourceDB()->Logon()->LogonOption() : nullptr;
}

TDBLogonOption* TDBConvertApp::GetTargetLogonOption() const {
    return TargetDB() ? TargetDB()->Logon()->LogonOption() : nullptr;
}

void TDBConvertApp::PrepareTarget(TDBObjectFactory* db) {
    // Sets ForceCreateDatabase on the connection's specific options; without a database object or
    // connection nothing happens.
    if (db && db->Connection())
        db->Connection()->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
}

void TDBConvertApp::ReplaceDatabase(TDBSide side, const QString& dbType) {
    // A shared target has no object of its own, so every request is applied to the source.
    if (SharesSourceDatabase())
        side = TDBSide::Source;
    const bool source = side == TDBSide::Source;
    TDBObjectFactory* current = source ? SourceDB() : TargetDB();
    // A side that already has this type is left untouched, settings included; a side without an
    // object is always built.
    if (current && current->DBType() == dbType)
        return;
    auto db = std::make_unique<TDBObjectFactory>(dbType);
    auto convertFactory = std::make_unique<TDBConvertObjectFactory>();
    convertFactory->SetConnection(db->Connection());
    // A replacement target gets the same create-on-connect option as one made by InitDatabases.
    if (!source)
        PrepareTarget(db.get());
    // The new objects are published before the old ones go, so no store ever points at a freed object.
    std::unique_ptr<TDBObjectFactory> oldDB = std::move(source ? FSourceDB : FTargetDB);
    std::unique_ptr<TDBConvertObjectFactory> oldFactory =
        std::move(source ? FSourceConvertFactory : FTargetConvertFactory);
    (source ? FSourceDB : FTargetDB) = std::move(db);
    (source ? FSourceConvertFactory : FTargetConvertFactory) = std::move(convertFactory);
    (source ? SourceDBType : TargetDBType) = dbType;
    Publish();
    // The creator still holds the old side's logon option, so it gets the new one before the old
    // object is released below.
    if (TLogonBatchFileCreator* creator = BatchFileCreator()) {
        if (source)
            creator->SetSourceLogonOption(GetSourceLogonOption());
        else
            creator->SetTargetLogonOption(GetTargetLogonOption());
    }
    oldDB.reset();
    oldFactory.reset();
}

QString TDBConvertApp::IniSectionDBType(const QString& fileName, const QString& section) {
    return UDBTypeKeys::IniSectionDBType(fileName, section);
}

void TDBConvertApp::UseIniSectionDBType(TDBSide side, const QString& fileName, const QString& section) {
    ReplaceDatabase(side, IniSectionDBType(fileName, section));
}

QString TDBConvertApp::DatabaseInfo(const TDBObjectFactory* db) {
    // No object or no open connection gives an empty text rather than a partial one.
    if (!db || !db->IsConnected())
        return {};
    QString text = QStringLiteral("DB Type: ") + db->DBType() + QStringLiteral("\r\nVersion: ") + db->ServerVersion();
    const TUniConnection* connection = db->Connection();
    // A SQLite database is a file: it gets no server or login lines, and its database line reads
    // "File".
    const bool file = db->DBType() == UDBTypeKeys::Sqlite;
    if (!file) {
        text += QStringLiteral("\r\nServer: ") + connection->Server;
        // The port is added only when positive, e.g. "db1:1500".
        if (connection->Port > 0)
            text += QLatin1Char(':') + QString::number(connection->Port);
    }
    text += (file ? QStringLiteral("\r\nFile: ") : QStringLiteral("\r\nDatabase: ")) + connection->Database;
    if (!file) {
        // Windows authentication, or an empty user name, prints "(Windows Authentication)" in
        // place of a user.
        const bool windows = connection->SpecificOptions.Values(QStringLiteral("Authentication")) ==
                             QLatin1String("auWindows");
        text += QStringLiteral("\r\nLogin: ") +
                (windows || connection->Username.isEmpty() ? QStringLiteral("(Windows Authentication)")
                                                           : connection->Username);
    }
    TDBDictionary* dictionary = db->Dictionary();
    if (!dictionary)
        return text;
    // No schema for a catalogue without schemas; otherwise the current schema, or the default one
    // when the current one is empty.
    const QString schema = !dictionary->HasSchemas()          ? QString()
                           : dictionary->CurrentSchema.isEmpty() ? dictionary->GetDefaultSchema()
                                                                 : dictionary->CurrentSchema;
    if (!schema.isEmpty())
        text += QStringLiteral("\r\nSchema: ") + schema;
    // The counts are a convenience: a catalogue that cannot be read leaves them out.
    try {
        // The whole text is built before the append, so when GetViews fails after GetTables
        // succeeds, neither count is added.
        text += QStringLiteral("\r\nTables: ") + QString::number(dictionary->GetTables(schema).size()) +
                QStringLiteral("\r\nViews: ") + QString::number(dictionary->GetViews(schema).size());
    } catch (const Exception&) {
    }
    return text;
}

QString TDBConvertApp::SourceDatabaseInfo() const { return DatabaseInfo(SourceDB()); }

QString TDBConvertApp::TargetDatabaseInfo() const { return DatabaseInfo(TargetDB()); }
