/*
 * Drives the batch-file dialog on top of TBatchFileCreateDlg, which holds the options. The Get/Set
 * overrides expose the three file edits to the base class. OptionsChanged shows each logon held by
 * the options with its password removed, and Browse fills the edits from file dialogs. Both
 * buttons run CreateFromEdits and then either open the written file in the viewer or pass its
 * absolute path to the task list launcher. An exception keeps the dialog open with an error shown;
 * any other outcome closes it.
 */
#include "ui/ULogonBatchFileCreateDlg.h"

#include "automation/ULogonBatchOptions.h"
#include "core/UExceptions.h"
#include "platform/UUserPrompt.h"
#include "ui/UTaskListLauncher.h"
#include "ui/UUiDialogs.h"
#include "ui_ULogonBatchFileCreateDlg.h"
#include "wizard/UFileViewDlg.h"
#include "wizard/UHelp.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace {
// One viewer per process, built on first use; SetViewer replaces it, and CreateAndView calls
// whichever is current.
TLogonBatchFileCreateDlg::TViewer& Viewer() {
    static TLogonBatchFileCreateDlg::TViewer viewer = [](const QString& file) {
#ifdef Q_OS_WIN
        // Notepad is started detached, so the dialog does not wait for it.
        QProcess::startDetached(QStringLiteral("notepad.exe"), {QDir::toNativeSeparators(file)});
#else
        // A desktop without a handler for shell scripts would start nothing, without a word: the
        // program's own text viewer shows it.
        TFileViewDlg::ShowFile(file, QApplication::activeWindow());
#endif
    };
    return viewer;
}

const QString kSessionFilter = QStringLiteral("Session files (*.uld *.ulq *.ula *.uls)|*.uld;*.ulq;*.ula;*.uls");
const QString kLogFilter = QStringLiteral("Log files (*.log)|*.log");

// The header's text of a logon: the parameters that the session file's section keeps (the batch file
// itself names only the session and log files), without the password in any form.
QString HeaderLogonText(const QString& logonText, const QString& section) {
    QString parameters = logonText;
    // Removes each password="..." together with any word characters before it and the blanks ahead
    // of it; the match is case-sensitive. For ' user="u" password="p"' and section SourceDB, the
    // result is 'In the session file's [SourceDB]: user="u"'.
    parameters.remove(QRegularExpression(QStringLiteral("\\s*\\w*password=\"[^\"]*\"")));
    return QStringLiteral("In the session file's [") + section + QStringLiteral("]:") + parameters;
}
} // namespace

TLogonBatchFileCreateDlg::TLogonBatchFileCreateDlg(TComponent* owner)
    : QDialog(nullptr), TBatchFileCreateDlg(std::make_unique<TLogonBatchOptions>(), owner),
      ui(new Ui::TLogonBatchFileCreateDlg) {
    ui->setupUi(this);
    THelp::SetTopic(this, THelp::BatchFile);
    connect(ui->btnOK, &QPushButton::clicked, this, &TLogonBatchFileCreateDlg::CreateAndView);
    connect(ui->btnScheduleTask, &QPushButton::clicked, this, &TLogonBatchFileCreateDlg::CreateAndSchedule);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnSessionFile, &QToolButton::clicked, this, [this] { Browse(0); });
    connect(ui->btnLogFile, &QToolButton::clicked, this, [this] { Browse(1); });
    connect(ui->btnBatchFile, &QToolButton::clicked, this, [this] { Browse(2); });
}

TLogonBatchFileCreateDlg::~TLogonBatchFileCreateDlg() = default;

QString TLogonBatchFileCreateDlg::BatchFileFilter() {
#ifdef Q_OS_WIN
    return QStringLiteral("Batch files (*.bat)|*.bat");
#else
    return QStringLiteral("Batch files (*.sh)|*.sh");
#endif
}

void TLogonBatchFileCreateDlg::SetViewer(TViewer viewer) { Viewer() = std::move(viewer); }

TLogonBatchOptions& TLogonBatchFileCreateDlg::LogonOptions() const {
    // The constructor makes the options as TLogonBatchOptions, which is what lets this downcast
    // hold.
    return static_cast<TLogonBatchOptions&>(Options());
}

QString TLogonBatchFileCreateDlg::GetSessionFileText() const { return ui->edtSessionFile->text(); }
void TLogonBatchFileCreateDlg::SetSessionFileText(const QString& text) { ui->edtSessionFile->setText(text); }
QString TLogonBatchFileCreateDlg::GetLogFileText() const { return ui->edtLogFile->text(); }
void TLogonBatchFileCreateDlg::SetLogFileText(const QString& text) { ui->edtLogFile->setText(text); }
QString TLogonBatchFileCreateDlg::GetBatchFileText() const { return ui->edtBatchFile->text(); }
void TLogonBatchFileCreateDlg::SetBatchFileText(const QString& text) { ui->edtBatchFile->setText(text); }
void TLogonBatchFileCreateDlg::SetSessionFileLabel(const QString& text) { ui->lblSessionFile->setText(text); }

void TLogonBatchFileCreateDlg::OptionsChanged() {
    const TLogonBatchOptions& options = LogonOptions();
    // A side without its logon option keeps its labels as they were.
    if (options.SourceLogonOption) {
        ui->lblSourceDBType->setText(options.GetSourceDBTypeText());
        ui->lblSourceDBOptionString->setText(HeaderLogonText(options.GetSourceLogonText(), QStringLiteral("SourceDB")));
    }
    if (options.TargetLogonOption) {
        ui->lblDestDBType->setText(options.GetTargetDBTypeText());
        ui->lblDestDBOptionString->setText(HeaderLogonText(options.GetTargetLogonText(), QStringLiteral("TargetDB")));
    }
}

void TLogonBatchFileCreateDlg::Browse(int which) {
    // which indexes this array: 0 is the session file, 1 the log file, 2 the batch file.
    QLineEdit* edits[] = {ui->edtSessionFile, ui->edtLogFile, ui->edtBatchFile};
    QString file;
    if (which == 0)
        file = TUiDialogs::OpenFileName(this, kSessionFilter, QString());
    else if (which == 1)
        file = TUiDialogs::SaveFileName(this, kLogFilter, QStringLiteral("log"));
    else
        file = TUiDialogs::SaveFileName(this, BatchFileFilter(),
                                        TBatchOptions::Extension(TBatchOptions::NativeKind()).mid(1));
    // A cancelled file dialog gives an empty name and leaves the edits alone.
    if (file.isEmpty())
        return;
    edits[which]->setText(QDir::toNativeSeparators(file));
    // A chosen session file offers its log and batch file when those are still empty.
    if (which == 0) {
        if (ui->edtLogFile->text().isEmpty())
            ui->edtLogFile->setText(TBatchOptions::LogFileFor(edits[0]->text()));
        if (ui->edtBatchFile->text().isEmpty())
            ui->edtBatchFile->setText(TBatchOptions::BatchFileFor(edits[0]->text()));
    }
}

void TLogonBatchFileCreateDlg::CreateAndView() {
    try {
        if (CreateFromEdits())
            Viewer()(Options().BatchFile);
    } catch (const Exception& e) {
        // Nothing was written: the dialog stays, for another file name.
        TUserPrompt::ShowError(e.Message());
        return;
    }
    accept();
}

void TLogonBatchFileCreateDlg::CreateAndSchedule() {
    try {
        // Its result is not checked: only an exception keeps the dialog open.
        CreateFromEdits(false);
    } catch (const Exception& e) {
        // A task for a batch file that was not written would run nothing: the dialog stays instead.
        TUserPrompt::ShowError(e.Message());
        return;
    }
    const QString batchFile = Options().BatchFile.trimmed();
    // A relative batch file name is made absolute against the current directory; an empty one is
    // passed on as empty.
    TTaskListLauncher::Run(batchFile.isEmpty() ? QString() : QFileInfo(batchFile).absoluteFilePath(), this);
    accept();
}
