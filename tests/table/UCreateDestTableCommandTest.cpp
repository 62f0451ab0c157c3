#include "common/BwDatabaseFixture.h"

#include "core/UExceptions.h"
#include "db/UDBDictionary.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableInfo.h"
#include "db/UUniConnection.h"
#include "table/UCreateDestTableCommand.h"
#include "table/UTableCreator.h"
#include "table/UTableDesign.h"
#include "table/UTableInfoMapper.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Tables shaped like those of a real sample database: alias types, a composite key declared in another
// order than its columns, an index on a trailing key column, NOT NULL columns outside the key, an
// identity with its own seed and increment, a computed numeric column whose size some catalogues do
// not tell. Created in the test database and copied under the same names into another schema (SQL
// Server, which has to create that schema first) or another database file (SQLite).
class CreatedStructureTest : public TDatabaseTest {
protected:
    void SetUp() override {
        TDatabaseTest::SetUp();
        if (IsSqlite()) {
            Exec(QStringLiteral(
                "create table History (BusinessEntityID int not null, TerritoryID int not null, StartDate "
                "datetime "
                "not null, EndDate datetime, Rate decimal(10,2) not null, Title nvarchar(50) not null, "
                "Active bit "
                "not null, Note nvarchar(100), primary key (BusinessEntityID, StartDate, TerritoryID))"));
            Exec(QStringLiteral(
                "create table Detail (DetailID integer primary key autoincrement, Qty smallint not "
                "null, UnitPrice numeric not null, LineTotal numeric, Code char(3) not null)"));
        } else {
            Exec(QStringLiteral("create type dbo.Name from nvarchar(50) not null"));
            Exec(QStringLiteral("create type dbo.Flag from bit not null"));
            Exec(QStringLiteral(
                "create table dbo.History (BusinessEntityID int not null, TerritoryID int not null, "
                "StartDate "
                "datetime not null, EndDate datetime null, Rate decimal(10,2) not null, Title dbo.Name, "
                "Active "
                "dbo.Flag, Note nvarchar(100) null, constraint PK_History primary key (BusinessEntityID, "
                "StartDate, TerritoryID))"));
            Exec(QStringLiteral(
                "create table dbo.Detail (DetailID int identity(100000,5) not null primary key, Qty "
                "smallint not null, UnitPrice decimal(10,2) not null, LineTotal as (UnitPrice * "
                "Qty), Code char(3) not null)"));
        }
        Exec(Pick(QStringLiteral("create index IX_History_Territory on History (TerritoryID)"),
                  QStringLiteral("create index IX_History_Territory on dbo.History (TerritoryID)")));
        Db = std::make_unique<TDBObjectFactory>(IsSqlite() ? QStringLiteral("Sqlite")
                                                           : QStringLiteral("MsSql"));
        ApplySettings(*Db->Connection());
        Db->Connection()->Connect();
        Dest = std::make_unique<TDBObjectFactory>(IsSqlite() ? QStringLiteral("Sqlite")
                                                             : QStringLiteral("MsSql"));
        ApplySettings(*Dest->Connection());
        if (IsSqlite()) {
            Dest->Connection()->Database = Folder().File(QStringLiteral("dest.db"));
            Dest->Connection()->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"),
                                                         QStringLiteral("True"));
        }
        Dest->Connection()->Connect();
        Command.SetSourceDictionary(Db->Dictionary());
        Command.Create(Dest.get());
    }

    // Runs `sql` on the destination database.
    void DestExec(const QString& sql) { Dest->Connection()->ExecSQL(sql); }
    QStringList DestRows(const QString& sql) { return QueryRows(*Dest->Connection(), sql); }

    QString ProviderType() const { return Db->Connection()->ProviderName; }
    QString SourceSchema() const { return Pick(QString(), QStringLiteral("dbo")); }
    QString DestSchema() const { return Pick(QString(), QStringLiteral("copy")); }
    QString DestName(const QString& table) const { return table; }

    // Creates the copy of `table` on the road of the many-table sessions and reads it back.
    std::unique_ptr<TTableInfo> Copy(const QString& table) {
        Command.CreateTableFromSource(ProviderType(), SourceSchema(), table, ProviderType(), DestSchema(),
                                      DestName(table));
        Command.CreateIndexes();
        return Dest->Dictionary()->GetTableInfo(DestSchema(), DestName(table));
    }

    void TearDown() override {
        // The test database is dropped only when no connection uses it any more.
        Dest.reset();
        Db.reset();
        TDatabaseTest::TearDown();
    }

    std::unique_ptr<TDBObjectFactory> Db;
    std::unique_ptr<TDBObjectFactory> Dest;
    TCreateDestTableCommand Command;
};

// The catalogue's lists compared without letter case: some servers' catalogue views hold names in
// small letters only.
QStringList Values(const TNameValueList& list) {
    QStringList values;
    for (qsizetype i = 0; i < list.Count(); ++i)
        values << list.ValueFromIndex(i).toLower();
    return values;
}

QStringList Lower(const QStringList& lines) {
    QStringList lower;
    for (const QString& line : lines)
        lower << line.toLower();
    return lower;
}

QStringList IndexColumnLists(const TTableInfo& info) {
    QStringList lists;
    for (qsizetype i = 0; i < info.IndexFields.Count(); ++i)
        lists << info.IndexFields.ValueFromIndex(i).toLower() + QLatin1Char('=') +
                     info.IndexTypes.Value(info.IndexFields.Name(i));
    return lists;
}
} // namespace

// The structure of the tables the program creates for "To Be Created", the many-table road and the
// command line: NOT NULL exactly where the source has it, the key in its own order, the index on a
// trailing key column, the identity's seed and increment, a numeric type that parses, and the missing
// schema created first.
TEST_P(CreatedStructureTest, ToBeCreatedTablesKeepTheSourceStructure) {
    std::unique_ptr<TTableInfo> history = Copy(QStringLiteral("History"));
    EXPECT_EQ(history->NullFlags.Lines(),
              QStringList({"BusinessEntityID=-1", "TerritoryID=-1", "StartDate=-1", "EndDate=0", "Rate=-1",
                           "Title=-1", "Active=-1", "Note=0"}))
        << history->Describe().toStdString();
    EXPECT_EQ(Lower(history->PrimaryKeys.Lines()),
              QStringList({"businessentityid=-1", "startdate=-1", "territoryid=-1"}));
    EXPECT_EQ(IndexColumnLists(*history), QStringList({"territoryid=NON_UNIQUE"}));
    if (!IsSqlite()) {
        EXPECT_EQ(history->FieldTypes.Value(QStringLiteral("Title")), QStringLiteral("nvarchar(50)"));
        const QStringList notes = Command.TakeNotes();
        EXPECT_TRUE(notes.contains(QStringLiteral("The schema copy did not exist in the database ") +
                                   Dest->Connection()->Database +
                                   QStringLiteral(" and was created: create schema [copy]")))
            << notes.join(QLatin1Char('\n')).toStdString();
    }

    std::unique_ptr<TTableInfo> detail = Copy(QStringLiteral("Detail"));
    EXPECT_EQ(detail->NullFlags.Lines(),
              QStringList({"DetailID=-1", "Qty=-1", "UnitPrice=-1", "LineTotal=0", "Code=-1"}))
        << detail->Describe().toStdString();
    EXPECT_EQ(Lower(detail->PrimaryKeys.Lines()), QStringList({"detailid=-1"}));
    EXPECT_EQ(Lower(detail->IdentityFields.Lines()), QStringList({"detailid=-1"}));
    if (!IsSqlite()) {
        EXPECT_EQ(Lower(detail->IdentitySeeds.Lines()), QStringList({"detailid=100000,5"}));
        // The computed column becomes a plain numeric column of a size its values fit.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^numeric\\((\\d+),([1-9]\\d*)\\)$"))
                        .match(detail->FieldTypes.Value(QStringLiteral("LineTotal")))
                        .hasMatch())
            << detail->FieldTypes.Value(QStringLiteral("LineTotal")).toStdString();
    }
    const QString copied =
        Dest->Dictionary()->GetQualifiedName(DestSchema(), DestName(QStringLiteral("Detail")));
    DestExec(QStringLiteral("insert into ") + copied +
             QStringLiteral(" (Qty, UnitPrice, LineTotal, Code) values (3, 1234.5, 3703.5, 'abc')"));
    EXPECT_EQ(DestRows(QStringLiteral("select DetailID from ") + copied +
                       QStringLiteral(" where LineTotal = 3703.5")),
              QStringList({Pick(QStringLiteral("1"), QStringLiteral("100000"))}))
        << "the identity starts at the source's seed";
    EXPECT_ANY_THROW(DestExec(QStringLiteral("insert into ") + copied +
                              QStringLiteral(" (Qty, UnitPrice, Code) values (1, 1, null)")))
        << "Code is NOT NULL in the source";

    // A CREATE TABLE the database refuses fails with its own statement and message.
    try {
        Command.CreateTableFromSource(ProviderType(), SourceSchema(), QStringLiteral("History"),
                                      ProviderType(), DestSchema(), DestName(QStringLiteral("History")));
        FAIL() << "the table exists";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("create table "))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\r\n"))) << e.Message().toStdString();
    }
}

// The create-table dialog shows the mapped source table and runs its script: it agrees with the road
// above (the same statement after the design's round trip) and its script of a table with an index
// runs statement by statement on every database.
TEST_P(CreatedStructureTest, TheDialogsScriptCreatesTheSameTable) {
    TTableInfoMapper mapper;
    mapper.SetSourceDictionary(Db->Dictionary());
    mapper.SetDestDatabase(Dest.get());
    std::unique_ptr<TTableInfo> info =
        mapper.Map(ProviderType(), SourceSchema(), QStringLiteral("History"), ProviderType(), SourceSchema(),
                   QStringLiteral("FromDialog"));
    TTableCreator& creator = *Command.Creator();
    creator.BuildSql(*info);
    const QString direct = creator.GetSql();
    TTableDesign design;
    design.FillFromTableInfo(*info, creator);
    TTableInfo designed;
    design.ToTableInfo(designed);
    creator.BuildSql(designed);
    EXPECT_EQ(creator.GetSql(), direct);
    EXPECT_TRUE(direct.contains(Pick(QStringLiteral(" PRIMARY KEY(\"BusinessEntityID\",\"StartDate\",\"TerritoryID\")"),
                                     QStringLiteral(" PRIMARY KEY([BusinessEntityID],[StartDate],[TerritoryID])"))))
        << direct.toStdString();

    EXPECT_TRUE(creator.ExecuteSql(creator.GetSql()));
    creator.SetTableInfo(nullptr);
    std::unique_ptr<TTableInfo> read =
        Dest->Dictionary()->GetTableInfo(SourceSchema(), QStringLiteral("FromDialog"));
    EXPECT_EQ(IndexColumnLists(*read), QStringList({"territoryid=NON_UNIQUE"}))
        << read->Describe().toStdString();
    EXPECT_EQ(read->NullFlags.Value(QStringLiteral("Rate")), QStringLiteral("-1"));
}

// "Copy indexes and constraints": the indexes with their order, descending and included columns and
// their kind, the unique constraint, the CHECK, the defaults as expressions, and the foreign key,
// which comes once the rows are in.
TEST_P(CreatedStructureTest, CopiesIndexesAndConstraintsWhenAsked) {
    if (IsSqlite()) {
        Exec(QStringLiteral(
            "create table Parent (K1 int not null, K2 int not null, Amount decimal(10,2) not null default "
            "0.00, "
            "Score int constraint CK_Parent_Score check (Score >= 0), Code nvarchar(10) constraint "
            "UQ_Parent_Code "
            "unique, Made datetime not null default CURRENT_TIMESTAMP, primary key (K2, K1))"));
        Exec(QStringLiteral("create index CX_Parent_Amount on Parent (Amount desc, Score)"));
        Exec(QStringLiteral("create index IX_Parent_Score on Parent (Score)"));
        Exec(QStringLiteral(
            "create table Child (ID int not null primary key, K1 int not null, K2 int not null, "
            "constraint FK_Child_Parent foreign key (K2, K1) references Parent (K2, K1) on delete "
            "cascade)"));
    } else {
        Exec(QStringLiteral(
            "create table dbo.Parent (K1 int not null, K2 int not null, Amount decimal(10,2) not null "
            "constraint "
            "DF_Parent_Amount default ((0.00)), Score int null constraint CK_Parent_Score check (Score >= "
            "0), Code "
            "nvarchar(10) null, Made datetime not null constraint DF_Parent_Made default (getdate()), "
            "constraint "
            "PK_Parent primary key nonclustered (K2, K1), constraint UQ_Parent_Code unique (Code))"));
        Exec(QStringLiteral("create clustered index CX_Parent_Amount on dbo.Parent (Amount desc, Score)"));
        Exec(QStringLiteral("create index IX_Parent_Score on dbo.Parent (Score) include (Code)"));
        Exec(QStringLiteral(
            "create table dbo.Child (ID int not null primary key, K1 int not null, K2 int not null, "
            "constraint FK_Child_Parent foreign key (K2, K1) references dbo.Parent (K2, K1) on "
            "delete cascade)"));
    }
    Command.CopyIndexesAndConstraints = true;
    Copy(QStringLiteral("Child"));
    Copy(QStringLiteral("Parent"));
    EXPECT_EQ(Command.PendingForeignKeys().size(), IsSqlite() ? 0 : 1)
        << "SQLite takes them in the CREATE TABLE";
    const QString parent = Dest->Dictionary()->GetQualifiedName(DestSchema(), QStringLiteral("Parent"));
    const QString child = Dest->Dictionary()->GetQualifiedName(DestSchema(), QStringLiteral("Child"));
    DestExec(QStringLiteral("insert into ") + parent +
             QStringLiteral(" (K1, K2, Score, Code) values (1, 2, 5, 'a')"));
    DestExec(QStringLiteral("insert into ") + child + QStringLiteral(" (ID, K1, K2) values (10, 1, 2)"));
    if (IsSqlite()) {
        EXPECT_EQ(Command.CreateForeignKeys(), QStringList());
    } else {
        // A key the rows break is reported with its statement and the database's message; the rows stay.
        DestExec(QStringLiteral("insert into ") + child + QStringLiteral(" (ID, K1, K2) values (11, 7, 7)"));
        const QStringList notes = Command.CreateForeignKeys();
        ASSERT_EQ(notes.size(), 1);
        const QStringList lines = notes.first().split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 3) << notes.first().toStdString();
        EXPECT_EQ(lines.at(0), QStringLiteral("A foreign key could not be created; the rows are kept:"));
        EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("alter table [copy].[Child] add constraint ")))
            << lines.at(1).toStdString();
        EXPECT_EQ(DestRows(QStringLiteral("select count(*) from ") + child), QStringList({"2"}));
        DestExec(QStringLiteral("delete from ") + child + QStringLiteral(" where ID = 11"));
        DestExec(lines.at(1));
    }

    std::unique_ptr<TTableInfo> read =
        Dest->Dictionary()->GetTableInfo(DestSchema(), QStringLiteral("Parent"));
    Dest->Dictionary()->ReadConstraints(DestSchema(), QStringLiteral("Parent"), *read);
    EXPECT_EQ(Lower(read->PrimaryKeys.Lines()), QStringList({"k2=-1", "k1=-1"}));
    QStringList indexes = IndexColumnLists(*read);
    indexes.sort();
    EXPECT_EQ(indexes, QStringList({"amount,score=NON_UNIQUE", "code=UNIQUE", "score=NON_UNIQUE"}))
        << read->Describe().toStdString();
    EXPECT_EQ(Values(read->IndexDescColumns), QStringList({"amount"})) << read->Describe().toStdString();
    ASSERT_EQ(read->CheckConstraints.Count(), 1) << read->Describe().toStdString();
    EXPECT_EQ(read->CheckConstraints.Name(0).toLower(), QStringLiteral("ck_parent_score"));
    EXPECT_TRUE(
        read->CheckConstraints.ValueFromIndex(0).contains(QStringLiteral("score"), Qt::CaseInsensitive));
    if (!IsSqlite()) {
        EXPECT_EQ(Values(read->IndexIncludes), QStringList({"code"})) << read->Describe().toStdString();
        EXPECT_EQ(read->UniqueConstraints.Count(), 1) << read->Describe().toStdString();
        EXPECT_TRUE(read->PrimaryKeyNonClustered);
        if (!ServerLacks(TServerGap::ClusteredIndexes)) {
            EXPECT_EQ(read->ClusteredIndexes.Count(), 1) << read->Describe().toStdString();
        }
    }
    // The defaults work as the source's: the number and the current time.
    EXPECT_EQ(DestRows(QStringLiteral("select count(*) from ") + parent +
                       QStringLiteral(" where Amount = 0 and Made is not null")),
              QStringList({"1"}));
    EXPECT_ANY_THROW(DestExec(QStringLiteral("insert into ") + parent +
                              QStringLiteral(" (K1, K2, Score) values (3, 4, -1)")))
        << "the CHECK holds";

    std::unique_ptr<TTableInfo> readChild =
        Dest->Dictionary()->GetTableInfo(DestSchema(), QStringLiteral("Child"));
    Dest->Dictionary()->ReadConstraints(DestSchema(), QStringLiteral("Child"), *readChild);
    ASSERT_EQ(readChild->ForeignKeys.size(), 1) << readChild->Describe().toStdString();
    const TForeignKeyInfo& key = readChild->ForeignKeys.first();
    EXPECT_EQ(Lower(key.Columns), QStringList({"k2", "k1"}));
    EXPECT_EQ(key.RefTable.toLower(), QStringLiteral("parent"));
    EXPECT_EQ(Lower(key.RefColumns), QStringList({"k2", "k1"}));
    EXPECT_EQ(key.OnDelete.toUpper(), QStringLiteral("CASCADE"));
    if (!IsSqlite()) {
        EXPECT_EQ(key.RefSchema, DestSchema());
    }

    // Across database types only what the destination can express; the notes say what was left out.
    if (!IsSqlite()) {
        std::unique_ptr<TDBObjectFactory> lite = std::make_unique<TDBObjectFactory>(QStringLiteral("Sqlite"));
        lite->Connection()->Database = Folder().File(QStringLiteral("other.db"));
        lite->Connection()->SpecificOptions.SetValue(QStringLiteral("ForceCreateDatabase"),
                                                     QStringLiteral("True"));
        lite->Connection()->Connect();
        TCreateDestTableCommand other;
        other.SetSourceDictionary(Db->Dictionary());
        other.Create(lite.get());
        other.CopyIndexesAndConstraints = true;
        other.CreateTableFromSource(ProviderType(), SourceSchema(), QStringLiteral("Parent"),
                                    QStringLiteral("SQLite"), QString(), QStringLiteral("Parent"));
        other.CreateIndexes();
        const QString notes = other.TakeNotes().join(QLatin1Char('\n'));
        EXPECT_TRUE(notes.contains(QStringLiteral("The CHECK constraint "), Qt::CaseInsensitive))
            << notes.toStdString();
        EXPECT_TRUE(notes.contains(QStringLiteral("without its included columns (Code)"), Qt::CaseInsensitive))
            << notes.toStdString();
        EXPECT_TRUE(other.CreateTableFromSource(ProviderType(), SourceSchema(), QStringLiteral("Child"),
                                                QStringLiteral("SQLite"), QString(),
                                                QStringLiteral("Child")) == QStringLiteral("Child"));
        EXPECT_TRUE(other.TakeNotes().join(QLatin1Char('\n')).contains(QStringLiteral("The foreign key ")));
    }
}

BW_DATABASE_TEST_SUITE(CreatedStructureTest);
