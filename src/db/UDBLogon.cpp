#include "db/UDBLogon.h"

#include "db/UDBGlobalStore.h"
#include "db/UDBHelper.h"
#include "db/UDBLogonForm.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBTypeKeys.h"
#include "db/USSHConnection.h"
#include "db/UUniConnection.h"
#include "db/UUniError.h"
#include "db/UUniProvider.h"
#include "db/UUniQuery.h"
#include "platform/UIniFile.h"
#include "platform/URttiUtil.h"
#include "platform/UUserPrompt.h"

#include <QFileInfo>

TDBLogon::TDBLogon(const QString& dbType) : FDBType(dbType) {
    FProvider = TRttiUtil::CreateAs<TUniProvider>(UDBTypeKeys::KeyToProviderClass(dbType));
    FConnection = TDBObjectFactory::NewConnection(dbType);
    FSSHConnection = std::make_unique<TSSHConnection>();
    FLogonOption = TDBObjectFactory::NewDBLogonOption(dbType);
    FLogonOption->AttachConnection(FConnection.get());
}

TDBLogon::~TDBLogon() {
    try {
        Disconnect();
    } catch (...) {
        // Nothing more can be done while the logon goes away.
    }
    FLogonForm.reset();
    FLogonOption.reset();
    FSSHConnection.reset();
    FProvider.reset();
    FConnection.reset();
}

TDBLogonForm* TDBLogon::LogonForm() {
    if (!FLogonForm) {
        FLogonForm = TDBObjectFactory::NewLogonForm(FDBType);
        FLogonForm->SetLogonObjects(FSSHConnection.get(), FLogonOption.get());
        FLogonForm->SetLogon(this);
    }
    FLogonForm->SetConnection(FConnection.get());
    return FLogonForm.get();
}

void TDBLogon::OpenTunnelFor(TUniConnection* connection) {
    FSSHConnection->DestPort = connection->Port;
    FSSHConnection->OpenTunnel();
    connection->Server = QStringLiteral("127.0.0.1");
    connection->Port = FSSHConnection->LocalPort;
}

namespace {
TDBLogon::TPasswordPrompt& PasswordPrompt() {
    static TDBLogon::TPasswordPrompt prompt;
    return prompt;
}
} // namespace

void TDBLogon::SetPasswordPrompt(TPasswordPrompt prompt) { PasswordPrompt() = std::move(prompt); }

bool TDBLogon::LogonByIni(const QString& fileName, const QString& section) {
    FLogonOption->LoadFromIni(fileName, section);
    FLogonOption->ApplyToConnection(FConnection.get(), FSSHConnection.get());
    const QString prefix = QStringLiteral("Can not via ini login database ");
    // Only a section that says its password was withheld (written by a save with Save Password off)
    // counts as missing it: a section written by hand without the key logs on as it always did.
    if (FLogonOption->PasswordMissing() &&
        TIniFile(QFileInfo(fileName).absoluteFilePath()).ValueExists(section, QStringLiteral("SavePassword"))) {
        const QString where = QStringLiteral("The [") + section + QStringLiteral("] section of \"") + fileName +
                              QStringLiteral("\" holds no password");
        QString password;
        if (!PasswordPrompt() || !PasswordPrompt()(where + QStringLiteral(". Password:"), password))
            throw Exception(prefix + FConnection->Database + QStringLiteral(". ") + where +
                            QStringLiteral(" (the session was saved without Save Password): give the logon "
                                           "parameters on the command line, or save the session again with "
                                           "Save Password checked."));
        FLogonOption->Password = password;
        FLogonOption->ApplyToConnection(FConnection.get(), FSSHConnection.get());
    }
    if (FLogonOption->UseSSH) {
        try {
            OpenTunnelFor(FConnection.get());
        } catch (const Exception& e) {
            throw Exception(prefix + FConnection->Database + QStringLiteral(". At SSH connect: ") + e.Message());
        }
    }
    try {
        FConnection->Connect();
    } catch (const Exception& e) {
        throw Exception(prefix + FConnection->Database + QStringLiteral(". ") + e.Message());
    }
    const bool connected = FConnection->Connected();
    FLogonOption->AfterConnect(FConnection.get());
    return connected;
}

bool TDBLogon::LogonByCmd(const QStringList& params) {
    FLogonOption->LoadFromParams(params);
    FLogonOption->ApplyToConnection(FConnection.get(), FSSHConnection.get());
    try {
        FConnection->Connect();
    } catch (const Exception& e) {
        throw Exception(QStringLiteral("Can not via cmd login database ") + FConnection->Database + QStringLiteral(". ") +
                        e.Message());
    }
    const bool connected = FConnection->Connected();
    FLogonOption->AfterConnect(FConnection.get());
    return connected;
}

void TDBLogon::LogonByForm() {
    TDBLogonForm* form = FLogonForm ? FLogonForm.get() : LogonForm();
    if (!form->CheckInput())
        return;
    form->SetStatus(QStringLiteral("Connecting ..."), false);
    form->SetBusy(true);
    try {
        // An open connection ignores new settings until it is opened again: without closing it first,
        // a person who changed the server or database would read "Connected." while the connection
        // still reached the database of the earlier logon.
        if (FConnection->Connected())
            Disconnect();
        form->ControlsToOption();
        FLogonOption->ApplyToConnection(FConnection.get(), FSSHConnection.get());
        if (FLogonOption->UseSSH)
            OpenTunnelFor(FConnection.get());
        FConnection->Connect();
        if (FConnection->Connected()) {
            const QString name = GetConnectionName();
            FLogonOption->SaveToRegistry(name);
            FLogonOption->SetLastConnection(LastServerPrefix(), name);
        }
        form->SetStatus(QStringLiteral("Connected."), false);
    } catch (const Exception& e) {
        form->SetBusy(false);
        form->SetStatus(QStringLiteral("Cannot Connect."), true);
        throw Exception(e.Message() + form->ExtraErrorText());
    }
    form->SetBusy(false);
}

bool TDBLogon::TestConnection() {
    TDBLogonForm* form = FLogonForm ? FLogonForm.get() : LogonForm();
    if (!form->CheckInput())
        return false;
    form->ControlsToOption();
    FLogonOption->ApplyToConnection(FConnection.get(), FSSHConnection.get());
    FConnection->Database.clear();
    try {
        if (FLogonOption->UseSSH)
            OpenTunnelFor(FConnection.get());
        FConnection->Connect();
    } catch (const EUniError& e) {
        TUserPrompt::ShowError(e.Message());
        return false;
    }
    return FConnection->Connected();
}

void TDBLogon::Disconnect() {
    FConnection->Disconnect();
    FSSHConnection->Disconnect();
}

bool TDBLogon::IsConnected() const { return FConnection->Connected(); }

bool TDBLogon::EnsureConnected() {
    const std::unique_ptr<TDBHelper> helper =
        TDBObjectFactory::NewDBHelper(UDBTypeKeys::ProviderNameToKey(FConnection->ProviderName));
    const QString sql = helper->GetTestSql();
    bool alive = FConnection->Connected();
    if (alive && !sql.isEmpty()) {
        try {
            TUniQuery query;
            query.SetConnection(FConnection.get());
            query.SetSQL(sql);
            query.Open();
        } catch (const Exception&) {
            alive = false;
        }
    }
    if (!alive) {
        try {
            FConnection->Disconnect();
            FConnection->Connect();
        } catch (const Exception& e) {
            TUserPrompt::ShowMessage(e.Message());
        }
    }
    return FConnection->Connected();
}

void TDBLogon::ChangeDatabase(const QString& name) {
    if (FConnection->ProviderName == QStringLiteral("MySQL"))
        FConnection->Database = name;
}

QString TDBLogon::GetConnectionName() const { return FLogonOption->GetConnectionName(FConnection.get()); }

QString TDBLogon::LastServerPrefix() const {
    TDBObjectFactory* source = UDBGlobalStore::SourceDB;
    TDBObjectFactory* target = UDBGlobalStore::TargetDB;
    if (!source || !target || source == target)
        return {};
    return source->Connection() == FConnection.get() ? QStringLiteral("Source") : QStringLiteral("Dest");
}
