#include "ui/UStartTaskDlg.h"

#include "app/UAppSettings.h"
#include "platform/URegistry.h"
#include "session/URowfarerSessionObjectFactory.h"
#include "ui_UStartTaskDlg.h"
#include "wizard/UHelp.h"

#include <QMenu>
#include <QStyle>

const QStringList& TStartTaskDlg::ConvertTypes() {
    static const QStringList types = {QStringLiteral("TableToTable"), QStringLiteral("QueryToTable"),
                                      QStringLiteral("TableSetToTableSet"), QStringLiteral("TableSetToTable")};
    return types;
}

QString TStartTaskDlg::RecentKey(const QString& convertType) {
    const auto* kind = TRowfarerSessionObjectFactory::SessionKind(convertType);
    return kind ? kind->RecentKey : QString();
}

TStartTaskDlg::TStartTaskDlg(std::function<void(const QString&)> runWizard,
                             std::function<void(const QString&)> openSession,
                             std::function<void(const QString&, const QString&)> openFile, QWidget* parent)
    : QDialog(parent), ui(new Ui::TStartTaskDlg), FRunWizard(std::move(runWizard)),
      FOpenSession(std::move(openSession)), FOpenFile(std::move(openFile)) {
    ui->setupUi(this);
    THelp::SetTopic(this, QStringLiteral("getting-started.html#kinds"));
    QToolButton* wizards[] = {ui->lnkWizardTable, ui->lnkWizardQuery, ui->lnkWizardAllTables,
                              ui->lnkWizardSimilarTables};
    QToolButton* sessions[] = {ui->lnkSessionTable, ui->lnkSessionQuery, ui->lnkSessionAllTables,
                               ui->lnkSessionSimilarTables};
    QToolButton* recents[] = {ui->btnRecentTable, ui->btnRecentQuery, ui->btnRecentAllTables,
                              ui->btnRecentSimilarTables};
    for (int i = 0; i < 4; ++i) {
        const QString type = ConvertTypes().at(i);
        wizards[i]->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
        sessions[i]->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
        connect(wizards[i], &QToolButton::clicked, this, [this, type] {
            accept();
            if (FRunWizard)
                FRunWizard(type);
        });
        connect(sessions[i], &QToolButton::clicked, this, [this, type] {
            accept();
            if (FOpenSession)
                FOpenSession(type);
        });
        const QStringList files =
            TRecentFileList(TRegistryKey::ProductKey() + QLatin1Char('\\') + RecentKey(type)).Items();
        FRecent.insert(type, files);
        auto* menu = new QMenu(recents[i]);
        for (const QString& file : files) {
            // File names show as they are: an "&" is no accelerator mark.
            QAction* action = menu->addAction(QString(file).replace(QLatin1Char('&'), QStringLiteral("&&")));
            connect(action, &QAction::triggered, this, [this, type, file] {
                accept();
                if (FOpenFile)
                    FOpenFile(type, file);
            });
        }
        recents[i]->setMenu(menu);
        recents[i]->setEnabled(!files.isEmpty());
    }
    ui->chkNotShow->setChecked(!TAppSettings::ShowLaunch());
    connect(ui->chkNotShow, &QCheckBox::toggled, this, [](bool notShow) { TAppSettings::SetShowLaunch(!notShow); });
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TStartTaskDlg::~TStartTaskDlg() = default;

QStringList TStartTaskDlg::RecentFiles(const QString& convertType) const { return FRecent.value(convertType); }
