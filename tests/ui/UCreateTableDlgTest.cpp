/*
 * Drives the Create Table dialog the way a person would, over each configured database backend. It
 * fills the grid through its Insert Column button, presses OK and answers the SQL execute form
 * that opens as a modal. The first test checks the created table through the catalogue, covering
 * odd names that need quoting, keys, defaults, Not Null marks and an identity column. The second
 * checks the messages shown for a faulty design.
 */
#include "UiTestSupport.h"

#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableInfo.h"
#include "db/UUniConnection.h"
#include "db/UUniSqlExecutor.h"
#include "table/UTableCreator.h"
#include "ui/UCreateTableDlg.h"
#include "ui/UTableCreateExecuteForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {
// The dialog gets a table creator made for the connected database's type, which runs its SQL
// through that database's executor, and the database's dictionary. It starts from an empty design.
struct CreateTableDlgTest : TDatabaseTest {
    void SetUp() override {
        TDatabaseTest::SetUp();
        // A skipped backend has no database, so setup stops before touching it.
        if (IsSkipped())
            return;
        Db = ConnectedDatabase(Conn());
        Creator = TTableCreator::ForDBType(Db->DBType());
        Creator->SetExecutor(Db->SqlExecutor());
        Dialog = std::make_unique<TCreateTableDlg>();
        Dialog->SetCreator(Creator.get());
        Dialog->SetDictionary(Db->Dictionary());
        Dialog->FillFromFields({}, QString());
    }
    // Destroys in reverse order of building: the dialog holds the creator and dictionary it was
    // given, and the creator holds the database's executor.
    void TearDown() override {
        Dialog.reset();
        Creator.reset();
        Db.reset();
        TDatabaseTest::TearDown();
    }
    // Adds a column row through Insert Column and fills its cells as the person would.
    void AddColumn(const QString& name, const QString& type, const QString& defaultValue, bool notNull, bool key,
                   bool autoInc = false) {
        // The current cell is moved to the last row before Insert Column, and the test then fills
        // whichever row becomes current after the click. Cells 0 to 5 hold the name, type,
        // default, Not Null, Key and Auto Increment.
        auto* grid = Dialog->findChild<QTableWidget*>(QStringLiteral("grdColumns"));
        grid->setCurrentCell(grid->rowCount() - 1, 0);
        QTest::mouseClick(Dialog->findChild<QPushButton*>(QStringLiteral("btnInsertColumn")), Qt::LeftButton);
        const int row = grid->currentRow();
        grid->item(row, 0)->setText(name);
        grid->item(row, 1)->setText(type);
        grid->item(row, 2)->setText(defaultValue);
        grid->item(row, 3)->setCheckState(notNull ? Qt::Checked : Qt::Unchecked);
        grid->item(row, 4)->setCheckState(key ? Qt::Checked : Qt::Unchecked);
        grid->item(row, 5)->setCheckState(autoInc ? Qt::Checked : Qt::Unchecked);
    }

    TUiRecorder Ui;
    std::unique_ptr<TDBObjectFactory> Db;
    std::unique_ptr<TTableCreator> Creator;
    std::unique_ptr<TCreateTableDlg> Dialog;
};
} // namespace

TEST_P(CreateTableDlgTest, CreatesTheDesignedTableWithItsKeysDefaultsAndNotNullMarks) {
    // Names the dialog accepts but the dialect must quote: "]", a double quote, a reserved word.
    const bool brackets = IsSqlite() || !ServerLacks(TServerGap::ClosingBracketInNames);
    const QString table = brackets ? QStringLiteral("order]lines") : QStringLiteral("order\"lines");
    const QString lineNo = brackets ? QStringLiteral("line]no") : QStringLiteral("line\"no");
    Dialog->findChild<QLineEdit*>(QStringLiteral("edtTableName"))->setText(table);
    // Both key columns are ticked Not Null, forming a two-column primary key.
    AddColumn(QStringLiteral("order\"id"), QStringLiteral("int"), QString(), true, true);
    AddColumn(lineNo, QStringLiteral("int"), QString(), true, true);
    AddColumn(QStringLiteral("qty"), QStringLiteral("int"), QStringLiteral("1"), true, false);
    // "select" is a reserved word, and the default "it's" contains a single quote that has to be
    // escaped in the SQL literal.
    AddColumn(QStringLiteral("select"), QStringLiteral("varchar(20)"), QStringLiteral("it's"), false, false);
    // The Auto Increment column is added only for non-Sqlite backends, which is why the column
    // counts below are 4 and 5.
    if (!IsSqlite())
        AddColumn(QStringLiteral("seq"), QStringLiteral("int"), QString(), true, false, true);
    QString shown;
    // The handler must be registered before OK is clicked, because OK opens the execute form
    // modally. The handler records the SQL it shows and presses BitBtn1 to run it.
    WhenModal([&](QWidget* modal) {
        auto* form = qobject_cast<TTableCreateExecuteForm*>(modal);
        ASSERT_NE(form, nullptr);
        shown = form->Sql();
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        // A statement the server refused leaves the form open: the test ends it.
        if (form->isVisible())
            QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("BitBtn2")), Qt::LeftButton);
    });
    QTest::mouseClick(Dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    // Result 1 marks success. On failure, the SQL, messages and errors are printed to explain why.
    EXPECT_EQ(Dialog->Result(), 1) << shown.toStdString() << Ui.Messages.join(QLatin1Char('\n')).toStdString()
                                   << Ui.Errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Ui.Messages, QStringList({QStringLiteral("Table ") + table + QStringLiteral(" created.")}));
    EXPECT_TRUE(shown.contains(QStringLiteral("qty")));

    // The table is looked up in whatever schema the dialog's schema box shows, under its raw,
    // unquoted name.
    const std::unique_ptr<TTableInfo> info = Db->Dictionary()->GetTableInfo(Dialog->findChild<QComboBox*>(
        QStringLiteral("cbbSchema"))->currentText(), table);
    EXPECT_EQ(info->FieldNames.size(), IsSqlite() ? 4 : 5) << info->Describe().toStdString();
    EXPECT_TRUE(info->IsPrimaryKey(QStringLiteral("order\"id")));
    EXPECT_TRUE(info->IsPrimaryKey(lineNo));
    // The Not Null mark of a column that is no key reaches the table.
    EXPECT_TRUE(info->IsNotNull(QStringLiteral("qty"))) << shown.toStdString();
    EXPECT_FALSE(info->IsNotNull(QStringLiteral("select")));
    // The default reaches the column only if the quote in "it's" was escaped.
    EXPECT_FALSE(info->DefaultValues.Value(QStringLiteral("select")).isEmpty());
    if (!IsSqlite()) {
        EXPECT_TRUE(info->IsIdentity(QStringLiteral("seq")));
    }
}

// OK is pressed three times, giving three refusals in turn: no table name, no columns, then two
// rows both named "a". Delete Index with no index selected gives a fourth message. The dialog
// never closes, so Result stays 0.
TEST_P(CreateTableDlgTest, AFaultyDesignIsRefusedWithItsMessage) {
    QTest::mouseClick(Dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    Dialog->findChild<QLineEdit*>(QStringLiteral("edtTableName"))->setText(QStringLiteral("t"));
    QTest::mouseClick(Dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    AddColumn(QStringLiteral("a"), QStringLiteral("int"), QString(), true, true);
    AddColumn(QStringLiteral("a"), QStringLiteral("int"), QString(), false, false);
    QTest::mouseClick(Dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    QTest::mouseClick(Dialog->findChild<QPushButton*>(QStringLiteral("btnDeleteIndex")), Qt::LeftButton);
    EXPECT_EQ(Ui.Messages, QStringList({QStringLiteral("Please input Table Name"), QStringLiteral("No Field, Please add"),
                                        QStringLiteral("Duplicate column name \"a\" at row 1 and row 2"),
                                        QStringLiteral("Please select the INDEX you want to delete.")}));
    EXPECT_EQ(Dialog->Result(), 0);
    // Unticking Not Null unticks the key.
    auto* grid = Dialog->findChild<QTableWidget*>(QStringLiteral("grdColumns"));
    // Row 0 was ticked as Key. Clearing its Not Null mark also clears Key, since a key column
    // cannot allow nulls.
    grid->item(0, 3)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(grid->item(0, 4)->checkState(), Qt::Unchecked);
}

BW_DATABASE_TEST_SUITE(CreateTableDlgTest);
