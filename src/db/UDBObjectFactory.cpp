#include "db/UDBObjectFactory.h"

#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonForm.h"
#include "db/UDBLogonOption.h"
#include "db/UDBTypeKeys.h"
#include "db/UUniConnection.h"
#include "db/UUniSqlExecutor.h"
#include "platform/URttiUtil.h"

namespace {
QString KeyOf(const QString& dbType) { return UDBTypeKeys::ProviderNameToKey(dbType); }
} // namespace

TDBObjectFactory::TDBObjectFactory(const QString& dbType) : FDBType(dbType) {
    FLogon = NewDBLogon(dbType);
    FDictionary = NewDictionary(FLogon->Connection());
    FSqlExecutor = NewSqlExecutor(FLogon->Connection());
}

TDBObjectFactory::~TDBObjectFactory() {
    FSqlExecutor.reset();
    FDictionary.reset();
    FLogon.reset();
}

TUniConnection* TDBObjectFactory::Connection() const { return FLogon ? FLogon->Connection() : nullptr; }

bool TDBObjectFactory::IsConnected() const { return FLogon && FLogon->IsConnected(); }

QString TDBObjectFactory::ServerVersion() const { return IsConnected() ? Connection()->ServerVersion() : QString(); }

std::unique_ptr<TUniConnection> TDBObjectFactory::NewConnection(const QString& dbType) {
    auto connection = std::make_unique<TUniConnection>();
    connection->LoginPrompt = false;
    connection->ProviderName = UDBTypeKeys::KeyToProviderName(KeyOf(dbType));
    return connection;
}

std::unique_ptr<TDBDictionary> TDBObjectFactory::NewDictionary(TUniConnection* connection) {
    if (!connection)
        throw Exception(QStringLiteral("TDBObjectFactory.NewDictionary: no connection is given."));
    auto dictionary =
        TRttiUtil::CreateAs<TDBDictionary>(TRttiUtil::QualifiedName(KeyOf(connection->ProviderName), QStringLiteral("DBDictionary")));
    dictionary->SetConnection(connection);
    return dictionary;
}

std::unique_ptr<TUniSqlExecutor> TDBObjectFactory::NewSqlExecutor(TUniConnection* connection) {
    auto executor = std::make_unique<TUniSqlExecutor>();
    executor->SetConnection(connection);
    return executor;
}

std::unique_ptr<TDBHelper> TDBObjectFactory::NewDBHelper(const QString& dbType) {
    return TRttiUtil::CreateAs<TDBHelper>(TRttiUtil::QualifiedName(KeyOf(dbType), QStringLiteral("DBHelper")));
}

std::unique_ptr<TDBLogonForm> TDBObjectFactory::NewLogonForm(const QString& dbType) {
    return TRttiUtil::CreateAs<TDBLogonForm>(TRttiUtil::QualifiedName(KeyOf(dbType), QStringLiteral("LogonForm")));
}

std::unique_ptr<TDBLogonOption> TDBObjectFactory::NewDBLogonOption(const QString& dbType) {
    return TRttiUtil::CreateAs<TDBLogonOption>(TRttiUtil::QualifiedName(KeyOf(dbType), QStringLiteral("DBLogonOption")));
}

std::unique_ptr<TDBLogon> TDBObjectFactory::NewDBLogon(const QString& dbType) {
    return std::make_unique<TDBLogon>(KeyOf(dbType));
}
