#include "ui/UMsSqlLogonForm.h"

#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UMsSqlDBLogonOption.h"
#include "db/UUniConnection.h"
#include "platform/UUserPrompt.h"
#include "ui_UMsSqlLogonForm.h"

TMsSqlLogonForm::TMsSqlLogonForm(TComponent* owner) : TDBLogonFormBase(nullptr), ui(new Ui::TMsSqlLogonForm) {
    Q_UNUSED(owner);
    ui->setupUi(this);
    FindControls();
    connect(ui->cbbAuthentication, &QComboBox::currentIndexChanged, this, &TMsSqlLogonForm::ApplyAuthenticationRule);
    connect(ui->chkUseSSH, &QCheckBox::toggled, this, &TMsSqlLogonForm::ApplySSHRule);
    connect(ui->cbbDatabase, &TDropDownComboBox::AboutToShowPopup, this, &TMsSqlLogonForm::LoadDatabases);
#ifndef Q_OS_WIN
    // Only Windows has an integrated logon that the SQL Server drivers use as they are installed; elsewhere
    // a fresh logon starts with a login and password. A saved logon still shows its own choice.
    ui->cbbAuthentication->setCurrentIndex(ui->cbbAuthentication->findText(QStringLiteral("SQL Server Authentication")));
#endif
    ApplyAuthenticationRule();
    ApplySSHRule();
}

TMsSqlLogonForm::~TMsSqlLogonForm() = default;

void TMsSqlLogonForm::InitFromConnection() {
    TDBLogonFormBase::InitFromConnection();
    if (ui->cbbRecentDatabases->count() == 0)
        ui->edServer->setText(QStringLiteral("localhost"));
}

bool TMsSqlLogonForm::CheckInput() {
    if (ui->edServer->text().trimmed().isEmpty()) {
        TUserPrompt::ShowMessage(QStringLiteral("Please input Server."));
        ui->edServer->setFocus();
        return false;
    }
    return true;
}

void TMsSqlLogonForm::ShowSettings(TDBLogonOption& option) {
    auto* mssql = dynamic_cast<TMsSqlDBLogonOption*>(&option);
    if (!mssql)
        return;
    ui->edUsername->setText(mssql->Username);
    ui->edPassword->setText(mssql->Password);
    ui->chkSavePassword->setChecked(mssql->SavePassword);
    ui->edServer->setText(mssql->Server);
    ui->edtPort->setValue(mssql->PortNumber());
    ui->cbbDatabase->setCurrentText(mssql->Database);
    const int auth = ui->cbbAuthentication->findText(mssql->Authentication);
    if (auth >= 0)
        ui->cbbAuthentication->setCurrentIndex(auth);
    ui->chkUseSSH->setChecked(mssql->UseSSH);
    if (mssql->SSHOption) {
        ui->edSSHHost->setText(mssql->SSHOption->SSHHost);
        ui->edtSSHPort->setValue(mssql->SSHOption->SSHPort);
        ui->edSSHUserName->setText(mssql->SSHOption->SSHUserName);
        ui->edSSHPassword->setText(mssql->SSHOption->SSHPassword);
        ui->chkSSHSavePassword->setChecked(mssql->SSHOption->SSHSavePassword);
    }
    ApplyAuthenticationRule();
    ApplySSHRule();
}

void TMsSqlLogonForm::ReadSettings(TDBLogonOption& option) {
    auto* mssql = dynamic_cast<TMsSqlDBLogonOption*>(&option);
    if (!mssql)
        return;
    mssql->Username = ui->edUsername->text().trimmed();
    mssql->Password = ui->edPassword->text();
    mssql->Server = ui->edServer->text().trimmed();
    mssql->Database = ui->cbbDatabase->currentText().trimmed();
    mssql->SavePassword = ui->chkSavePassword->isChecked();
    mssql->Port = QString::number(ui->edtPort->value());
    mssql->Authentication = ui->cbbAuthentication->currentText();
    mssql->UseSSH = ui->chkUseSSH->isChecked();
    if (mssql->SSHOption) {
        mssql->SSHOption->SSHHost = ui->edSSHHost->text().trimmed();
        mssql->SSHOption->SSHPort = ui->edtSSHPort->value();
        mssql->SSHOption->SSHUserName = ui->edSSHUserName->text().trimmed();
        mssql->SSHOption->SSHPassword = ui->edSSHPassword->text();
        mssql->SSHOption->SSHSavePassword = ui->chkSSHSavePassword->isChecked();
    }
}

void TMsSqlLogonForm::ApplyAuthenticationRule() {
    // Windows authentication needs no user: the controls are disabled and greyed, not cleared.
    const bool server = ui->cbbAuthentication->currentIndex() != 0;
    for (QWidget* w : {static_cast<QWidget*>(ui->edUsername), static_cast<QWidget*>(ui->edPassword),
                       static_cast<QWidget*>(ui->chkSavePassword)})
        w->setEnabled(server);
}

void TMsSqlLogonForm::ApplySSHRule() {
    const bool on = ui->chkUseSSH->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui->edSSHHost), static_cast<QWidget*>(ui->edtSSHPort),
                       static_cast<QWidget*>(ui->edSSHUserName), static_cast<QWidget*>(ui->edSSHPassword),
                       static_cast<QWidget*>(ui->chkSSHSavePassword)})
        w->setEnabled(on);
}

void TMsSqlLogonForm::LoadDatabases() {
    const QString text = ui->cbbDatabase->currentText();
    if (FDatabasesLoaded && text == FLoadedDatabaseText)
        return;
    if (!Logon())
        return;
    // A connected side lists the databases of its own connection and stays connected; otherwise
    // the list comes from a test connection that is closed again.
    const bool connected = Logon()->IsConnected();
    if (!connected && !Logon()->TestConnection())
        return;
    QStringList databases;
    try {
        databases = TDBObjectFactory::NewDictionary(Connection())->GetDatabases();
    } catch (const Exception& e) {
        TUserPrompt::ShowError(e.Message());
    }
    if (!connected)
        Logon()->Disconnect();
    RefreshStatus();
    if (databases.isEmpty())
        return;
    ui->cbbDatabase->clear();
    ui->cbbDatabase->addItems(databases);
    const int at = int(databases.indexOf(text));
    ui->cbbDatabase->setCurrentIndex(at >= 0 ? at : 0);
    FLoadedDatabaseText = text;
    FDatabasesLoaded = true;
}
