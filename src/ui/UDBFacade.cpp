#include "ui/UDBFacade.h"

#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"

bool TDBFacade::IsConnected() const {
    TDBObjectFactory* db = Database();
    return db && db->IsConnected();
}

bool TDBFacade::Logoff() {
    TDBObjectFactory* db = Database();
    if (!db)
        return true;
    db->Logon()->Disconnect();
    return !db->IsConnected();
}

QString TDBFacade::ProviderName() const {
    TDBObjectFactory* db = Database();
    return db && db->Connection() ? db->Connection()->ProviderName : QString();
}

QString TDBFacade::LogonDescription() const {
    TDBObjectFactory* db = Database();
    return db ? db->Logon()->GetConnectionName() : QString();
}
