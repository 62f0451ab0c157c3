/*
 * Drives a session's run from the wizard's run page and shows its progress. The controller owns an
 * executor and a progress outputer. Run checks that both databases answer, resets the summary and
 * runs the executor while the window's error report is held back; then it sets the bar for a
 * stopped or finished run and writes a summary of rows, bad files and outcome. While copying, the
 * converter's message hook pumps events and calls Tick every 250 ms. The many-items controller
 * adds a grid outputer, an items progress outputer or both, joins them with the bad-file recorder
 * and mirrors their state into the grid and a second bar.
 */
#include "wizard/UConvertSessionExecuteController.h"

#include "app/UApp.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "engine/UBatchOutputer.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UConvertStatus.h"
#include "engine/UGUIProgressMonitor.h"
#include "engine/UGridBatchOutputer.h"
#include "engine/UGridDataConverter.h"
#include "engine/UProgressBatchOutputer.h"
#include "engine/UProgressConvertOutputer.h"
#include "log/UExceptionStat.h"
#include "session/UConvertItem.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertSession.h"
#include "session/USessionDatabases.h"
#include "wizard/UFileViewDlg.h"
#include "wizard/UGridDelegates.h"
#include "writers/UBadFileCreator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <functional>

namespace {
// The columns of the map page's table grid that a run fills.
constexpr int kDestColumn = 2;
// Columns 4 and 5 take each item's result and rows; column 2, the destination, is rewritten only
// when the run names one.
constexpr int kResultColumn = 4;
constexpr int kRowsColumn = 5;

// Copies a monitor's state into the widgets given, skipping any that are null. The bar's value is
// capped at its maximum, so position 120 with maximum 100 shows 100.
void Mirror(const TGUIProgressMonitor& monitor, QProgressBar* bar, QLabel* status, QLabel* message,
            QLabel* percent) {
    if (bar) {
        bar->setRange(0, monitor.BarMax);
        bar->setValue(qMin(monitor.BarPosition, monitor.BarMax));
    }
    for (auto [label, text] :
         {std::pair{status, &monitor.StatusText}, std::pair{message, &monitor.MessageText},
          std::pair{percent, &monitor.PercentText}})
        if (label) {
            label->setText(*text);
            // The tooltip repeats the text, so text longer than the label can still be read in
            // full.
            label->setToolTip(*text);
        }
}

// Passes every report to two per-item outputers.
class TBothBatchOutputers : public TBatchOutputer {
    BW_CLASS(TBothBatchOutputers)
public:
    // Only references are held, so both outputers must outlive this object.
    TBothBatchOutputers(TBatchOutputer& first, TBatchOutputer& second) : FFirst(first), FSecond(second) {}
    void BeginItem(const QString& sourceItem) override {
        FFirst.BeginItem(sourceItem);
        FSecond.BeginItem(sourceItem);
    }
    void SetOutcome(const QString& word) override {
        FFirst.SetOutcome(word);
        FSecond.SetOutcome(word);
    }
    void SetRows(qint32 rows) override {
        FFirst.SetRows(rows);
        FSecond.SetRows(rows);
    }
    void SetDestination(const QString& destItem) override {
        FFirst.SetDestination(destItem);
        FSecond.SetDestination(destItem);
    }
    void Start() override {
        FFirst.Start();
        FSecond.Start();
    }
    void SetItemCount(qint32 count) override {
        FFirst.SetItemCount(count);
        FSecond.SetItemCount(count);
    }
    void Finish(qint32 totalRows) override {
        FFirst.Finish(totalRows);
        FSecond.Finish(totalRows);
    }
    void ShowMessage(const QString& text) override {
        FFirst.ShowMessage(text);
        FSecond.ShowMessage(text);
    }

private:
    TBatchOutputer& FFirst;
    TBatchOutputer& FSecond;
};

// A null database counts as not answering; otherwise the answer is the logon's EnsureConnected.
bool Answers(TDBObjectFactory* db) {
    return db && db->Logon()->EnsureConnected();
}

// Tells each item's outcome to a callback (the run's record of its bad files).
class TOutcomeRecorder : public TBatchOutputer {
    BW_CLASS(TOutcomeRecorder)
public:
    std::function<void(const QString& word)> OnOutcome;
    void BeginItem(const QString&) override {}
    void SetOutcome(const QString& word) override {
        if (OnOutcome)
            OnOutcome(word);
    }
    void SetRows(qint32) override {}
    void SetDestination(const QString&) override {}
    void Start() override {}
    void SetItemCount(qint32) override {}
    void Finish(qint32) override {}
    void ShowMessage(const QString&) override {}
};

// While a run lasts, the error report of the window is held back: rows the destination refused
// within the allowance are logged as errors, yet they are the run's expected outcome, which the
// page shows. A run with a failed item shows the report afterwards.
class TReportHold {
public:
    // Keeps the current handler and routes reports into Held from now on; each report replaces the
    // one before, so only the last one is kept.
    TReportHold() : FPrevious(TExceptionStat::ReportHandler()) {
        TExceptionStat::SetReportHandler([this](const QString& text) { Held = text; });
    }
    // Restores the previous handler on every exit, including a throwing run, so reports are not
    // swallowed after the run.
    ~TReportHold() { TExceptionStat::SetReportHandler(FPrevious); }
    // Restores the handler first, then passes the held report to it only when asked to, when
    // something was held and when a previous handler exists.
    void Release(bool show) {
        TExceptionStat::SetReportHandler(FPrevious);
        if (show && !Held.isEmpty() && FPrevious)
            FPrevious(Held);
        Held.clear();
    }
    QString Held;

private:
    TExceptionStat::TReportHandler FPrevious;
};

const QString kFailed = QStringLiteral("Failed");
} // namespace

void TOutputUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    pbConvert = Require<QProgressBar>(window, QStringLiteral("pbConvert"));
    lblMessage = Require<QLabel>(window, QStringLiteral("lblMessage"));
    lblNotify = Require<QLabel>(window, QStringLiteral("lblNotify"));
    lblPercent = Require<QLabel>(window, QStringLiteral("lblPercent"));
    memOutput = Require<QPlainTextEdit>(window, QStringLiteral("memOutput"));
}

void TProgressBatchOutputUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    pbBatch = Require<QProgressBar>(window, QStringLiteral("pbBatch"));
    lblBatchMessage = Require<QLabel>(window, QStringLiteral("lblBatchMessage"));
    lblBatchNotify = Require<QLabel>(window, QStringLiteral("lblBatchNotify"));
    lblBatchPercent = Require<QLabel>(window, QStringLiteral("lblBatchPercent"));
}

void TGridBatchOutputUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    grdTables = Require<QTableWidget>(window, QStringLiteral("grdTables"));
}

void TConvertExecuteUIPackage::Bind(QWidget* window) {
    TPartUIPackage::Bind(window);
    Output.Bind(window);
    btnView = Require<QPushButton>(window, QStringLiteral("btnView"));
}

void TNItemConvertExecuteUIPackage::Bind(QWidget* window) {
    TConvertExecuteUIPackage::Bind(window);
    // Only a page with a pbBatch bar binds the batch widgets; HasBatchProgress records which kind
    // of page this is.
    HasBatchProgress = Optional<QProgressBar>(window, QStringLiteral("pbBatch")) != nullptr;
    if (HasBatchProgress)
        Batch.Bind(window);
}

void TEventPump::Pump() {
    // Events are processed at most once per Interval: the first call after Start always pumps, and
    // later calls return until Interval has passed since the last pump.
    if (FStarted && FTimer.elapsed() < Interval)
        return;
    FStarted = true;
    QCoreApplication::processEvents();
    FTimer.start();
}

TConvertSessionExecuteController::TConvertSessionExecuteController()
    : FOutputer(std::make_unique<TProgressConvertOutputer>()),
      FExecutor(std::make_unique<TConvertSessionExecutor>()) {
    FExecutor->SetOutputer(FOutputer.get());
    // A run of the window keeps its session as the recent one.
    FExecutor->KeepRecentSession = TApp::IsGuiRun();
    // The converter calls this while it copies. It keeps the window responsive through the pump
    // and, while the tick timer is valid (only during Run), calls Tick at most once every 250 ms.
    FExecutor->Converter().ProcessMessages = [this] {
        FPump.Pump();
        if (FTickTimer.isValid() && FTickTimer.elapsed() >= 250) {
            FTickTimer.restart();
            Tick();
        }
    };
    auto recorder = std::make_unique<TOutcomeRecorder>();
    // After each item's outcome, the current item's bad file, if it holds data, is added once to
    // the summary's list.
    recorder->OnOutcome = [this](const QString&) {
        TConvertItem* item = FSession ? FSession->Item() : nullptr;
        TBadFileCreator* bad = item ? item->BadFileCreator() : nullptr;
        if (bad && bad->HasData && !FSummary.BadFiles.contains(bad->FileName))
            FSummary.BadFiles << bad->FileName;
    };
    FRecorder = std::move(recorder);
    // The recorder alone is the batch outputer until the many-items controller sets its joined
    // outputer in its place.
    FExecutor->SetBatchOutputer(FRecorder.get());
}

TConvertSessionExecuteController::~TConvertSessionExecuteController() {
    FOutputer->Unbind();
}

void TConvertSessionExecuteController::SetSession(TConvertSession* session) {
    FSession = session;
    // The controller keeps the session too, to find the log file name and the current item's bad
    // file.
    FExecutor->SetSession(session);
}

TConvertExecuteUIPackage* TConvertSessionExecuteController::ExecutePackage() const {
    return static_cast<TConvertExecuteUIPackage*>(UIPackage());
}

void TConvertSessionExecuteController::CreateView(TUIPackage*) {
    // The run page needs no page-specific view; a plain data-convert view is enough.
    SetView(std::make_unique<TDataConvertView>());
}

void TConvertSessionExecuteController::InitUI() {
    TOutputUIPackage& output = ExecutePackage()->Output;
    output.memOutput->setReadOnly(true);
    // Each monitor change is mirrored to the widgets at once; message lines go to the memo, and a
    // run's start clears it.
    FOutputer->Monitor().OnChange = [this] { MirrorMonitor(); };
    FOutputer->OnMessageLine = [memo = output.memOutput](const QString& line) {
        memo->appendPlainText(line);
    };
    FOutputer->OnStart = [memo = output.memOutput] { memo->clear(); };
    // The end of a run names its bad files as links; the program's own viewer shows them.
    QObject::connect(output.lblMessage, &QLabel::linkActivated, output.lblMessage,
                     [label = output.lblMessage](const QString& file) { TFileViewDlg::ShowFile(file, label->window()); });
    // Shows the monitor's state before any run.
    MirrorMonitor();
}

void TConvertSessionExecuteController::MirrorMonitor() {
    TOutputUIPackage& output = ExecutePackage()->Output;
    Mirror(FOutputer->Monitor(), output.pbConvert, output.lblNotify, output.lblMessage, output.lblPercent);
}

bool TConvertSessionExecuteController::Run() {
    if (!FSession)
        return false;
    // If either database does not answer, Run returns false before anything is reset or shown.
    if (!Answers(USessionDatabases::SourceDB()) || !Answers(USessionDatabases::TargetDB()))
        return false;
    // Without misc options there is no log file name.
    FOutputer->LogFileName = FSession->MiscOptions() ? FSession->MiscOptions()->LogFile : QString();
    FSummary = {};
    FStopAsked = false;
    FDisplayName = QGuiApplication::applicationDisplayName();
    // Plain text during the run, because ShowSummary switches the label to rich text for its
    // links; this reset keeps progress messages from being read as markup.
    ExecutePackage()->Output.lblMessage->setTextFormat(Qt::PlainText);
    BeforeRun();
    FOutputer->Start();
    FOutputer->Output(QStringLiteral("Converting..."));
    FRunning = true;
    FPump.Start();
    FTickTimer.start();
    // Reports are held from here until Release; its destructor restores the handler if Execute
    // throws.
    TReportHold report;
    // Runs on both the normal and the throwing path, so a run never leaves FRunning set, the tick
    // timer valid or the Stop title in place.
    const auto ended = [this] {
        FRunning = false;
        FTickTimer.invalidate();
        // The title Stop gave the program lasts only as long as the run.
        if (FStopAsked)
            QGuiApplication::setApplicationDisplayName(FDisplayName);
    };
    bool wentThrough = false;
    try {
        wentThrough = FExecutor->Execute();
    } catch (...) {
        ended();
        throw;
    }
    ended();
    // The held report is shown when any item failed or the executor says the run did not go
    // through; a run whose items only had refused rows stays quiet.
    report.Release(FExecutor->CountOutcome(kFailed) > 0 || !wentThrough);
    // Bar correction and summary happen only when Execute returned; an exception has already left
    // Run.
    AfterRun();
    ShowSummary();
    // True means the run took place, whatever its outcome.
    return true;
}

void TConvertSessionExecuteController::Stop() {
    // Stop outside a run does nothing.
    if (!FRunning)
        return;
    FExecutor->Stop();
    FStopAsked = true;
    // The changed display name marks a stop in progress; ended puts the saved name back when the
    // run ends.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("BrindlewickConvert Stop"));
}

void TConvertSessionExecuteController::AfterRun() {
    const QList<TConvertItemResult>& results = FExecutor->Results();
    if (results.isEmpty())
        return;
    TGUIProgressMonitor& monitor = FOutputer->Monitor();
    const TConvertStatus& status = FExecutor->Converter().Status();
    // A failed last item keeps the bar where the failure left it.
    if (results.last().Outcome == kFailed)
        return;
    if (FStopAsked) {
        // Where the stopped item really stood: the rows written and refused.
        const qint64 processed = qint64(status.ConvertedRows) + status.ErrorCount;
        // For example, 900 rows written and 100 refused with maximum 5000 gives position 1000; a
        // negative maximum caps the position at 0.
        monitor.BarPosition = int(qMin<qint64>(processed, qMax(monitor.BarMax, 0)));
        if (monitor.Total > 0)
            monitor.PercentText = TGUIProgressMonitor::PercentageText(processed, monitor.Total);
    } else if (monitor.BarMax > 0) {
        // Every row was read: the refused ones too have had their turn.
        monitor.BarPosition = monitor.BarMax;
        // A share of 1 out of 1 gives the text for the whole, matching the full bar.
        monitor.PercentText = TGUIProgressMonitor::PercentageText(1, 1);
    }
    MirrorMonitor();
}

void TConvertSessionExecuteController::ShowSummary() {
    const QList<TConvertItemResult>& results = FExecutor->Results();
    if (results.isEmpty())
        return;
    for (const TConvertItemResult& result : results) {
        // Totals are summed over every item's result, so a summary covers the whole run.
        FSummary.RowsWritten += result.Rows;
        FSummary.RowsRefused += result.Errors;
        // Items copied at once keep their bad files in their own copies of the session.
        if (!result.BadFile.isEmpty() && !FSummary.BadFiles.contains(result.BadFile))
            FSummary.BadFiles << result.BadFile;
    }
    // The outcome follows a fixed order: a stop comes before failures, failures before partly
    // copied items, and only a run with none of these is a Success.
    if (FStopAsked)
        FSummary.Outcome = QStringLiteral("Stopped");
    else if (FExecutor->CountOutcome(kFailed) > 0)
        FSummary.Outcome = kFailed;
    else if (FExecutor->CountOutcome(QStringLiteral("Partly")) > 0)
        FSummary.Outcome = QStringLiteral("Partly");
    else
        FSummary.Outcome = QStringLiteral("Success");
    TOutputUIPackage& output = ExecutePackage()->Output;
    QStringList lines{QStringLiteral("Rows written: ") + QString::number(FSummary.RowsWritten),
                      QStringLiteral("Rows refused: ") + QString::number(FSummary.RowsRefused)};
    // Rich text folds runs of blanks: the parts are kept apart by fixed spaces.
    const QString gap = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
    // For example, 10 written and 2 refused give "Rows written: 10", four fixed spaces, then "Rows
    // refused: 2".
    QString label = lines.join(gap);
    for (const QString& file : FSummary.BadFiles) {
        lines << QStringLiteral("Bad file: ") + QDir::toNativeSeparators(file);
        // The link target is the full path, escaped for HTML, and the link text is only the file
        // name; the memo and tooltip show the full path with native separators.
        label += gap + QStringLiteral("Bad file: <a href=\"") + file.toHtmlEscaped() + QStringLiteral("\">") +
                 QFileInfo(file).fileName().toHtmlEscaped() + QStringLiteral("</a>");
    }
    lines << QStringLiteral("Outcome: ") + FSummary.Outcome;
    label += gap + QStringLiteral("Outcome: ") + FSummary.Outcome;
    for (const QString& line : lines)
        output.memOutput->appendPlainText(line);
    output.lblMessage->setTextFormat(Qt::RichText);
    output.lblMessage->setText(label);
    // The tooltip gives the same lines as plain text, one per line.
    output.lblMessage->setToolTip(lines.join(QLatin1Char('\n')));
}

TNItemConvertSessionExecuteController::TNItemConvertSessionExecuteController(const QString& itemsWord)
    : FItemsWord(itemsWord) {}

TNItemConvertSessionExecuteController::~TNItemConvertSessionExecuteController() = default;

// Prefers the joined outputer, then the grid one, then the progress one; before InitUI all of them
// are null and so is the result.
TBatchOutputer* TNItemConvertSessionExecuteController::BatchOutputer() const {
    if (FBothOutputers)
        return FBothOutputers.get();
    if (FGridOutputer)
        return FGridOutputer.get();
    return FProgressOutputer.get();
}

void TNItemConvertSessionExecuteController::InitUI() {
    TConvertSessionExecuteController::InitUI();
    auto* package = static_cast<TNItemConvertExecuteUIPackage*>(ExecutePackage());
    // A page with a table grid gets a grid outputer; a page without one, or with its own batch
    // bar, gets an items progress outputer; a grid page with a batch bar gets both, joined.
    if (package->grdTables) {
        FGridOutputer = std::make_unique<TGridBatchOutputer>();
        FGridOutputer->OnRowChanged = [this](int row) { MirrorRow(row); };
    }
    if (!package->grdTables || package->HasBatchProgress) {
        FProgressOutputer = std::make_unique<TProgressBatchOutputer>(FItemsWord);
        FProgressOutputer->Monitor().OnChange = [this] { MirrorBatchMonitor(); };
        MirrorBatchMonitor();
    }
    if (FGridOutputer && FProgressOutputer)
        FBothOutputers = std::make_unique<TBothBatchOutputers>(*FGridOutputer, *FProgressOutputer);
    // At least one outputer exists here; the recorder is joined to it, so bad files are still
    // collected now that the executor's batch outputer is replaced.
    FWithRecorder = std::make_unique<TBothBatchOutputers>(*BatchOutputer(), Recorder());
    Executor().SetBatchOutputer(FWithRecorder.get());
}

void TNItemConvertSessionExecuteController::Tick() {
    if (!FProgressOutputer)
        return;
    // The overall clock runs while an item copies, not only when one ends.
    TGUIProgressMonitor& monitor = FProgressOutputer->Monitor();
    // Progress is reported again at the same position, so the monitor updates without the bar
    // moving.
    monitor.Progress(monitor.BarPosition);
}

void TNItemConvertSessionExecuteController::AfterRun() {
    TConvertSessionExecuteController::AfterRun();
    if (!FProgressOutputer || !StopAsked())
        return;
    // A stopped item is not done: the bar over the items stands at the items that ended.
    const QList<TConvertItemResult>& results = Executor().Results();
    // For example, results Success, Partly, Success with the last one stopped count 3 not failed,
    // less the stopped last one: 2; a failed last item is already left out by the count.
    int done = 0;
    for (const TConvertItemResult& result : results)
        done += result.Outcome != kFailed ? 1 : 0;
    if (!results.isEmpty() && results.last().Outcome != kFailed)
        --done;
    TGUIProgressMonitor& monitor = FProgressOutputer->Monitor();
    // Clamped between 0 and the bar's maximum, never below 0 even when the maximum is negative.
    monitor.BarPosition = qBound(0, done, qMax(monitor.BarMax, 0));
    if (monitor.Total > 0)
        monitor.PercentText = TGUIProgressMonitor::PercentageText(done, monitor.Total);
    // With the unit word W, two done out of five gives "2 W / 5 W    Stopped".
    monitor.StatusText = QString::number(done) + QLatin1Char(' ') + monitor.UnitWord + QStringLiteral(" / ") +
                         QString::number(monitor.Total) + QLatin1Char(' ') + monitor.UnitWord +
                         QStringLiteral("    Stopped");
    MirrorBatchMonitor();
}

void TNItemConvertSessionExecuteController::BeforeRun() {
    auto* package = static_cast<TNItemConvertExecuteUIPackage*>(ExecutePackage());
    // Without both a grid outputer and a grid there are no rows to prepare.
    if (!FGridOutputer || !package->grdTables)
        return;
    QTableWidget* grid = package->grdTables;
    // The rows are rebuilt from the grid before each run, one per grid row in the same order, so a
    // row index in MirrorRow names the same grid row.
    FGridOutputer->Rows.clear();
    for (int r = 0; r < grid->rowCount(); ++r) {
        TGridBatchRow row;
        row.Source = UGridCells::Text(grid, r, 1);
        row.Destination = UGridCells::Text(grid, r, kDestColumn);
        row.DestinationIsList = true;
        FGridOutputer->Rows << row;
    }
}

void TNItemConvertSessionExecuteController::MirrorRow(int row) {
    auto* package = static_cast<TNItemConvertExecuteUIPackage*>(ExecutePackage());
    QTableWidget* grid = package->grdTables;
    // Rows outside either the grid or the outputer's list are ignored.
    if (!grid || row < 0 || row >= grid->rowCount() || row >= FGridOutputer->Rows.size())
        return;
    // The grid's own edit events stand for the user's choices, which these are not.
    const QSignalBlocker blocker(grid);
    const TGridBatchRow& data = FGridOutputer->Rows[row];
    UGridCells::SetText(grid, row, kResultColumn, data.Result);
    grid->item(row, kResultColumn)->setForeground(UGridCells::OutcomeColor(data.Result));
    UGridCells::SetText(grid, row, kRowsColumn, data.Rows);
    // An empty destination leaves the grid's cell as it was.
    if (!data.Destination.isEmpty())
        UGridCells::SetText(grid, row, kDestColumn, data.Destination, true);
}

void TNItemConvertSessionExecuteController::MirrorBatchMonitor() {
    auto* package = static_cast<TNItemConvertExecuteUIPackage*>(ExecutePackage());
    // Pages without the batch widgets have nothing to show.
    if (!package->HasBatchProgress || !FProgressOutputer)
        return;
    Mirror(FProgressOutputer->Monitor(), package->Batch.pbBatch, package->Batch.lblBatchNotify,
           package->Batch.lblBatchMessage, package->Batch.lblBatchPercent);
}
