#include "ui/USqlForm.h"

#include "app/UExceptions.h"
#include "db/UDBLogon.h"
#include "db/UDataSetUpdater.h"
#include "db/UDefinedValuesParser.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "log/ULog.h"
#include "platform/URegionalSettings.h"
#include "platform/URegistry.h"
#include "platform/UUserPrompt.h"
#include "ui/UDataSetModel.h"
#include "ui/UPanDBGrid.h"
#include "ui/UUiDialogs.h"
#include "ui_USqlForm.h"
#include "wizard/UHelp.h"

#include <QRegularExpression>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kSqlFilter = QStringLiteral("Sql file (*.sql)|*.sql");

QString Escaped(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); }
} // namespace

TSqlForm::TSqlForm(QWidget* parent)
    : QWidget(parent), ui(new Ui::TSqlForm), FRunner(std::make_unique<TSqlScriptRunner>()),
      FRecentFiles(std::make_unique<TRecentFileList>(TRegistryKey::ProductKey() + QStringLiteral("\\SqlFileList"))) {
    ui->setupUi(this);
    THelp::SetTopic(this, THelp::SqlEditor, false);
    QStyle* style = this->style();
    ui->tbLoad->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    ui->tbSave->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    ui->actClear->setIcon(style->standardIcon(QStyle::SP_DialogResetButton));
    ui->actRun->setIcon(style->standardIcon(QStyle::SP_MediaPlay));
    ui->actStop->setIcon(style->standardIcon(QStyle::SP_MediaStop));
    ui->btnWrap->setIcon(style->standardIcon(QStyle::SP_ArrowForward));
    ui->btnFirst->setIcon(style->standardIcon(QStyle::SP_MediaSkipBackward));
    ui->btnPrior->setIcon(style->standardIcon(QStyle::SP_MediaSeekBackward));
    ui->btnNext->setIcon(style->standardIcon(QStyle::SP_MediaSeekForward));
    ui->btnLast->setIcon(style->standardIcon(QStyle::SP_MediaSkipForward));
    ui->btnPost->setIcon(style->standardIcon(QStyle::SP_DialogApplyButton));
    ui->btnCancelEdit->setIcon(style->standardIcon(QStyle::SP_DialogCancelButton));
    ui->tbClear->setDefaultAction(ui->actClear);
    ui->tbRun->setDefaultAction(ui->actRun);
    ui->tbBreak->setDefaultAction(ui->actStop);
    ui->actRun->setShortcuts({QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F5)});
    for (QAction* action : {ui->actClear, ui->actRun, ui->actStop}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    ui->splSql->setStretchFactor(0, 2);
    ui->splSql->setStretchFactor(1, 3);

    FModel = new TDataSetModel(this);
    FModel->SetEditable(true);
    ui->SqlGrid->SetDataModel(FModel);
    ui->SqlGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->SqlGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(tr("Font"), this, &TSqlForm::ChooseGridFont);
        menu.addAction(tr("Copy"), this, [this] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ui->SqlGrid->CopySelection();
            QApplication::restoreOverrideCursor();
        });
        menu.addAction(tr("Paste"), this, &TSqlForm::PasteIntoCell);
        menu.exec(ui->SqlGrid->viewport()->mapToGlobal(at));
    });
    connect(ui->SqlGrid, &QAbstractItemView::clicked, this, &TSqlForm::CellClicked);
    connect(FModel, &TDataSetModel::FetchFailed, this, [this](const QString& message) { AddInfo(message, true); });

    connect(ui->tbLoad, &QToolButton::clicked, this, &TSqlForm::OpenSqlFile);
    connect(ui->tbSave, &QToolButton::clicked, this, &TSqlForm::SaveSqlFile);
    connect(ui->actClear, &QAction::triggered, this, [this] { ui->edtSql->clear(); });
    connect(ui->actRun, &QAction::triggered, this, &TSqlForm::Run);
    connect(ui->actStop, &QAction::triggered, this, &TSqlForm::Stop);
    connect(ui->btnWrap, &QToolButton::toggled, this, [this](bool on) { ui->edtSql->SetWordWrap(on); });
    auto move = [this](int row) {
        if (FModel->rowCount() == 0)
            return;
        row = qBound(0, row, FModel->rowCount() - 1);
        const int column = qMax(0, ui->SqlGrid->currentIndex().column());
        ui->SqlGrid->setCurrentIndex(FModel->index(row, column));
    };
    connect(ui->btnFirst, &QToolButton::clicked, this, [move] { move(0); });
    connect(ui->btnPrior, &QToolButton::clicked, this, [this, move] { move(ui->SqlGrid->currentIndex().row() - 1); });
    connect(ui->btnNext, &QToolButton::clicked, this, [this, move] {
        const int row = ui->SqlGrid->currentIndex().row() + 1;
        if (row >= FModel->rowCount())
            FModel->fetchMore(QModelIndex());
        move(row);
    });
    connect(ui->btnLast, &QToolButton::clicked, this, [this, move] {
        FModel->FetchAll();
        move(FModel->rowCount() - 1);
    });
    connect(ui->btnPost, &QToolButton::clicked, this, &TSqlForm::PostEdits);
    connect(ui->btnCancelEdit, &QToolButton::clicked, this, &TSqlForm::CancelEdits);

    connect(FRunner.get(), &TSqlScriptRunner::Progress, this, &TSqlForm::Progress);
    connect(FRunner.get(), &TSqlScriptRunner::Finished, this, &TSqlForm::Finished);
    ShowInfoPanel();
}

TSqlForm::~TSqlForm() {
    // The grid lets go of the result before the runner closes it.
    FModel->SetDataSet(nullptr);
}

TPanDBGrid* TSqlForm::Grid() const { return ui->SqlGrid; }

TSqlEdit* TSqlForm::Editor() const { return ui->edtSql; }

void TSqlForm::SetLogon(TDBLogon* logon) {
    FLogon = logon;
    if (logon && logon->Connection())
        FRunner->UseSettingsOf(*logon->Connection());
}

void TSqlForm::SetSqlText(const QString& text) { ui->edtSql->setText(text); }

QString TSqlForm::SqlText() const { return ui->edtSql->text(); }

void TSqlForm::LoadSqlFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        TUserPrompt::ShowError(QStringLiteral("Cannot open file ") + fileName);
        return;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLocal8Bit(bytes);
    ui->edtSql->setText(text);
}

bool TSqlForm::Running() const { return FRunner->Running(); }

QString TSqlForm::InfoText() const { return ui->memInfo->toPlainText(); }

QString TSqlForm::StatusText() const { return ui->SqlStatusBar->currentMessage(); }

bool TSqlForm::GridShown() const { return ui->stkResult->currentWidget() == ui->pnlGrid; }

void TSqlForm::ShowInfoPanel() { ui->stkResult->setCurrentWidget(ui->pnlInfo); }

void TSqlForm::ShowGridPanel() { ui->stkResult->setCurrentWidget(ui->pnlGrid); }

void TSqlForm::AddInfo(const QString& text, bool error) {
    ui->memInfo->append(QStringLiteral("<span style=\"color:%1\">%2</span>")
                            .arg(error ? QStringLiteral("red") : QStringLiteral("black"), Escaped(text)));
}

QString TSqlForm::SecondsText(qint64 ms) const {
    QString text = QString::number(double(ms) / 1000.0, 'f', 3);
    text.replace(QLatin1Char('.'), TRegionalSettings::Current().DecimalSeparator);
    return text;
}

void TSqlForm::Run() {
    if (FRunner->Running())
        return;
    if (FModel->HasPendingChanges())
        FModel->CancelChanges();
    ui->SqlStatusBar->clearMessage();
    ui->memInfo->clear();
    AddInfo(QStringLiteral("Executing..."), false);
    QString text = ui->edtSql->TextToRun();
    TLog::Global().Info(text);
    ShowInfoPanel();

    TDefinedValuesParser parser;
    parser.Script = text;
    parser.CollectDefinedValues();
    parser.Substitute();
    // A database would refuse the DEFINE lines: they only serve the substitution.
    text = TDefinedValuesParser::WithoutDefineLines(parser.Script);
    for (const QString& macro : TDefinedValuesParser::MacroNames(text)) {
        QString value;
        if (!TUiDialogs::AskText(this, QStringLiteral("Set Value"),
                                 QStringLiteral("Enter value for \"") + macro + QStringLiteral("\""), value))
            value.clear();
        text = TDefinedValuesParser::ReplaceMacro(text, macro, value);
    }

    // The grid lets go of the last result before the runner replaces it.
    FModel->SetDataSet(nullptr);
    if (FLogon && FLogon->Connection())
        FRunner->UseSettingsOf(*FLogon->Connection());
    FResultSql = text;
    ui->actRun->setEnabled(false);
    ui->actStop->setEnabled(true);
    ui->edtSql->setCursor(Qt::BusyCursor);
    FRunner->Start(text, true);
}

void TSqlForm::Stop() { FRunner->Stop(); }

bool TSqlForm::ChangesObjects(const QString& sql) {
    // A false alarm (the words inside a string or a comment) only reads the list once more.
    static const QRegularExpression ddl(
        QStringLiteral(R"(\b(create|drop|alter)\s+(table|view)\b|\bselect\b[\s\S]*\binto\b|\bsp_rename\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(sql).hasMatch();
}

void TSqlForm::Progress(qint64 total) {
    ui->memInfo->clear();
    AddInfo(QStringLiteral("Executing... ") + QString::number(total) + QStringLiteral(" Affected"), false);
}

void TSqlForm::Finished(const TSqlRunResult& result) {
    ui->actRun->setEnabled(true);
    ui->actStop->setEnabled(false);
    ui->edtSql->unsetCursor();
    // The "Executing..." line goes; the messages of the run follow.
    ui->memInfo->clear();
    for (const QString& error : result.Errors) {
        AddInfo(error, true);
        AddInfo(QString(), true);
    }
    if (result.Stopped)
        AddInfo(QStringLiteral("Stopped."), true);
    if (result.RanAsQuery && result.QueryRowsAffected > 0)
        AddInfo(QString::number(result.QueryRowsAffected) + QStringLiteral(" Affected"), false);
    const QString seconds = SecondsText(result.ElapsedMs);
    if (result.HasResultSet) {
        FModel->SetDataSet(&FRunner->Query());
        FModel->fetchMore(QModelIndex());
        ui->SqlGrid->FitColumns();
        ShowGridPanel();
        QString status;
        if (result.RecordCountKnown)
            status = QString::number(result.RecordCount) + QStringLiteral(" record(s)  ");
        ui->SqlStatusBar->showMessage(status + seconds + QStringLiteral(" second(s)"));
    } else {
        ShowInfoPanel();
        AddInfo(QString::number(result.TotalAffected) + QStringLiteral(" Affected"), false);
        AddInfo(seconds + QStringLiteral(" seconds. "), false);
    }
    Q_EMIT RunFinished();
}

void TSqlForm::PostEdits() {
    if (FRunner->Running() || !FModel->HasPendingChanges())
        return;
    TDataSetUpdater updater;
    QString error;
    try {
        if (!updater.Prepare(&FRunner->Connection(), FResultSql, FModel->FieldNames(), FModel->Comparable()))
            error = updater.ErrorText;
        else
            updater.Apply(FModel->PendingChanges());
    } catch (const Exception& e) {
        error = e.Message();
    }
    if (error.isEmpty()) {
        FModel->AcceptChanges();
        return;
    }
    // The update-error event: the message in red, and the edits abandoned.
    FModel->CancelChanges();
    ShowInfoPanel();
    AddInfo(error, true);
    AddInfo(QString(), true);
}

void TSqlForm::CancelEdits() { FModel->CancelChanges(); }

void TSqlForm::OpenSqlFile() {
    const QString file = TUiDialogs::OpenFileName(this, kSqlFilter, QStringLiteral("sql"));
    if (file.isEmpty())
        return;
    LoadSqlFile(file);
    FRecentFiles->Add(file);
}

void TSqlForm::SaveSqlFile() {
    if (ui->edtSql->text().isEmpty())
        return;
    const QString file = TUiDialogs::SaveFileName(this, kSqlFilter, QStringLiteral("sql"));
    if (file.isEmpty())
        return;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        TUserPrompt::ShowError(QStringLiteral("Cannot create file ") + file);
        return;
    }
    out.write(ui->edtSql->text().toUtf8());
    out.close();
    FRecentFiles->Add(file);
    TUserPrompt::ShowMessage(QStringLiteral("Sql File \"") + file + QStringLiteral("\" Saved"));
}

void TSqlForm::CellClicked(const QModelIndex& index) {
    if (!index.isValid() || !FModel->IsLargeColumn(index.column()))
        return;
    QDialog viewer(this);
    viewer.setWindowTitle(QStringLiteral("Text"));
    viewer.resize(520, 360);
    auto* layout = new QVBoxLayout(&viewer);
    auto* text = new QPlainTextEdit(&viewer);
    text->setReadOnly(true);
    text->setPlainText(FModel->Text(index.row(), index.column()));
    layout->addWidget(text);
    viewer.exec();
}

void TSqlForm::PasteIntoCell() {
    const QModelIndex index = ui->SqlGrid->currentIndex();
    if (index.isValid())
        FModel->setData(index, QApplication::clipboard()->text(), Qt::EditRole);
}

void TSqlForm::ChooseGridFont() {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, ui->SqlGrid->font(), this);
    if (ok)
        ui->SqlGrid->setFont(font);
}

void TSqlForm::RunModal() {
    setWindowFlag(Qt::Window, true);
    setWindowModality(Qt::ApplicationModal);
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    Run();
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    struct TCloseWatcher : QObject {
        QEventLoop* Loop;
        explicit TCloseWatcher(QEventLoop* loop) : Loop(loop) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Hide)
                Loop->quit();
            return QObject::eventFilter(watched, event);
        }
    } watcher(&loop);
    installEventFilter(&watcher);
    loop.exec();
    removeEventFilter(&watcher);
}

void TSqlForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ui->edtSql->setFocus();
}

void TSqlForm::closeEvent(QCloseEvent* event) {
    FRunner->Stop();
    QWidget::closeEvent(event);
}
