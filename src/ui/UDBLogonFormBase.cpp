#include "ui/UDBLogonFormBase.h"

#include "core/UExceptions.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UUniConnection.h"
#include "platform/UUserPrompt.h"
#include "wizard/UHelp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

namespace {
const QString kConnected = QStringLiteral("Connected.");
const QString kCannotConnect = QStringLiteral("Cannot Connect.");
} // namespace

TDBLogonFormBase::TDBLogonFormBase(QWidget* parent) : QWidget(parent) {}

TDBLogonFormBase::~TDBLogonFormBase() = default;

QWidget* TDBLogonFormBase::FindControl(const char* name) const {
    auto* control = findChild<QWidget*>(QLatin1String(name));
    if (!control)
        throw Exception(QStringLiteral("Can not find '") + QLatin1String(name) + QStringLiteral("' in '") +
                        objectName() + QStringLiteral("'"));
    return control;
}

void TDBLogonFormBase::FindControls() {
    FStatusLabel = qobject_cast<QLabel*>(FindControl("lblConnect"));
    FConnectButton = qobject_cast<QAbstractButton*>(FindControl("btnConnect"));
    FHelpButton = qobject_cast<QAbstractButton*>(FindControl("btnHelp"));
    FRecent = qobject_cast<QComboBox*>(FindControl("cbbRecentDatabases"));
    connect(FConnectButton, &QAbstractButton::clicked, this, &TDBLogonFormBase::ConnectNow);
    connect(FHelpButton, &QAbstractButton::clicked, this, &TDBLogonFormBase::ShowHelp);
    // The form is embedded in the logon window, whose F1 key finds the topic of the focused form.
    THelp::SetTopic(this, HelpTopic(), false);
    connect(FRecent, &QComboBox::currentTextChanged, this, [this](const QString& entry) {
        if (!FFilling && !entry.isEmpty())
            ShowSavedConnection(entry);
    });
}

void TDBLogonFormBase::SetLogonObjects(TSSHConnection* tunnel, TDBLogonOption* option) {
    FTunnel = tunnel;
    FOption = option;
}

void TDBLogonFormBase::SetConnection(TUniConnection* connection) {
    FConnection = connection;
    InitFromConnection();
}

void TDBLogonFormBase::InitFromConnection() {
    if (!FOption || !FRecent)
        return;
    const QStringList saved = FOption->SavedConnections();
    FFilling = true;
    FRecent->clear();
    FRecent->addItems(saved);
    FFilling = false;
    if (saved.isEmpty())
        return;
    QString last = FOption->LastConnection(FLogon ? FLogon->LastServerPrefix() : QString());
    if (!saved.contains(last))
        last = saved.first();
    FFilling = true;
    FRecent->setCurrentText(last);
    FFilling = false;
    ShowSavedConnection(last);
}

void TDBLogonFormBase::ShowSavedConnection(const QString& entry) {
    if (!FOption)
        return;
    try {
        FOption->LoadFromRegistry(entry);
    } catch (const Exception& e) {
        // A saved password that cannot be read leaves the other values shown.
        TUserPrompt::ShowError(e.Message());
    }
    ShowSettings(*FOption);
}

void TDBLogonFormBase::ControlsToOption() {
    if (FOption)
        ReadSettings(*FOption);
}

void TDBLogonFormBase::SetStatus(const QString& text, bool error) {
    if (!FStatusLabel)
        return;
    FStatusLabel->setText(text);
    QString colour;
    if (error)
        colour = QStringLiteral("color: red;");
    else if (text == kConnected || text == QStringLiteral("Successful!"))
        colour = QStringLiteral("color: green;");
    FStatusLabel->setStyleSheet(colour);
}

void TDBLogonFormBase::SetBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QString TDBLogonFormBase::StatusText() const { return FStatusLabel ? FStatusLabel->text() : QString(); }

void TDBLogonFormBase::SetFormUseMode(TFormUseMode mode) {
    FUseMode = mode;
    if (!FConnectButton)
        return;
    const bool config = mode == TFormUseMode::fumConfig;
    FConnectButton->setText(config ? QStringLiteral("Test Connection") : QStringLiteral("Connect"));
    if (config)
        FConnectButton->setMinimumWidth(FConnectButton->sizeHint().width() + 16);
    if (mode == TFormUseMode::fumSingleLogon)
        setWindowTitle(QStringLiteral("Logon - Brindlewick"));
    const bool hidden = mode == TFormUseMode::fumSwitchLogon;
    FConnectButton->setVisible(!hidden);
    FHelpButton->setVisible(!hidden);
    FStatusLabel->setVisible(!hidden);
    RefreshStatus();
}

void TDBLogonFormBase::RefreshStatus() {
    const bool config = FUseMode == TFormUseMode::fumConfig;
    if (FConnection && FConnection->Connected())
        SetStatus(config ? QStringLiteral("Successful!") : kConnected, false);
    else
        SetStatus(config ? QString() : QStringLiteral("Not Connected."), false);
}

void TDBLogonFormBase::ConnectNow() {
    if (!FLogon)
        return;
    try {
        FLogon->LogonByForm();
    } catch (const Exception& e) {
        TUserPrompt::ShowError(e.Message());
        return;
    }
    if (FConnection && FConnection->Connected()) {
        if (FUseMode == TFormUseMode::fumConfig)
            SetStatus(QStringLiteral("Successful!"), false);
        if (FUseMode == TFormUseMode::fumSingleLogon)
            close();
    }
}

void TDBLogonFormBase::ShowHelp() {
    THelp::Show(HelpTopic());
}
