#include "ui/UViewDataForm.h"

#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniQuery.h"
#include "ui/UDataSetModel.h"
#include "ui/UPanDBGrid.h"
#include "ui_UViewDataForm.h"
#include "wizard/UDataConvertController.h"
#include "wizard/UDataGridDlg.h"
#include "wizard/UHelp.h"

#include <QStyle>

TViewDataForm::TViewDataForm(QWidget* parent)
    : QDialog(parent), ui(new Ui::TViewDataForm), FQuery(std::make_unique<TUniQuery>()) {
    ui->setupUi(this);
    THelp::SetTopic(this, THelp::DataView);
    setWindowTitle(QStringLiteral("View Data"));
    QStyle* style = this->style();
    ui->btnFirst->setIcon(style->standardIcon(QStyle::SP_MediaSkipBackward));
    ui->btnPrior->setIcon(style->standardIcon(QStyle::SP_MediaSeekBackward));
    ui->btnNext->setIcon(style->standardIcon(QStyle::SP_MediaSeekForward));
    ui->btnLast->setIcon(style->standardIcon(QStyle::SP_MediaSkipForward));
    FModel = new TDataSetModel(this);
    ui->grdData->SetDataModel(FModel);
    // The query reads forward in blocks of 50 rows; the grid keeps what it read.
    FQuery->FetchRows = 50;
    FQuery->TrimFixedChar = false;
    FQuery->UniDirectional = true;
    FQuery->ParamCheck = false;
    auto move = [this](int row) {
        if (FModel->rowCount() == 0)
            return;
        row = qBound(0, row, FModel->rowCount() - 1);
        ui->grdData->setCurrentIndex(FModel->index(row, qMax(0, ui->grdData->currentIndex().column())));
    };
    connect(ui->btnFirst, &QToolButton::clicked, this, [move] { move(0); });
    connect(ui->btnPrior, &QToolButton::clicked, this, [this, move] { move(ui->grdData->currentIndex().row() - 1); });
    connect(ui->btnNext, &QToolButton::clicked, this, [this, move] {
        const int row = ui->grdData->currentIndex().row() + 1;
        if (row >= FModel->rowCount())
            FModel->fetchMore(QModelIndex());
        move(row);
    });
    connect(ui->btnLast, &QToolButton::clicked, this, [this, move] {
        FModel->FetchAll();
        move(FModel->rowCount() - 1);
    });
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TViewDataForm::~TViewDataForm() {
    FModel->SetDataSet(nullptr);
    FQuery->Close();
}

TPanDBGrid* TViewDataForm::Grid() const { return ui->grdData; }

QString TViewDataForm::CountText() const { return ui->txtCount->text(); }

void TViewDataForm::UseDatabase(TDBObjectFactory* database) {
    FDatabase = database;
    FQuery->SetConnection(database ? database->Connection() : nullptr);
    FQuery->SpecificOptions.SetValue(QStringLiteral("FetchAll"), QStringLiteral("False"));
}

void TViewDataForm::OpenData(const QString& sql) {
    FModel->SetDataSet(nullptr);
    FQuery->Close();
    FQuery->SetSQL(sql);
    FQuery->QueryRecCount = FDatabase && FDatabase->Dictionary() && FDatabase->Dictionary()->CanUseRecordCount(sql);
    FQuery->Open();
    ui->txtCount->clear();
    if (FQuery->QueryRecCount) {
        try {
            ui->txtCount->setText(QString::number(FQuery->RecordCount()) + QStringLiteral(" Records"));
        } catch (const Exception&) {
            // A count the server cannot give switches counting off for this query.
            FQuery->QueryRecCount = false;
        }
    }
    FModel->SetDataSet(FQuery.get());
    FModel->fetchMore(QModelIndex());
    ui->grdData->FitColumns();
}

int TViewDataForm::ShowData(const QString& sql) {
    OpenData(sql);
    exec();
    FModel->SetDataSet(nullptr);
    FQuery->Close();
    return 1;
}

void TViewDataForm::Show(TDBObjectFactory* database, const QString& sql, QWidget* parent) {
    TViewDataForm form(parent);
    try {
        if (!database || !database->Connection())
            throw Exception(QStringLiteral("The database is not logged on."));
        form.UseDatabase(database);
        form.ShowData(sql);
    } catch (const std::exception& error) {
        TDataConvertView::ReportError(error);
    }
}

void TViewDataForm::InstallAsDataView() {
    TDataGridDlg::SetShowDataHandler(&TViewDataForm::Show);
}
