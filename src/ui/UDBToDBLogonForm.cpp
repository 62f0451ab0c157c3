#include "ui/UDBToDBLogonForm.h"

#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBTypeKeys.h"
#include "db/UUniConnection.h"
#include "platform/URegistry.h"
#include "platform/UUserPrompt.h"
#include "ui/UDBLogonFormBase.h"
#include "ui_UDBToDBLogonForm.h"
#include "wizard/UHelp.h"

#include <tuple>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
QString ProviderOf(TDBObjectFactory* db) {
    return db && db->Dictionary() ? db->Dictionary()->GetProviderName() : QString();
}
QString ValueName(bool source) { return source ? QStringLiteral("SourceDBType") : QStringLiteral("TargetDBType"); }
} // namespace

QStringList TDBToDBLogonForm::DBTypeNames() { return {QStringLiteral("SQL Server"), QStringLiteral("SQLite")}; }

QString TDBToDBLogonForm::SavedDBType(bool source) {
    TRegistryKey key(TRegistryKey::ProductKey());
    if (!key.ValueExists(ValueName(source)))
        return {};
    const QString provider = key.ReadString(ValueName(source));
    return DBTypeNames().contains(provider) ? UDBTypeKeys::ProviderNameToKey(provider) : QString();
}

void TDBToDBLogonForm::SaveDBType(bool source, const QString& dbType) {
    try {
        TRegistryKey(TRegistryKey::ProductKey()).WriteString(ValueName(source), UDBTypeKeys::KeyToProviderName(dbType));
    } catch (...) {
        // The choice is only a convenience for the next logon.
    }
}

TDBToDBLogonForm::TDBToDBLogonForm(TLogonSide source, TLogonSide target, QWidget* parent)
    : QDialog(parent), ui(new Ui::TDBToDBLogonForm), FSource(std::move(source)), FTarget(std::move(target)) {
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Brindlewick Logon"));
    ui->cbbSourceDBType->addItems(DBTypeNames());
    ui->cbbDestDBType->addItems(DBTypeNames());
    // A side that is not connected starts with the type chosen at the last logon.
    for (const bool side : {true, false}) {
        const TLogonSide& s = side ? FSource : FTarget;
        const QString saved = SavedDBType(side);
        TDBObjectFactory* db = s.Database();
        if (!saved.isEmpty() && db && !db->IsConnected() && db->DBType() != saved && s.UseDBType)
            s.UseDBType(saved);
    }
    Embed(true);
    Embed(false);
    connect(ui->cbbSourceDBType, &QComboBox::currentTextChanged, this,
            [this](const QString& name) { ChooseDBType(true, name); });
    connect(ui->cbbDestDBType, &QComboBox::currentTextChanged, this,
            [this](const QString& name) { ChooseDBType(false, name); });
    connect(ui->btConnect, &QPushButton::clicked, this, &TDBToDBLogonForm::Ok);
    connect(ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnHelp, &QPushButton::clicked, this, &TDBToDBLogonForm::ShowHelp);
    THelp::SetTopic(this, THelp::LogonWindow);
}

TDBToDBLogonForm::~TDBToDBLogonForm() {
    Detach(true);
    Detach(false);
}

void TDBToDBLogonForm::Embed(bool source) {
    TLogonSide& side = source ? FSource : FTarget;
    TDBObjectFactory* db = side.Database();
    QWidget* page = source ? ui->pnlSourceLogon : ui->pnlDestLogon;
    TDBLogonFormBase*& form = source ? FSourceForm : FTargetForm;
    form = db ? dynamic_cast<TDBLogonFormBase*>(db->Logon()->LogonForm()) : nullptr;
    const QString provider = ProviderOf(db);
    ui->pgcDB->setTabText(source ? 0 : 1, provider + (source ? QStringLiteral(" (Source)") : QStringLiteral(" (Target)")));
    QComboBox* types = source ? ui->cbbSourceDBType : ui->cbbDestDBType;
    FChoosing = true;
    types->setCurrentText(provider);
    FChoosing = false;
    // A connected side keeps its type: it must log off first.
    types->setEnabled(!(db && db->IsConnected()));
    if (!form)
        return;
    form->SetFormUseMode(TFormUseMode::fumMultiLogon);
    form->setParent(page);
    page->layout()->addWidget(form);
    form->show();
    form->RefreshStatus();
}

void TDBToDBLogonForm::Detach(bool source) {
    TDBLogonFormBase*& form = source ? FSourceForm : FTargetForm;
    if (!form)
        return;
    // The form belongs to its logon: it must not go with this window.
    form->hide();
    form->setParent(nullptr);
    form = nullptr;
}

void TDBToDBLogonForm::ChooseDBType(bool source, const QString& providerName) {
    if (FChoosing)
        return;
    TLogonSide& side = source ? FSource : FTarget;
    TDBObjectFactory* db = side.Database();
    const QString key = UDBTypeKeys::ProviderNameToKey(providerName);
    if (!db || db->DBType() == key || db->IsConnected() || !side.UseDBType)
        return;
    Detach(source);
    side.UseDBType(key);
    Embed(source);
}

void TDBToDBLogonForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (FSourceForm)
        FSourceForm->RefreshStatus();
    if (FTargetForm)
        FTargetForm->RefreshStatus();
}

void TDBToDBLogonForm::Ok() {
    TDBObjectFactory* source = FSource.Database();
    TDBObjectFactory* target = FTarget.Database();
    // A side filled in but not connected yet is connected now, as its Connect button would; a
    // failure shows its error and the side's page.
    for (auto [db, form, page] : {std::tuple{source, FSourceForm, 0}, std::tuple{target, FTargetForm, 1}})
        if (db && !db->IsConnected() && form) {
            ui->pgcDB->setCurrentIndex(page);
            form->ConnectNow();
            if (!db->IsConnected())
                return;
        }
    if (!source || !source->IsConnected()) {
        ui->pgcDB->setCurrentIndex(0);
        TUserPrompt::ShowMessage(QStringLiteral("Please log on to source ") + ProviderOf(source));
        return;
    }
    if (!target || !target->IsConnected()) {
        ui->pgcDB->setCurrentIndex(1);
        TUserPrompt::ShowMessage(QStringLiteral("Please log on to target ") + ProviderOf(target));
        return;
    }
    SaveDBType(true, source->DBType());
    SaveDBType(false, target->DBType());
    accept();
}

bool TDBToDBLogonForm::ShowAndCheck() {
    exec();
    TDBObjectFactory* source = FSource.Database();
    TDBObjectFactory* target = FTarget.Database();
    return source && source->IsConnected() && target && target->IsConnected();
}

void TDBToDBLogonForm::ShowHelp() {
    // The page of the database type on the tab in front.
    const QString topic = THelp::TopicOf(ui->pgcDB->currentIndex() == 0 ? FSourceForm : FTargetForm);
    THelp::Show(topic.isEmpty() ? THelp::LogonWindow : topic);
}
