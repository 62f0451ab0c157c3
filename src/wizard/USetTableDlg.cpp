#include "wizard/USetTableDlg.h"

#include "ui_USetTableDlg.h"

#include <QStyle>
#include <QToolButton>

TSetTableDlg::TSetTableDlg(QWidget* parent)
    : TWizardDlg(QStringLiteral("SetTableDlg"), parent), FForm(std::make_unique<Ui::SetTableDlg>()) {
    auto* form = new QWidget(this);
    FForm->setupUi(form);
    SetWorkForm(form);
    FForm->btnNewTable->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    FForm->btnRefreshTables->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    FForm->edtSqlFile->DefaultExt = QStringLiteral("sql");
    FForm->edtSqlFile->Filter = QStringLiteral("SQL files (*.sql)|*.sql");
    FForm->edtSqlFile->BrowseButton()->setToolTip(QStringLiteral("Choose the SQL file to write"));
}

TSetTableDlg::~TSetTableDlg() = default;
