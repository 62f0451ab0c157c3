// The target page of one destination table: load type and key, SQL file, keys, schema, new table.

#include "wizard/WizardTestSupport.h"

#include "db/UTableInfo.h"
#include "platform/URttiUtil.h"
#include "table/UCreateTableDialogCommand.h"
#include "table/UTableCreator.h"
#include "wizard/UFileNameEdit.h"

#include "session/UConvertSession.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UTableDestOptions.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

namespace {
// The create-table dialog's command, answering as if the user pressed Create: the table the
// description names is created with its columns.
class TFakeCreateTableCommand : public TCreateTableDialogCommand {
    BW_CLASS(TFakeCreateTableCommand)
public:
    static inline QString CreatedName;
    void SetDictionary(TDBDictionary*) override {}
    void SetHelper(TTableCreateHelper*) override {}
    void SetCreator(TTableCreator* creator) override { FCreator = creator; }
    int ShowForTableInfo(TTableInfo& info) override {
        info.TableName = CreatedName;
        FCreator->BuildAndExecute(info);
        FCreator->SetTableInfo(nullptr);
        return 1;
    }
    int ShowForFields() override { return 0; }
    QString GetEnteredTableName() const override { return CreatedName; }

private:
    TTableCreator* FCreator = nullptr;
};

class TableDestControllerTest : public TWizardTest {
protected:
    void OnTargetPage() {
        Start(QStringLiteral("TableToTable"));
        Choose("cbbSourceTable", QStringLiteral("src"));
        Next();
        ASSERT_EQ(Current(), Wizard().TargetPage());
    }
    bool Visible(const char* name) { return Find<QWidget>(Current(), name)->isVisible(); }
    bool Enabled(const char* name) { return Find<QWidget>(Current(), name)->isEnabled(); }
};
} // namespace

BW_DATABASE_TEST_SUITE(TableDestControllerTest);

TEST_P(TableDestControllerTest, LoadTypeAndSaveToShowWhatTheyNeedAndNextChecksIt) {
    FillSource(QStringLiteral("src"), 3);
    ExecTarget(QStringLiteral("create table keyed (id integer, code varchar(10), amount decimal(10,2))"));
    ExecTarget(QStringLiteral("create unique index ux_keyed_code on keyed (code)"));
    OnTargetPage();
    EXPECT_EQ(Text("cbbDestTable"), QString());
    Next();
    Choose("cbbDestTable", QStringLiteral("keyed"));
    EXPECT_FALSE(Visible("lblUpdateKey") || Visible("cbbUpdateKey"));
    Choose("cbbLoadType", QStringLiteral("Upsert"));
    EXPECT_TRUE(Visible("lblUpdateKey") && Visible("cbbUpdateKey"));
    auto* keys = Find<QComboBox>(Current(), "cbbUpdateKey");
    EXPECT_EQ(keys->itemText(0), QStringLiteral("code"));
    EXPECT_EQ(keys->count(), 3);
    Choose("cbbLoadType", QStringLiteral("Append"));
    EXPECT_FALSE(Visible("lblUpdateKey") || Visible("cbbUpdateKey"));
    Choose("cbbLoadType", QStringLiteral("Update"));
    Next();
    EXPECT_FALSE(Enabled("edtSqlFile") || Enabled("cbbEncoding") || Enabled("lblSqlFile"));
    Choose("cbbLoadType", QStringLiteral("Append"));
    Click("rbSqlFile");
    EXPECT_TRUE(Enabled("edtSqlFile") && Enabled("cbbEncoding") && Enabled("lblSqlFile"));
    EXPECT_EQ(Text("cbbEncoding"), QStringLiteral("ANSI"));
    Next();
    EXPECT_EQ(Messages, QStringList({"select table name", "select update key", "enter SQL file name"}));

    // The statements go to the file; View shows it.
    const QString file = Folder().File(QStringLiteral("keyed.sql"));
    Find<TFileNameEdit>(Current(), "edtSqlFile")->SetText(file);
    Next();
    Next();
    ASSERT_EQ(Current(), Wizard().ConvertPage());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from keyed")), QStringList({"0"}));
    Click("btnView");
    EXPECT_EQ(Shown, QStringList({file}));
}

TEST_P(TableDestControllerTest, ASessionWithAnUnknownSaveToLoadsWithTheDatabaseTable) {
    FillSource(QStringLiteral("src"), 2);
    ExecTarget(QStringLiteral("create table dst (id integer, name varchar(40), amount decimal(10,2))"));
    const QString file =
        WriteSession(QStringLiteral("s.uld"),
                     {"ConvertType=TableToTable", "SourceType=Table", "DestType=Table", "SourceTable=src",
                      "DestTable=dst", "LoadType=1", "SaveTo=Printer", "CopyIndexesAndConstraints=1"});
    Open(file);
    Back();
    ASSERT_EQ(Current(), Wizard().TargetPage());
    EXPECT_TRUE(Find<QRadioButton>(Current(), "rbDatabaseTable")->isChecked());
    EXPECT_EQ(Text("cbbLoadType"), QStringLiteral("Replace"));
    EXPECT_EQ(Text("cbbDestTable"), QStringLiteral("dst"));
    // The session's choice to copy indexes and constraints shows, and unchecking it reaches the options.
    auto* copy = Find<QCheckBox>(Current(), "chkCopyIndexes");
    EXPECT_TRUE(copy->isChecked());
    copy->click();
    auto* dest = dynamic_cast<TTableDestOptions*>(Wizard().Session().DestSet()->Item());
    ASSERT_NE(dest, nullptr);
    EXPECT_FALSE(dest->Schema()->CopyIndexesAndConstraints);
}

TEST_P(TableDestControllerTest, NewTableListsAndSelectsTheCreatedTable) {
    FillSource(QStringLiteral("src"), 2);
    TRttiUtil::RegisterCreator(TCreateTableDialogCommand::QualifiedName(),
                               [] { return static_cast<TObject*>(new TFakeCreateTableCommand()); });
    TFakeCreateTableCommand::CreatedName = QStringLiteral("made");
    OnTargetPage();
    Click("btnNewTable");
    auto* tables = Find<QComboBox>(Current(), "cbbDestTable");
    EXPECT_NE(tables->findText(QStringLiteral("made")), -1);
    EXPECT_EQ(tables->currentText(), QStringLiteral("made"));
    EXPECT_EQ(Column(Find<QTableWidget>(Current(), "grdFields"), 2), QStringList({"id", "name", "amount"}));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TableDestControllerTest, ChangingTheSchemaKeepsATableOfTheSameName) {
    if (IsSqlite())
        GTEST_SKIP() << "SQLite has no schemas";
    FillSource(QStringLiteral("src"), 1);
    ExecTarget(QStringLiteral("create schema other"));
    ExecTarget(QStringLiteral("create table shared (id integer)"));
    ExecTarget(QStringLiteral("create table dbo_only (id integer)"));
    ExecTarget(QStringLiteral("create table other.shared (id integer)"));
    OnTargetPage();
    EXPECT_TRUE(Visible("cbbDestSchema"));
    Choose("cbbDestTable", QStringLiteral("shared"));
    Choose("cbbDestSchema", QStringLiteral("other"));
    EXPECT_EQ(Text("cbbDestTable"), QStringLiteral("shared"));
    Choose("cbbDestSchema", QStringLiteral("dbo"));
    Choose("cbbDestTable", QStringLiteral("dbo_only"));
    Choose("cbbDestSchema", QStringLiteral("other"));
    EXPECT_EQ(Text("cbbDestTable"), QString());
}
