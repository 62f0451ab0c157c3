#include "wizard/UConvertSessionExecuteController.h"

#include "app/UDBObjectFactory.h"
#include "db/UDBLogon.h"
#include "engine/UBatchOutputer.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UGUIProgressMonitor.h"
#include "engine/UGridBatchOutputer.h"
#include "engine/UGridDataConverter.h"
#include "engine/UProgressBatchOutputer.h"
#include "engine/UProgressConvertOutputer.h"
#include "session/UConvertMiscOptions.h"
#include "session/USessionDatabases.h"
#include "wizard/UGridDelegates.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {
// The columns of the map page's table grid that a run fills.
constexpr int kDestColumn = 2;
constexpr int kResultColumn = 4;
constexpr int kRowsColumn = 5;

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
            label->setToolTip(*text);
        }
}

// Passes every report to two per-item outputers.
class TBothBatchOutputers : public TBatchOutputer {
    BW_CLASS(TBothBatchOutputers)
public:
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

bool Answers(TDBObjectFactory* db) {
    return db && db->Logon()->EnsureConnected();
}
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
    HasBatchProgress = Optional<QProgressBar>(window, QStringLiteral("pbBatch")) != nullptr;
    if (HasBatchProgress)
        Batch.Bind(window);
}

void TEventPump::Pump() {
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
    FExecutor->Converter().ProcessMessages = [this] { FPump.Pump(); };
}

TConvertSessionExecuteController::~TConvertSessionExecuteController() {
    FOutputer->Unbind();
}

void TConvertSessionExecuteController::SetSession(TConvertSession* session) {
    FSession = session;
    FExecutor->SetSession(session);
}

TConvertExecuteUIPackage* TConvertSessionExecuteController::ExecutePackage() const {
    return static_cast<TConvertExecuteUIPackage*>(UIPackage());
}

void TConvertSessionExecuteController::CreateView(TUIPackage*) {
    SetView(std::make_unique<TDataConvertView>());
}

void TConvertSessionExecuteController::InitUI() {
    TOutputUIPackage& output = ExecutePackage()->Output;
    output.memOutput->setReadOnly(true);
    FOutputer->Monitor().OnChange = [this] { MirrorMonitor(); };
    FOutputer->OnMessageLine = [memo = output.memOutput](const QString& line) {
        memo->appendPlainText(line);
    };
    FOutputer->OnStart = [memo = output.memOutput] { memo->clear(); };
    MirrorMonitor();
}

void TConvertSessionExecuteController::MirrorMonitor() {
    TOutputUIPackage& output = ExecutePackage()->Output;
    Mirror(FOutputer->Monitor(), output.pbConvert, output.lblNotify, output.lblMessage, output.lblPercent);
}

bool TConvertSessionExecuteController::Run() {
    if (!FSession)
        return false;
    if (!Answers(USessionDatabases::SourceDB()) || !Answers(USessionDatabases::TargetDB()))
        return false;
    FOutputer->LogFileName = FSession->MiscOptions() ? FSession->MiscOptions()->LogFile : QString();
    BeforeRun();
    FOutputer->Start();
    FOutputer->Output(QStringLiteral("Converting..."));
    FRunning = true;
    FPump.Start();
    try {
        FExecutor->Execute();
    } catch (...) {
        FRunning = false;
        throw;
    }
    FRunning = false;
    return true;
}

void TConvertSessionExecuteController::Stop() {
    if (!FRunning)
        return;
    FExecutor->Stop();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("BrindlewickConvert Stop"));
}

TNItemConvertSessionExecuteController::TNItemConvertSessionExecuteController(const QString& itemsWord)
    : FItemsWord(itemsWord) {}

TNItemConvertSessionExecuteController::~TNItemConvertSessionExecuteController() = default;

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
    Executor().SetBatchOutputer(BatchOutputer());
}

void TNItemConvertSessionExecuteController::BeforeRun() {
    auto* package = static_cast<TNItemConvertExecuteUIPackage*>(ExecutePackage());
    if (!FGridOutputer || !package->grdTables)
        return;
    QTableWidget* grid = package->grdTables;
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
    if (!grid || row < 0 || row >= grid->rowCount() || row >= FGridOutputer->Rows.size())
        return;
    // The grid's own edit events stand for the user's choices, which these are not.
    const QSignalBlocker blocker(grid);
    const TGridBatchRow& data = FGridOutputer->Rows[row];
    UGridCells::SetText(grid, row, kResultColumn, data.Result);
    grid->item(row, kResultColumn)->setForeground(UGridCells::OutcomeColor(data.Result));
    UGridCells::SetText(grid, row, kRowsColumn, data.Rows);
    if (!data.Destination.isEmpty())
        UGridCells::SetText(grid, row, kDestColumn, data.Destination, true);
}

void TNItemConvertSessionExecuteController::MirrorBatchMonitor() {
    auto* package = static_cast<TNItemConvertExecuteUIPackage*>(ExecutePackage());
    if (!package->HasBatchProgress || !FProgressOutputer)
        return;
    Mirror(FProgressOutputer->Monitor(), package->Batch.pbBatch, package->Batch.lblBatchNotify,
           package->Batch.lblBatchMessage, package->Batch.lblBatchPercent);
}
