#include "common/BwTestEnvironment.h"

#include "automation/UBatchFileCreateDlg.h"
#include "automation/UBatchOptions.h"
#include "automation/ULogonBatchFileCreator.h"
#include "automation/ULogonBatchOptions.h"
#include "core/UExceptions.h"
#include "db/UMsSqlDBLogonOption.h"
#include "db/USqliteDBLogonOption.h"
#include "platform/UIniFile.h"
#include "platform/URttiUtil.h"
#include "platform/UUserPrompt.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// A fully filled SQL Server logon; the backslash in the server and the double quote in the
// password exercise quoting and masking.
std::unique_ptr<TMsSqlDBLogonOption> MsSqlLogon() {
    auto option = std::make_unique<TMsSqlDBLogonOption>();
    option->Server = QStringLiteral("db1\\sales");
    option->Port = QStringLiteral("1433");
    option->Database = QStringLiteral("Orders");
    option->Authentication = QStringLiteral("SQL Server Authentication");
    option->Username = QStringLiteral("sa");
    option->Password = QStringLiteral("pa\"ss");
    return option;
}

// Collects the messages shown while it lives.
struct TShownMessages {
    // Texts is declared before Scope, so it is constructed before the callbacks that append to it
    // are installed and destroyed after they are removed.
    QStringList Texts;
    // The first callback appends the text as given and the second prefixes it with "error: "; the
    // third returns false for every call.
    TUserPromptScope Scope{{[this](const QString& text) { Texts << text; },
                            [this](const QString& text) { Texts << QStringLiteral("error: ") + text; },
                            [](const QString&) { return false; },
                            nullptr, nullptr}};
};
} // namespace

// The cases run in the order of the checks: session, log and batch names first, then the names
// compared with each other. A log of only a blank counts as missing, and "./a.uld" counts as the
// same file as "a.uld".
TEST(BatchOptionsTest, ChecksTellWhatIsMissing) {
    struct TCase {
        const char* Session;
        const char* Log;
        const char* Batch;
        const char* Error;
    };
    const TCase cases[] = {
        {"", "a.log", "a.sh", "Please enter sessoin file name."},
        {"a.uld", " ", "a.sh", "Please enter log file name."},
        {"a.uld", "a.log", "", "Please enter batch file name."},
        {"a.uld", "a.log", "a.uld", "The batch file must not be the session file."},
        {"a.uld", "./a.uld", "a.sh", "The log file must not be the session file."},
        {"a.uld", "a.sh", "a.sh", "The log file must not be the batch file."},
        {"a.uld", "a.log", "a.sh", ""},
    };
    for (const TCase& c : cases) {
        TBatchOptions options;
        options.SessionFile = QString::fromUtf8(c.Session);
        options.LogFile = QString::fromUtf8(c.Log);
        options.BatchFile = QString::fromUtf8(c.Batch);
        // An expected text of length zero marks the valid case, where Check returns true.
        EXPECT_EQ(options.Check(), *c.Error == 0) << c.Error;
        // A passing Check leaves ErrorText empty.
        EXPECT_EQ(options.ErrorText, QString::fromUtf8(c.Error));
    }
}

// Logons are checked before file names, and the source before the target. With the source
// complete, "Please choose Database." comes from the SQLite target, whose Database is still empty.
TEST(BatchOptionsTest, LogonChecksComeFirst) {
    auto source = MsSqlLogon();
    TSqliteDBLogonOption target;
    TLogonBatchOptions options;
    options.SourceLogonOption = source.get();
    options.TargetLogonOption = &target;

    source->Server.clear();
    EXPECT_FALSE(options.Check());
    EXPECT_EQ(options.ErrorText, QStringLiteral("Please choose Server."));
    source->Server = QStringLiteral("db1");
    source->Authentication.clear();
    EXPECT_FALSE(options.Check());
    EXPECT_EQ(options.ErrorText, QStringLiteral("Please choose Authentication."));
    source->Authentication = QStringLiteral("Windows Authentication");
    EXPECT_FALSE(options.Check());
    EXPECT_EQ(options.ErrorText, QStringLiteral("Please choose Database."));
    target.Database = QStringLiteral("/data/t.db");
    EXPECT_FALSE(options.Check());
    EXPECT_EQ(options.ErrorText, QStringLiteral("Please enter sessoin file name."));
    // A missing logon is not checked.
    options.SourceLogonOption = nullptr;
    options.SessionFile = QStringLiteral("a.uld");
    options.LogFile = QStringLiteral("a.log");
    options.BatchFile = QStringLiteral("a.bat");
    EXPECT_TRUE(options.Check());
    EXPECT_EQ(options.ErrorText, QString());
}

// Only the extension of the file name itself is replaced, in any case: "daily.UlD" becomes
// "daily.log". A name without an extension gets ".log" appended, and in "daily.orders.ula" only
// the last part after a dot is replaced.
TEST(BatchOptionsTest, LogAndBatchFileNamesFollowTheSessionFile) {
    struct TCase {
        const char* Session;
        const char* Log;
    };
    const TCase cases[] = {
        {"/home/u/daily.uld", "/home/u/daily.log"},
        {"/home/u/daily.UlD", "/home/u/daily.log"},
        // Only the file name's extension changes, not the same text earlier in the path.
        {"/home/u/x.uld/daily.uld", "/home/u/x.uld/daily.log"},
        {"/home/u/v1.2/daily", "/home/u/v1.2/daily.log"},
        {"C:\\Sessions\\daily.uls", "C:\\Sessions\\daily.log"},
        {"daily.orders.ula", "daily.orders.log"},
    };
    const QString batch = TBatchOptions::Extension(TBatchOptions::NativeKind());
    for (const TCase& c : cases) {
        const QString session = QString::fromUtf8(c.Session);
        const QString log = QString::fromUtf8(c.Log);
        EXPECT_EQ(TBatchOptions::LogFileFor(session), log) << c.Session;
        // The batch name is the log name without its 4 characters ".log" plus the native
        // extension, so "/home/u/daily.log" gives "/home/u/daily.sh" off Windows.
        EXPECT_EQ(TBatchOptions::BatchFileFor(session), log.left(log.size() - 4) + batch) << c.Session;
    }
#ifdef Q_OS_WIN
    EXPECT_EQ(batch, QStringLiteral(".bat"));
#else
    EXPECT_EQ(batch, QStringLiteral(".sh"));
#endif
}

TEST(BatchOptionsTest, BatchFileTextsOfBothKinds) {
    // In the Windows batch text every path is set in double quotes, each "%" is doubled so the
    // command processor keeps it, and the line ends with CRLF.
    EXPECT_EQ(
        TBatchOptions::BatchFileText(
            TBatchFileKind::WindowsBatch, QStringLiteral("C:\\Program Files\\Brindlewick\\brindlewick.exe"),
            QStringLiteral("session"), QStringLiteral("C:\\Sessions\\daily 100%.uld"),
            QStringLiteral("C:\\Sessions\\daily 100%.log")),
        QStringLiteral("\"C:\\Program Files\\Brindlewick\\brindlewick.exe\"  session=\"C:\\Sessions\\daily "
                       "100%%.uld\" logfile=\"C:\\Sessions\\daily 100%%.log\"\r\n"));
    // A double quote inside a path cannot be quoted in a Windows batch, so BatchFileText throws
    // EInOutError instead of writing the line.
    EXPECT_THROW(TBatchOptions::BatchFileText(
                     TBatchFileKind::WindowsBatch, QStringLiteral("C:\\bw.exe"), QStringLiteral("session"),
                     QStringLiteral("C:\\a\" & del x & \".uld"), QStringLiteral("C:\\a.log")),
                 EInOutError);
    // The shell script starts with a shebang line and sets every value in single quotes, with an
    // inner quote written as '\''. "$HOME" and the backticks stay literal, and the command key is
    // used as given.
    EXPECT_EQ(TBatchOptions::BatchFileText(
                  TBatchFileKind::ShellScript, QStringLiteral("/opt/bw/brindlewick"), QStringLiteral("task"),
                  QStringLiteral("/home/u/it's $HOME `x`.uld"), QStringLiteral("/home/u/daily.log")),
              QStringLiteral("#!/bin/sh\n'/opt/bw/brindlewick'  task='/home/u/it'\\''s $HOME `x`.uld' "
                             "logfile='/home/u/daily.log'\n"));
}

// Each value becomes six asterisks, whatever its length, even when it is empty. A known password
// lets the mask step over the quote inside "se\"cret"; without one, the value ends at the next
// double quote. Only the first "_password" key is masked, an unterminated value is masked to the
// end with no quote added, and a text without a password key is unchanged.
TEST(BatchOptionsTest, MasksThePasswordOfALogonText) {
    struct TCase {
        QString Text;
        QString Password;
        QString Masked;
    };
    const std::vector<TCase> cases = {
        {" mssql_username=\"sa\" mssql_password=\"secret\" mssql_server=\"db1\"", "secret",
         " mssql_username=\"sa\" mssql_password=\"******\" mssql_server=\"db1\""},
        {" mssql_username=\"sa\" mssql_password=\"\" mssql_server=\"db1\"", "",
         " mssql_username=\"sa\" mssql_password=\"******\" mssql_server=\"db1\""},
        // Without the password at hand the value ends at the next double quote.
        {" mssql_password=\"secret\" x=\"1\"", "", " mssql_password=\"******\" x=\"1\""},
        {" mssql_password=\"se\"cret\" mssql_server=\"db1\"", "se\"cret",
         " mssql_password=\"******\" mssql_server=\"db1\""},
        {" a_password=\"one\" b_password=\"two\"", "", " a_password=\"******\" b_password=\"two\""},
        {" mssql_password=\"open", "", " mssql_password=\"******"},
        {" sqlite_database=\"/data/t.db\"", "", " sqlite_database=\"/data/t.db\""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TLogonBatchOptions::MaskPassword(c.Text, c.Password), c.Masked) << c.Text.toStdString();

    auto source = MsSqlLogon();
    TLogonBatchOptions options;
    // Without logon options the type and logon texts are empty.
    EXPECT_EQ(options.GetSourceDBTypeText(), QString());
    EXPECT_EQ(options.GetSourceLogonText(), QString());
    options.SourceLogonOption = source.get();
    EXPECT_EQ(options.GetSourceDBTypeText(), QStringLiteral("SQL Server (Source DB)"));
    // The logon text lists username, password, server, port, database and authentication in that
    // order, with the password already masked.
    EXPECT_EQ(options.GetSourceLogonText(),
              QStringLiteral(
                  " mssql_username=\"sa\" mssql_password=\"******\" mssql_server=\"db1\\sales\" "
                  "mssql_port=\"1433\" mssql_database=\"Orders\" mssql_auth=\"SQL Server Authentication\""));
    TSqliteDBLogonOption target;
    target.Database = QStringLiteral("/data/t.db");
    options.TargetLogonOption = &target;
    EXPECT_EQ(options.GetTargetDBTypeText(), QStringLiteral("SQLite (Target DB)"));
    EXPECT_EQ(options.GetTargetLogonText(), QStringLiteral(" sqlite_database=\"/data/t.db\""));
}

namespace {
// Each test gets its own temporary folder, and File builds a path inside it.
struct BatchFileTest : ::testing::Test {
    TTempFolder Folder;
    QString File(const char* name) const { return Folder.File(QString::fromUtf8(name)); }
};
} // namespace

// The logons go into the session file beside its other sections; the batch file names the program,
// the session and the log.
TEST_F(BatchFileTest, CreateStoresTheLogonsAndWritesTheBatchFile) {
    const QString session = File("daily orders.uld");
    // The session name contains a blank. The earlier [SourceDB] section holds an SSHPassword value
    // that Create must not carry over, while [Load] and [Notes] must survive.
    WriteFileBytes(session, "[Load]\r\nSourceType=Table\r\nDestType=Table\r\n\r\n[SourceDB]\r\nDBType=SQL "
                            "Server\r\nSSHPassword=0011AABB\r\n\r\n[Notes]\r\nKeep=1\r\n");
    auto source = MsSqlLogon();
    TSqliteDBLogonOption target;
    target.Database = File("target.db");
    TLogonBatchOptions options;
    options.SourceLogonOption = source.get();
    options.TargetLogonOption = &target;
    options.SessionFile = session;
    options.LogFile = TBatchOptions::LogFileFor(session);
    options.BatchFile = TBatchOptions::BatchFileFor(session);
    options.ExecutableFile = QStringLiteral("/opt/bw/brindlewick");
    // A batch file that already exists is overwritten.
    WriteFileBytes(options.BatchFile, "old text that is replaced\n");
    ASSERT_TRUE(options.Check()) << options.ErrorText.toStdString();
    options.Create();

    const TIniFile ini(session);
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Load")),
              QStringList({"SourceType=Table", "DestType=Table"}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Notes")), QStringList({"Keep=1"}));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("SourceDB"), QStringLiteral("SSHPassword")))
        << "values of an earlier logon are gone";
    // The raw bytes never hold the plain password, yet reading the SourceDB section back returns
    // it unchanged.
    EXPECT_FALSE(ReadFileBytes(session).contains("pa\"ss")) << "the password is stored enciphered";
    TMsSqlDBLogonOption readSource;
    readSource.LoadFromIni(session, QStringLiteral("SourceDB"));
    EXPECT_EQ(readSource.Server, source->Server);
    EXPECT_EQ(readSource.Database, source->Database);
    EXPECT_EQ(readSource.Username, source->Username);
    EXPECT_EQ(readSource.Password, source->Password);
    TSqliteDBLogonOption readTarget;
    readTarget.LoadFromIni(session, QStringLiteral("TargetDB"));
    EXPECT_EQ(readTarget.Database, target.Database);
    EXPECT_EQ(ini.ReadString(QStringLiteral("TargetDB"), QStringLiteral("DBType")), QStringLiteral("SQLite"));

#ifndef Q_OS_WIN
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(options.BatchFile)),
              QStringLiteral("#!/bin/sh\n'/opt/bw/brindlewick'  session='") + session +
                  QStringLiteral("' logfile='") + options.LogFile + QStringLiteral("'\n"));
    // Owner, group and others; the "user" flags only repeat the owner's for this process.
    EXPECT_EQ(QFile::permissions(options.BatchFile) & QFileDevice::Permissions(0x7077),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                  QFile::ReadOther | QFile::ExeOther);
#endif
}

TEST_F(BatchFileTest, WriteErrorsReachTheCaller) {
    TBatchOptions options;
    options.SessionFile = File("a.uld");
    options.LogFile = File("a.log");
    // The folder is never created, so writing the batch file fails.
    options.BatchFile = File("missing folder/a.sh");
    try {
        options.Create();
        FAIL() << "the folder does not exist";
    } catch (const EInOutError& e) {
        // The message names the batch file in quotes, followed by the reason the write failed.
        EXPECT_TRUE(
            e.Message().startsWith(QStringLiteral("Cannot write batch file \"") + options.BatchFile + "\": "))
            << e.Message().toStdString();
    }
}

#ifndef Q_OS_WIN
// The written script hands the program exactly two arguments, whatever the paths hold, and passes
// the program's exit code on.
TEST_F(BatchFileTest, TheScriptRunsTheProgramWithTheSessionAndTheLog) {
    const QString program = File("fake program");
    // The fake program writes each argument on its own line into args.txt beside itself, then
    // exits with 3.
    WriteFileBytes(
        program,
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n"
        "exit 3\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TBatchOptions options;
    // The session name holds a single quote, "$HOME", a backtick command and double quotes, and
    // the log name holds "%"; none of them may be expanded by the shell.
    options.SessionFile = File("it's $HOME `echo x` \"q\".uld");
    options.LogFile = File("run 100%.log");
    options.BatchFile = File("run.sh");
    options.ExecutableFile = program;
    options.Create();

    QProcess process;
    // The script is started directly, so only its shebang and the permissions Create gave it make
    // it runnable.
    process.start(options.BatchFile, {});
    ASSERT_TRUE(process.waitForFinished(30000));
    // Exit code 3 from the fake program shows that the script passes the program's exit code on.
    EXPECT_EQ(process.exitCode(), 3);
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(File("args.txt"))),
              QStringLiteral("session=") + options.SessionFile + QStringLiteral("\nlogfile=") +
                  options.LogFile + QStringLiteral("\n"));
}
#endif

namespace {
// Stands in for the window layer's dialog: edits are plain texts, showing records the edits.
class TStandInBatchDialog : public TBatchFileCreateDlg {
public:
    // What every dialog showed, kept beyond the dialogs' lives.
    static inline QStringList AllShown;
    // The dialog owns a fresh TLogonBatchOptions. The overrides keep the edit texts in plain
    // fields, and ShowModal records "session|log|batch" and returns 1 at once. AllShown is static
    // because creators build and destroy their dialogs themselves.
    explicit TStandInBatchDialog(TComponent* owner)
        : TBatchFileCreateDlg(std::make_unique<TLogonBatchOptions>(), owner) {}
    QString GetSessionFileText() const override { return Session; }
    void SetSessionFileText(const QString& text) override { Session = text; }
    QString GetLogFileText() const override { return Log; }
    void SetLogFileText(const QString& text) override { Log = text; }
    QString GetBatchFileText() const override { return Batch; }
    void SetBatchFileText(const QString& text) override { Batch = text; }
    void SetSessionFileLabel(const QString& text) override { Label = text; }
    // Counts the calls, so a test can check how often the options were pushed into the dialog.
    void OptionsChanged() override { ++Changes; }
    int ShowModal() override {
        AllShown << Session + QLatin1Char('|') + Log + QLatin1Char('|') + Batch;
        return 1;
    }
    QString Session, Log, Batch, Label = QStringLiteral("Session File");
    int Changes = 0;
};
} // namespace

TEST_F(BatchFileTest, CreatorsOpenTheDialogEmptyOrForASessionFile) {
    auto source = MsSqlLogon();
    TSqliteDBLogonOption target;
    TLogonBatchFileCreator creator(source.get(), &target);
    if (!TRttiUtil::IsRegistered(TLogonBatchFileCreator::DialogQualifiedName())) {
        try {
            creator.NewDialog();
            FAIL() << "no dialog is registered";
        } catch (const Exception& e) {
            EXPECT_EQ(
                e.Message(),
                QStringLiteral("Can not find class type: ULogonBatchFileCreateDlg.TLogonBatchFileCreateDlg"));
        }
    }
    TRttiUtil::RegisterComponentCreator(TLogonBatchFileCreator::DialogQualifiedName(),
                                        [](TComponent* owner) { return new TStandInBatchDialog(owner); });

    // AllShown is static, so it is cleared before this test records into it.
    TStandInBatchDialog::AllShown.clear();
    // CreateBatchFile shows the dialog with empty edits ("||"), while CreateBatchFileFor fills the
    // log and batch names that follow the session file.
    creator.CreateBatchFile();
    creator.CreateBatchFileFor(QStringLiteral("/home/u/daily.uld"));
    EXPECT_EQ(TStandInBatchDialog::AllShown,
              QStringList({"||", "/home/u/daily.uld|/home/u/daily.log|/home/u/daily" +
                                     TBatchOptions::Extension(TBatchOptions::NativeKind())}));

    // NewDialog hands the creator's logons to the options, sets the command key "session" and the
    // matching label, and calls OptionsChanged exactly once.
    std::unique_ptr<TBatchFileCreateDlg> dialog = creator.NewDialog();
    auto& standIn = dynamic_cast<TStandInBatchDialog&>(*dialog);
    auto& options = dynamic_cast<TLogonBatchOptions&>(dialog->Options());
    EXPECT_EQ(options.SourceLogonOption, source.get());
    EXPECT_EQ(options.TargetLogonOption, &target);
    EXPECT_EQ(options.CommandKey, QStringLiteral("session"));
    EXPECT_EQ(standIn.Label, QStringLiteral("Session File"));
    EXPECT_EQ(standIn.Changes, 1);

    // The key is lowered ("TASK" becomes "task"), and the label "Task File" follows it.
    creator.CommandKey = QStringLiteral("TASK");
    std::unique_ptr<TBatchFileCreateDlg> taskDialog = creator.NewDialog();
    EXPECT_EQ(taskDialog->Options().CommandKey, QStringLiteral("task"));
    EXPECT_EQ(dynamic_cast<TStandInBatchDialog&>(*taskDialog).Label, QStringLiteral("Task File"));
}

// The OK steps: a failing check shows its message and creates nothing; otherwise the file is created
// and announced.
TEST_F(BatchFileTest, DialogCreatesFromItsEditsOrShowsWhatIsMissing) {
    TShownMessages shown;
    // No source logon is set, so only the SQLite target's missing Database stops the first
    // attempt.
    TStandInBatchDialog dialog(nullptr);
    TSqliteDBLogonOption target;
    dynamic_cast<TLogonBatchOptions&>(dialog.Options()).TargetLogonOption = &target;
    dialog.Options().ExecutableFile = QStringLiteral("/opt/bw/brindlewick");
    // Filling for the session file also fills the log and batch edits from its name.
    dialog.FillForSessionFile(File("s.uld"));
    // A failed check shows its message and returns false, and no batch file is written.
    EXPECT_FALSE(dialog.CreateFromEdits());
    EXPECT_EQ(shown.Texts, QStringList({"Please choose Database."}));
    EXPECT_FALSE(QFile::exists(dialog.Batch));

    target.Database = File("t.db");
    // With the target complete, an empty log edit is now the first problem.
    dialog.SetLogFileText(QString());
    EXPECT_FALSE(dialog.CreateFromEdits());
    EXPECT_EQ(shown.Texts.last(), QStringLiteral("Please enter log file name."));

    // Filling again restores the log edit that was cleared above.
    dialog.FillForSessionFile(File("s.uld"));
    EXPECT_TRUE(dialog.CreateFromEdits());
    // Success is announced as "File <batch> Created.", with the batch path taken from the edit.
    EXPECT_EQ(shown.Texts.last(), QStringLiteral("File ") + dialog.Batch + QStringLiteral(" Created."));
    EXPECT_TRUE(QFile::exists(dialog.Batch));
    // The target logon was written into the session file, not only kept in the options.
    EXPECT_EQ(TIniFile(File("s.uld")).ReadString(QStringLiteral("TargetDB"), QStringLiteral("Database")),
              File("t.db"));
}
