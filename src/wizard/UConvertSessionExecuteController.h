#pragma once

#include "wizard/UDataConvertController.h"
#include "wizard/UUIPackage.h"

#include <QElapsedTimer>
#include <QStringList>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class TBatchOutputer;
class TConvertSession;
class TConvertSessionExecutor;
class TGUIProgressMonitor;
class TGridBatchOutputer;
class TProgressBatchOutputer;
class TProgressConvertOutputer;

// The progress of the current item and the output lines of a run page.
class TOutputUIPackage : public TPartUIPackage {
    BW_CLASS(TOutputUIPackage)
public:
    QProgressBar* pbConvert = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* lblNotify = nullptr;
    QLabel* lblPercent = nullptr;
    QPlainTextEdit* memOutput = nullptr;
    void Bind(QWidget* window) override;
};

// The progress over the items of a run of several tables.
class TProgressBatchOutputUIPackage : public TPartUIPackage {
    BW_CLASS(TProgressBatchOutputUIPackage)
public:
    QProgressBar* pbBatch = nullptr;
    QLabel* lblBatchMessage = nullptr;
    QLabel* lblBatchNotify = nullptr;
    QLabel* lblBatchPercent = nullptr;
    void Bind(QWidget* window) override;
};

// The table grid of the map page, where a run of a map of tables shows each table's outcome.
class TGridBatchOutputUIPackage : public TPartUIPackage {
    BW_CLASS(TGridBatchOutputUIPackage)
public:
    QTableWidget* grdTables = nullptr;
    void Bind(QWidget* window) override;
};

// The run page of one item: the output parts and the View button.
class TConvertExecuteUIPackage : public TPartUIPackage {
    BW_CLASS(TConvertExecuteUIPackage)
public:
    TOutputUIPackage Output;
    QPushButton* btnView = nullptr;
    void Bind(QWidget* window) override;
};

// The run page of several items: besides the output parts, the progress over the items when the
// page has it, and the map page's table grid when the wizard has one (`grdTables`, learnt from the
// item map's package, not bound here).
class TNItemConvertExecuteUIPackage : public TConvertExecuteUIPackage {
    BW_CLASS(TNItemConvertExecuteUIPackage)
public:
    TProgressBatchOutputUIPackage Batch;
    QTableWidget* grdTables = nullptr;
    bool HasBatchProgress = false;
    void Bind(QWidget* window) override;
};

// Lets the window process its pending events during a copy on the window's thread: after the first
// row, then whenever at least `Interval` milliseconds have passed since the last time. Processing
// after every row would make a large copy spend most of its time painting; a few tens of
// milliseconds keep Stop within a blink and cost the copy almost nothing.
class TEventPump {
public:
    static constexpr int Interval = 30;
    void Start() { FStarted = false; }
    void Pump();

private:
    QElapsedTimer FTimer;
    bool FStarted = false;
};

// Runs the session on the run page: the progress outputer mirrors its monitor into the page's bar
// and labels and its lines into the output memo (and the session's log file); the session executor
// writes to it. The copy runs on the window's thread; Stop reaches it between two rows.
//
// When the run ends the page says what happened: the memo's last lines and the message label give
// the rows written, the rows refused with the bad files that hold them (the label's link opens
// one), and the outcome; the bars stand where the run really ended (a finished item at its end
// however many rows were refused, a stopped one where it stopped). Rows refused within the error
// allowance are no error of the program: they open no error report.
class TConvertSessionExecuteController : public TDataConvertController {
    BW_CLASS(TConvertSessionExecuteController)
public:
    TConvertSessionExecuteController();
    ~TConvertSessionExecuteController() override;

    // The session to run (not owned).
    void SetSession(TConvertSession* session);
    TConvertSession* Session() const { return FSession; }
    TProgressConvertOutputer& Outputer() const { return *FOutputer; }
    TConvertSessionExecutor& Executor() const { return *FExecutor; }
    bool Running() const { return FRunning; }

    void CreateView(TUIPackage* package) override;
    void InitUI() override;

    // Both databases must answer (`EnsureConnected`, source first); then the outputer's log file
    // := the session's log file, `Start`, the line "Converting...", and the executor runs the
    // session. False when a database did not answer and nothing ran.
    virtual bool Run();
    // Asks the running session to stop after its current row; the application's title becomes
    // "BrindlewickConvert Stop" until the run ends.
    void Stop();

    // What the last run came to, as the page's end lines say it.
    struct TRunSummary {
        qint64 RowsWritten = 0;
        qint64 RowsRefused = 0;
        // The bad files of the items that refused rows.
        QStringList BadFiles;
        // "Success", "Partly", "Failed" or "Stopped".
        QString Outcome;
    };
    const TRunSummary& Summary() const { return FSummary; }

protected:
    // Prepares the executor for a run (the per-item outputer of runs of several items).
    virtual void BeforeRun() {}
    // After the run: the bars at their true end.
    virtual void AfterRun();
    // Between two rows of a run (every few hundred milliseconds): the clocks of the page.
    virtual void Tick() {}
    TConvertExecuteUIPackage* ExecutePackage() const;
    // The per-item outputer that records each item's bad file; runs of several items pass it theirs
    // too.
    TBatchOutputer& Recorder() const { return *FRecorder; }
    bool StopAsked() const { return FStopAsked; }

private:
    void MirrorMonitor();
    void ShowSummary();

    std::unique_ptr<TProgressConvertOutputer> FOutputer;
    std::unique_ptr<TConvertSessionExecutor> FExecutor;
    TEventPump FPump;
    QElapsedTimer FTickTimer;
    std::unique_ptr<TBatchOutputer> FRecorder;
    TRunSummary FSummary;
    TConvertSession* FSession = nullptr; // not owned
    bool FRunning = false;
    bool FStopAsked = false;
    // The application's display name before Stop changed it.
    QString FDisplayName;
};

// The run of several items: a per-item outputer on the map page's table grid when the wizard has
// one, and a progress bar over the items counted in "tables" when the run page has it (both at once
// for a map of tables, so that the run page shows how far the run is while the map page receives
// each table's outcome).
class TNItemConvertSessionExecuteController : public TConvertSessionExecuteController {
    BW_CLASS(TNItemConvertSessionExecuteController)
public:
    explicit TNItemConvertSessionExecuteController(const QString& itemsWord);
    ~TNItemConvertSessionExecuteController() override;

    TBatchOutputer* BatchOutputer() const;
    void InitUI() override;

protected:
    void BeforeRun() override;
    void AfterRun() override;
    void Tick() override;

private:
    void MirrorRow(int row);
    void MirrorBatchMonitor();

    QString FItemsWord;
    std::unique_ptr<TGridBatchOutputer> FGridOutputer;
    std::unique_ptr<TProgressBatchOutputer> FProgressOutputer;
    std::unique_ptr<TBatchOutputer> FBothOutputers;
    std::unique_ptr<TBatchOutputer> FWithRecorder;
};
