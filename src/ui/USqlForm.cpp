#include "ui/USqlForm.h"

#include "core/UExceptions.h"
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
#include <QPointer>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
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
    // The tabs of the result sets and the messages sit above the result area.
    auto* results = new QWidget(this);
    results->setObjectName(QStringLiteral("pnlResult"));
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->setSpacing(0);
    FResultTabs = new QTabBar(results);
    FResultTabs->setObjectName(QStringLiteral("tabResults"));
    FResultTabs->setDocumentMode(true);
    FResultTabs->setExpanding(false);
    FResultTabs->hide();
    ui->splSql->replaceWidget(1, results);
    resultsLayout->addWidget(FResultTabs);
    resultsLayout->addWidget(ui->stkResult);
    connect(FResultTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0)
            return;
        if (index < FResultCount)
            ShowResultSet(index);
        else
            ShowInfoPanel();
    });
    ui->splSql->setStretchFactor(0, 2);
    ui->splSql->setStretchFactor(1, 3);

    FModel = ModelAt(0);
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
    connect(ui->btnLast, &QToolButton::clicked, this, &TSqlForm::GoToLastRecord);
    connect(ui->btnPost, &QToolButton::clicked, this, &TSqlForm::PostEdits);
    connect(ui->btnCancelEdit, &QToolButton::clicked, this, &TSqlForm::CancelEdits);

    connect(FRunner.get(), &TSqlScriptRunner::Progress, this, &TSqlForm::Progress);
    connect(FRunner.get(), &TSqlScriptRunner::Finished, this, &TSqlForm::Finished);
    ShowInfoPanel();
}

TSqlForm::~TSqlForm() {
    // The grids let go of the results before the runner closes them.
    for (TDataSetModel* model : FModels)
        model->SetDataSet(nullptr);
}

TDataSetModel* TSqlForm::ModelAt(int index) {
    while (int(FModels.size()) <= index) {
        auto* model = new TDataSetModel(this);
        model->SetEditable(true);
        connect(model, &TDataSetModel::FetchFailed, this, [this](const QString& message) { AddInfo(message, true); });
        FModels.push_back(model);
    }
    return FModels[size_t(index)];
}

TPanDBGrid* TSqlForm::Grid() const { return ui->SqlGrid; }

TSqlEdit* TSqlForm::Editor() const { return ui->edtSql; }

void TSqlForm::SetLogon(TDBLogon* logon) {
    FLogon = logon;
    if (logon && logon->Connection())
        FRunner->UseSettingsOf(*logon->Connection());
}

void TSqlForm::SetSqlText(const QString& text) {
    ui->edtSql->setText(text);
    ui->edtSql->setModified(false);
}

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
    ui->edtSql->setModified(false);
    FFileName = fileName;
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
    if (FRunner->Running() || FFetching)
        return;
    if (FModel->HasPendingChanges())
        FModel->CancelChanges();
    ui->SqlStatusBar->clearMessage();
    ui->memInfo->clear();
    QString text = ui->edtSql->TextToRun();
    if (text.trimmed().isEmpty()) {
        FResultTabs->hide();
        ShowInfoPanel();
        AddInfo(QStringLiteral("Nothing to run: the text holds no statement."), true);
        Q_EMIT RunFinished();
        return;
    }
    AddInfo(QStringLiteral("Executing..."), false);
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

    // The grids let go of the last results before the runner replaces them.
    for (TDataSetModel* model : FModels)
        model->SetDataSet(nullptr);
    FResultCount = 0;
    if (FLogon && FLogon->Connection())
        FRunner->UseSettingsOf(*FLogon->Connection());
    FResultSql = text;
    ui->actRun->setEnabled(false);
    ui->actStop->setEnabled(true);
    ui->edtSql->setCursor(Qt::BusyCursor);
    FRunner->Start(text, true);
}

void TSqlForm::Stop() {
    if (FFetching)
        FFetchStop = true;
    else
        FRunner->Stop();
}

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
    if (result.NothingToRun)
        AddInfo(QStringLiteral("Nothing to run: the text holds no statement."), true);
    for (const QString& error : result.Errors) {
        AddInfo(error, true);
        AddInfo(QString(), true);
    }
    if (result.Stopped)
        AddInfo(QStringLiteral("Stopped."), true);
    if (result.RanAsQuery && result.QueryRowsAffected > 0)
        AddInfo(QString::number(result.QueryRowsAffected) + QStringLiteral(" Affected"), false);
    FSecondsText = SecondsText(result.ElapsedMs);
    const QList<TUniQuery*> sets = FRunner->ResultSets();
    FResultCount = int(sets.size());
    FResultSqls.clear();
    for (int i = 0; i < FResultCount; ++i) {
        ModelAt(i)->SetDataSet(sets.at(i));
        FResultSqls << sets.at(i)->SQL();
    }
    FLastRecordsText.clear();
    if (result.RecordCountKnown)
        FLastRecordsText = QString::number(result.RecordCount) + QStringLiteral(" record(s)  ");
    // Several statements: what each one did, in order. A long script of changes only gives its total:
    // a line for each of thousands of statements would bury it.
    constexpr qsizetype kShownStatements = 500;
    if (result.Statements.size() > 1 && (FResultCount > 0 || result.Statements.size() <= kShownStatements)) {
        int set = 0;
        for (qsizetype k = 0; k < result.Statements.size(); ++k) {
            const TSqlStatementResult& statement = result.Statements.at(k);
            if (statement.HasResultSet)
                ++set;
            if (k >= kShownStatements)
                continue;
            const QString head = QStringLiteral("Statement ") + QString::number(k + 1) + QStringLiteral(": ");
            if (statement.HasResultSet)
                AddInfo(head + QStringLiteral("Result ") + QString::number(set), false);
            else
                AddInfo(head + QString::number(qMax<qint64>(0, statement.RowsAffected)) + QStringLiteral(" Affected"),
                        false);
        }
        if (result.Statements.size() > kShownStatements)
            AddInfo(QString::number(result.Statements.size() - kShownStatements) + QStringLiteral(" more statements"),
                    false);
    }
    if (FResultCount == 0 && !result.NothingToRun) {
        AddInfo(QString::number(result.TotalAffected) + QStringLiteral(" Affected"), false);
        AddInfo(FSecondsText + QStringLiteral(" seconds. "), false);
    }
    // The tabs: one per result set and the messages, when there is more to see than one result.
    {
        const QSignalBlocker blocker(FResultTabs);
        while (FResultTabs->count() > 0)
            FResultTabs->removeTab(0);
        const bool tabs = FResultCount > 1 || (FResultCount == 1 && (result.Statements.size() > 1 || !result.Errors.isEmpty()));
        if (tabs) {
            for (int i = 0; i < FResultCount; ++i)
                FResultTabs->addTab(QStringLiteral("Result ") + QString::number(i + 1));
            FResultTabs->addTab(QStringLiteral("Messages"));
        }
        FResultTabs->setVisible(tabs);
    }
    if (FResultCount > 0 && result.Errors.isEmpty()) {
        ShowResultSet(0);
    } else {
        if (FResultCount > 0) {
            // The grid keeps the first result; the failure is what the person must see first.
            FModel = ModelAt(0);
            FResultSql = FResultSqls.value(0);
            ui->SqlGrid->SetDataModel(FModel);
            FModel->fetchMore(QModelIndex());
            const QSignalBlocker blocker(FResultTabs);
            FResultTabs->setCurrentIndex(FResultTabs->count() - 1);
        }
        ShowInfoPanel();
    }
    Q_EMIT RunFinished();
}

void TSqlForm::ShowResultSet(int index) {
    if (index < 0 || index >= FResultCount)
        return;
    FModel = ModelAt(index);
    FResultSql = FResultSqls.value(index);
    if (ui->SqlGrid->model() != FModel)
        ui->SqlGrid->SetDataModel(FModel);
    if (FModel->rowCount() == 0) {
        FModel->fetchMore(QModelIndex());
        ui->SqlGrid->FitColumns();
    }
    if (FResultTabs->isVisible() && FResultTabs->currentIndex() != index) {
        const QSignalBlocker blocker(FResultTabs);
        FResultTabs->setCurrentIndex(index);
    }
    ShowGridPanel();
    ShowStatus();
}

void TSqlForm::ShowStatus() {
    // The number of records is known only for the result of a single query.
    const bool last = FModel == ModelAt(qMax(0, FResultCount - 1));
    ui->SqlStatusBar->showMessage((last ? FLastRecordsText : QString()) + FSecondsText + QStringLiteral(" second(s)"));
}

bool TSqlForm::PostEdits() {
    if (FRunner->Running() || !FModel->HasPendingChanges())
        return !FModel->HasPendingChanges();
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
        ShowStatus();
        return true;
    }
    // The grid and its edits stay, for the person to correct them or cancel; the message is kept in
    // the messages too.
    AddInfo(error, true);
    AddInfo(QString(), true);
    ui->SqlStatusBar->showMessage(QStringLiteral("Post failed: ") + error.section(QLatin1Char('\n'), -1).trimmed());
    TUserPrompt::ShowError(error);
    return false;
}

void TSqlForm::CancelEdits() { FModel->CancelChanges(); }

void TSqlForm::GoToLastRecord() {
    if (FFetching || FRunner->Running())
        return;
    if (FModel->canFetchMore(QModelIndex())) {
        FFetching = true;
        FFetchStop = false;
        ui->actStop->setEnabled(true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QPointer<TSqlForm> alive(this);
        TDataSetModel* model = FModel;
        int blocks = 0;
        // The window stays responsive while a large result is read: its Stop button ends the
        // reading, and the rows read so far stay.
        while (model->canFetchMore(QModelIndex()) && !FFetchStop) {
            model->fetchMore(QModelIndex());
            if (++blocks % 25 == 0) {
                ui->SqlStatusBar->showMessage(QStringLiteral("Fetching... ") + QString::number(model->rowCount()) +
                                              QStringLiteral(" record(s)"));
                QCoreApplication::processEvents();
                if (!alive)
                    break;
            }
        }
        QApplication::restoreOverrideCursor();
        if (!alive)
            return;
        FFetching = false;
        ui->actStop->setEnabled(false);
        ShowStatus();
        if (FModel != model)
            return;
    }
    if (FModel->rowCount() == 0)
        return;
    const int column = qMax(0, ui->SqlGrid->currentIndex().column());
    const QModelIndex last = FModel->index(FModel->rowCount() - 1, column);
    // The rows just read are laid out first: the scroll bar would otherwise stop at the end of the
    // rows shown before, far from the last one.
    ui->SqlGrid->doItemsLayout();
    ui->SqlGrid->setCurrentIndex(last);
    ui->SqlGrid->scrollTo(last);
}

void TSqlForm::OpenSqlFile() {
    const QString file = TUiDialogs::OpenFileName(this, kSqlFilter, QStringLiteral("sql"));
    if (file.isEmpty())
        return;
    LoadSqlFile(file);
    FRecentFiles->Add(file);
}

bool TSqlForm::SaveSqlFile() {
    if (ui->edtSql->text().isEmpty())
        return false;
    const QString file = TUiDialogs::SaveFileName(this, kSqlFilter, QStringLiteral("sql"));
    if (file.isEmpty())
        return false;
    // Written beside the file and put in its place only when every byte arrived: a failed save
    // leaves the file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        TUserPrompt::ShowError(QStringLiteral("Cannot create file ") + file + QStringLiteral(": ") + out.errorString());
        return false;
    }
    const QByteArray bytes = ui->edtSql->text().toUtf8();
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        TUserPrompt::ShowError(QStringLiteral("Cannot write file ") + file + QStringLiteral(": ") + reason);
        return false;
    }
    FFileName = file;
    ui->edtSql->setModified(false);
    FRecentFiles->Add(file);
    TUserPrompt::ShowMessage(QStringLiteral("Sql File \"") + file + QStringLiteral("\" Saved"));
    return true;
}

bool TSqlForm::HasUnsavedWork() const {
    for (const TDataSetModel* model : FModels)
        if (model->HasPendingChanges())
            return true;
    return ui->edtSql->isModified() && !(FFileName.isEmpty() && ui->edtSql->text().trimmed().isEmpty());
}

bool TSqlForm::ConfirmClose() {
    if (FCloseConfirmed || !HasUnsavedWork())
        return true;
    QStringList what;
    if (ui->edtSql->isModified() && !(FFileName.isEmpty() && ui->edtSql->text().trimmed().isEmpty()))
        what << (FFileName.isEmpty() ? QStringLiteral("The SQL text is not saved.")
                                     : QStringLiteral("The SQL text differs from \"") + FFileName + QStringLiteral("\"."));
    bool edits = false;
    for (const TDataSetModel* model : FModels)
        edits = edits || model->HasPendingChanges();
    if (edits)
        what << QStringLiteral("The grid holds edits that are not posted.");
    const QString question = windowTitle() + QStringLiteral("\r\n") + what.join(QStringLiteral("\r\n")) +
                             QStringLiteral("\r\nSave before closing?");
    switch (TUserPrompt::AskThreeWay(question, TUserPrompt::TChoices::SaveDiscardCancel)) {
    case TUserPrompt::TAnswer::Cancel:
        return false;
    case TUserPrompt::TAnswer::No:
        FCloseConfirmed = true;
        return true;
    case TUserPrompt::TAnswer::Yes:
        break;
    }
    for (int i = 0; i < FResultCount; ++i)
        if (ModelAt(i)->HasPendingChanges()) {
            ShowResultSet(i);
            if (!PostEdits())
                return false;
        }
    if (ui->edtSql->isModified() && !(FFileName.isEmpty() && ui->edtSql->text().trimmed().isEmpty()) &&
        !SaveSqlFile())
        return false;
    FCloseConfirmed = true;
    return true;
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
    if (!ConfirmClose()) {
        event->ignore();
        return;
    }
    FFetchStop = true;
    FRunner->Stop();
    QWidget::closeEvent(event);
}
