// Many-to-many sessions run from session files: the pairs of the item map, the column maps of existing
// destination tables, and destination tables that the run creates with the source table's keys and
// indexes.

#include "common/BwSessionFixture.h"

#include "db/UDBDictionary.h"
#include "db/UTableInfo.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "platform/UIniFile.h"
#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapSourceColumnOptions.h"
#include "session/UNTo1ItemMapOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/USourceOptions.h"
#include "session/USourceSetOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"

#include <algorithm>

namespace {
class NToNSessionTest : public TSessionTest {
protected:
    // The columns of the target table's primary key and the column lists of its other indexes.
    QStringList TargetKey(const QString& table) {
        const std::unique_ptr<TTableInfo> info =
            TargetDB().Dictionary()->GetTableInfo(TargetDB().Dictionary()->GetDefaultSchema(), table);
        QStringList key;
        for (const QString& name : info->FieldNames)
            if (info->IsPrimaryKey(name))
                key << name;
        return key;
    }
    QStringList TargetIndexColumns(const QString& table) {
        const std::unique_ptr<TTableInfo> info =
            TargetDB().Dictionary()->GetTableInfo(TargetDB().Dictionary()->GetDefaultSchema(), table);
        QStringList columns;
        for (const QString& index : info->IndexFields.Names())
            columns << info->IndexFields.Value(index);
        columns.sort();
        return columns;
    }

    // Orders with a key of two columns and an index on code; customers with three columns.
    void FillSourceTables() {
        ExecSource(QStringLiteral("create table orders (id integer not null, line integer not null, code varchar(10), "
                                  "qty integer, primary key (id, line))"));
        ExecSource(QStringLiteral("create index ix_orders_code on orders (code)"));
        ExecSource(QStringLiteral("insert into orders values (1, 1, 'a', 5)"));
        ExecSource(QStringLiteral("insert into orders values (1, 2, 'b', 6)"));
        ExecSource(QStringLiteral("insert into orders values (2, 1, 'a', 7)"));
        ExecSource(QStringLiteral("create table customers (id integer, name varchar(40), city varchar(40))"));
        ExecSource(QStringLiteral("insert into customers values (1, 'Ann', 'Oslo')"));
        ExecSource(QStringLiteral("insert into customers values (2, 'Bob', 'Rome')"));
        ExecSource(QStringLiteral("create table skipped (id integer)"));
    }
};
} // namespace

BW_DATABASE_TEST_SUITE(NToNSessionTest);

TEST_P(NToNSessionTest, CreatesMissingTablesWithKeysAndIndexesAndMapsColumnsOfExistingOnes) {
    FillSourceTables();
    ExecTarget(QStringLiteral("create table clients (cid integer, cname varchar(40), note varchar(10))"));
    const QString file = WriteSession(
        QStringLiteral("all.ula"),
        {QStringLiteral("ConvertType=TableSetToTableSet"), QStringLiteral("SourceType=TableSet"),
         QStringLiteral("DestType=TableSet"), QStringLiteral("SelectedItems=orders,customers,skipped"),
         QStringLiteral("LoadType=Append"),
         // "to be created" in small letters; the excluded pair is not copied.
         QStringLiteral("TableMaps=-1;orders;to be created|-1;customers;clients|0;skipped;skipped"),
         // customers: id and name go to cid and cname, city is not copied.
         QStringLiteral("FieldsMaps=customers=-1;id;cid;;0|-1;name;cname;;0|0;city;;;0")});
    std::unique_ptr<TConvertSession> session = Load(file);
    EXPECT_EQ(session->ItemCount(), 2);
    const TSessionRun run = Run(*session);
    EXPECT_TRUE(run.WentThrough);
    ASSERT_EQ(run.Results.size(), 2);
    EXPECT_EQ(run.Results[0].Outcome, QStringLiteral("Success"));
    EXPECT_EQ(run.Results[0].Destination, QStringLiteral("orders"));
    EXPECT_EQ(run.Results[1].Outcome, QStringLiteral("Success"));
    EXPECT_EQ(TargetRows(QStringLiteral("select id, line, code, qty from orders order by id, line")),
              (QStringList{"1|1|a|5", "1|2|b|6", "2|1|a|7"}));
    EXPECT_EQ(TargetRows(QStringLiteral("select cid, cname, note from clients order by cid")),
              (QStringList{"1|Ann|<null>", "2|Bob|<null>"}));
    EXPECT_TRUE(TargetRows(Pick(QStringLiteral("select name from sqlite_master where name = 'skipped'"),
                                QStringLiteral("select name from sys.tables where name = 'skipped'")))
                    .isEmpty());
    // The created table has the source table's key and its index on code.
    EXPECT_EQ(TargetKey(QStringLiteral("orders")), (QStringList{"id", "line"}));
    const QStringList indexes = TargetIndexColumns(QStringLiteral("orders"));
    EXPECT_TRUE(indexes.contains(QStringLiteral("code"))) << indexes.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(TargetIndexColumns(QStringLiteral("clients")).isEmpty());
    EXPECT_EQ(run.Lines.mid(run.Lines.indexOf(QStringLiteral("Total Convert Records: 5"))),
              (QStringList{"Total Convert Records: 5", "End Convert", "Total 2 tables", "Converted 2 tables",
                           "Succeeded 2 tables", "Failed (partly) 0 tables"}));

    // The created pair now names its table, and its column map is stored under the source table; a
    // save writes both.
    const QString saved = Folder().File(QStringLiteral("saved.ula"));
    session->SaveToFile(saved);
    const TIniFile ini(saved);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Load"), QStringLiteral("TableMaps")),
              QStringLiteral("-1;orders;orders|-1;customers;clients"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Load"), QStringLiteral("FieldsMaps")),
              QStringLiteral("customers=-1;id;cid;;0|-1;name;cname;;0|0;city;;;0,"
                             "orders=-1;id;id;;0|-1;line;line;;0|-1;code;code;;0|-1;qty;qty;;0"));

    // Run again: the table exists now, so it is neither created nor given its indexes a second time;
    // the rows are appended through the stored column map.
    const QStringList indexesBefore = TargetIndexColumns(QStringLiteral("orders"));
    ExecTarget(QStringLiteral("delete from orders"));
    const TSessionRun again = RunFile(saved);
    EXPECT_EQ(again.Results.value(0).Outcome, QStringLiteral("Success"));
    EXPECT_EQ(again.Results.value(1).Outcome, QStringLiteral("Success"));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from orders")), QStringList{"3"});
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from clients")), QStringList{"4"});
    EXPECT_EQ(TargetIndexColumns(QStringLiteral("orders")), indexesBefore);
}

// "Copy indexes and constraints": the created tables get the source's CHECK, defaults, descending
// index and foreign key, the key only once every table holds its rows; without the key in the session
// file the tables are made as before.
TEST_P(NToNSessionTest, CopiesIndexesAndConstraintsWhenTheSessionAsks) {
    ExecSource(
        QStringLiteral("create table parent (id integer not null primary key, amount decimal(10,2) not null "
                       "default 0, score integer constraint ck_parent_score check (score >= 0))"));
    ExecSource(QStringLiteral("create index ix_parent_amount on parent (amount desc)"));
    ExecSource(
        QStringLiteral("create table child (id integer not null primary key, parent_id integer not null, "
                       "constraint fk_child_parent foreign key (parent_id) references parent (id))"));
    ExecSource(QStringLiteral("insert into parent values (1, 5, 1)"));
    ExecSource(QStringLiteral("insert into parent values (2, 6, 2)"));
    ExecSource(QStringLiteral("insert into child values (10, 1)"));
    ExecSource(QStringLiteral("insert into child values (11, 2)"));
    const QStringList keys = {QStringLiteral("ConvertType=TableSetToTableSet"),
                              QStringLiteral("SourceType=TableSet"),
                              QStringLiteral("DestType=TableSet"),
                              QStringLiteral("SelectedItems=child,parent"),
                              QStringLiteral("LoadType=Append"),
                              QStringLiteral("TableMaps=-1;child;To Be Created|-1;parent;To Be Created")};
    std::unique_ptr<TConvertSession> session = Load(WriteSession(
        QStringLiteral("copy.ula"), keys + QStringList{QStringLiteral("CopyIndexesAndConstraints=1")}));
    const TSessionRun run = Run(*session);
    ASSERT_EQ(run.Results.size(), 2);
    EXPECT_EQ(run.Results[0].Outcome, QStringLiteral("Success"))
        << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.Results[1].Outcome, QStringLiteral("Success"));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from child")), QStringList{"2"});
    TDBDictionary& target = *TargetDB().Dictionary();
    const QString schema = target.GetDefaultSchema();
    std::unique_ptr<TTableInfo> child = target.GetTableInfo(schema, QStringLiteral("child"));
    target.ReadConstraints(schema, QStringLiteral("child"), *child);
    ASSERT_EQ(child->ForeignKeys.size(), 1)
        << child->Describe().toStdString() << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(child->ForeignKeys.first().RefTable, QStringLiteral("parent"));
    std::unique_ptr<TTableInfo> parent = target.GetTableInfo(schema, QStringLiteral("parent"));
    target.ReadConstraints(schema, QStringLiteral("parent"), *parent);
    EXPECT_EQ(parent->CheckConstraints.Count(), 1) << parent->Describe().toStdString();
    EXPECT_EQ(parent->IndexDescColumns.Count(), 1) << parent->Describe().toStdString();
    ExecTarget(QStringLiteral("insert into parent (id) values (3)"));
    EXPECT_EQ(TargetRows(QStringLiteral("select amount from parent where id = 3")).value(0).toDouble(), 0.0);

    // The same session without the key: plain tables, as sessions made before get.
    ExecTarget(QStringLiteral("drop table child"));
    ExecTarget(QStringLiteral("drop table parent"));
    const TSessionRun plain = Run(*Load(WriteSession(QStringLiteral("plain.ula"), keys)));
    ASSERT_EQ(plain.Results.size(), 2);
    EXPECT_EQ(plain.Results[1].Outcome, QStringLiteral("Success"));
    child = target.GetTableInfo(schema, QStringLiteral("child"));
    target.ReadConstraints(schema, QStringLiteral("child"), *child);
    EXPECT_TRUE(child->ForeignKeys.isEmpty());
}

TEST_P(NToNSessionTest, AFailedCreationIsLoggedAndOnlyThatItemFails) {
    FillSourceTables();
    // A view in the way of the new table: its creation fails, so does that pair, and the other pair is
    // copied.
    ExecTarget(QStringLiteral("create view orders as select 1 as x"));
    ExecTarget(QStringLiteral("create table customers (id integer, name varchar(40), city varchar(40))"));
    TMemoryLogAppender log;
    TLog::Global().AddAppender(&log);
    const TSessionRun run = RunFile(WriteSession(
        QStringLiteral("fail.ula"),
        {QStringLiteral("ConvertType=TableSetToTableSet"), QStringLiteral("SourceType=TableSet"),
         QStringLiteral("DestType=TableSet"), QStringLiteral("SelectedItems=orders,customers"),
         QStringLiteral("LoadType=Append"), QStringLiteral("TableMaps=-1;orders;To Be Created|-1;customers;customers")}));
    TLog::Global().RemoveAppender(&log);
    // The creation's failure (its statement and the database's message) is logged at error level.
    EXPECT_TRUE(std::any_of(log.Lines.begin(), log.Lines.end(), [](const QString& line) {
        return line.contains(QStringLiteral("[error]\t")) && line.contains(QStringLiteral("create table"), Qt::CaseInsensitive);
    })) << log.Text().toStdString();
    EXPECT_TRUE(run.WentThrough);
    ASSERT_EQ(run.Results.size(), 2);
    EXPECT_EQ(run.Results[0].Outcome, QStringLiteral("Failed"));
    // The item fails with the CREATE TABLE's own statement and message; nothing else runs for it.
    EXPECT_TRUE(run.Results[0].Error.startsWith(QStringLiteral("create table ")))
        << run.Results[0].Error.toStdString();
    EXPECT_TRUE(std::any_of(run.Lines.begin(), run.Lines.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("create table "));
    })) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(run.Results[1].Outcome, QStringLiteral("Success"));
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from customers")), QStringList{"2"});
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("Failed (partly) 1 tables")));

    // With "Struct Only" no copy follows that could fail: the item fails for the creation itself.
    const TSessionRun structOnly = RunFile(WriteSession(
        QStringLiteral("fail.ula"),
        {QStringLiteral("ConvertType=TableSetToTableSet"), QStringLiteral("SourceType=TableSet"),
         QStringLiteral("DestType=TableSet"), QStringLiteral("SelectedItems=orders,customers"),
         QStringLiteral("LoadType=Struct Only"),
         QStringLiteral("TableMaps=-1;orders;To Be Created|-1;customers;customers")}));
    ASSERT_EQ(structOnly.Results.size(), 2);
    EXPECT_EQ(structOnly.Results[0].Outcome, QStringLiteral("Failed"));
    EXPECT_EQ(structOnly.Results[1].Outcome, QStringLiteral("Success"));
    EXPECT_FALSE(structOnly.AllSucceeded);
}

TEST_P(NToNSessionTest, ManyToOneMarksTheFirstAndTheLastItem) {
    FillSource(QStringLiteral("a"), 1);
    FillSource(QStringLiteral("b"), 1);
    FillSource(QStringLiteral("c"), 1);
    ExecTarget(QStringLiteral("create table allrows (id integer, name varchar(40), amount decimal(10,2))"));
    std::unique_ptr<TConvertSession> session = Load(WriteSession(
        QStringLiteral("m.uls"), {QStringLiteral("ConvertType=TableSetToTable"), QStringLiteral("SourceType=TableSet"),
                                  QStringLiteral("DestType=Table"), QStringLiteral("SelectedItems=a,b,c"),
                                  QStringLiteral("DestTable=allrows")}));
    ASSERT_NE(dynamic_cast<TNTo1ItemMapOptions*>(session->ItemMap()), nullptr);
    const struct {
        bool First;
        bool Last;
        const char* Table;
    } marks[] = {{true, false, "a"}, {false, false, "b"}, {false, true, "c"}};
    for (int i = 0; i < 3; ++i) {
        session->ItemMap()->SelectItem(i);
        const TDestOptions& dest = *session->DestSet()->Item();
        EXPECT_TRUE(dest.NTo1Item);
        EXPECT_EQ(dest.NTo1First, marks[i].First) << i;
        EXPECT_EQ(dest.NTo1Last, marks[i].Last) << i;
        EXPECT_EQ(session->SourceSet()->Item()->GetTableName(), QLatin1String(marks[i].Table));
    }
}

// Each table of a many-to-one session is read with its own columns, whatever the earlier tables held.
TEST_P(NToNSessionTest, ManyToOneReadsEachTableWithItsOwnColumns) {
    ExecSource(QStringLiteral("create table b (id integer, name varchar(20))"));
    ExecSource(QStringLiteral("insert into b values (1, 'b one')"));
    ExecSource(QStringLiteral("create table a (id integer, name varchar(20), amount integer, made varchar(10))"));
    ExecSource(QStringLiteral("insert into a values (2, 'a two', 25, '2024-01-02')"));
    ExecTarget(QStringLiteral("create table allrows (id integer, name varchar(20), amount integer, made varchar(10))"));
    const TSessionRun run = RunFile(WriteSession(
        QStringLiteral("m.uls"), {QStringLiteral("ConvertType=TableSetToTable"), QStringLiteral("SourceType=TableSet"),
                                  QStringLiteral("DestType=Table"), QStringLiteral("SelectedItems=b,a"),
                                  QStringLiteral("DestTable=allrows"), QStringLiteral("LoadType=1")}));
    EXPECT_TRUE(run.AllSucceeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(CommittedTargetRows(QStringLiteral("select id, name, amount, made from allrows order by id")),
              (QStringList{"1|b one|<null>|<null>", "2|a two|25|2024-01-02"}));
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("Succeeded 2 tables")));
}

// A session made for SQL Server names the schema dbo; a database without schemas (SQLite) leaves it out
// alike where it creates, writes and looks up the tables.
TEST_P(NToNSessionTest, ASchemaReachesTheTablesOfADatabaseWithoutSchemas) {
    FillSourceTables();
    ExecTarget(QStringLiteral("create table customers (id integer, name varchar(40), city varchar(40))"));
    // SQLite creates orders in the run; on SQL Server, whose schema dbo exists, it is there already.
    if (!IsSqlite())
        ExecTarget(QStringLiteral("create table orders (id integer not null, line integer not null, code varchar(10), "
                                  "qty integer, primary key (id, line))"));
    const TSessionRun set = RunFile(WriteSession(
        QStringLiteral("dbo.ula"),
        {QStringLiteral("ConvertType=TableSetToTableSet"), QStringLiteral("SourceType=TableSet"),
         QStringLiteral("DestType=TableSet"), QStringLiteral("SelectedItems=orders,customers"),
         QStringLiteral("SourceSchema=dbo"), QStringLiteral("DestSchema=dbo"), QStringLiteral("LoadType=Append"),
         QStringLiteral("TableMaps=-1;orders;To Be Created|-1;customers;customers")}));
    EXPECT_TRUE(set.AllSucceeded) << set.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from orders")), QStringList{"3"});
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from customers")), QStringList{"2"});
    const TSessionRun table = RunFile(WriteSession(
        QStringLiteral("dbo.uld"),
        {QStringLiteral("ConvertType=TableToTable"), QStringLiteral("SourceType=Table"), QStringLiteral("DestType=Table"),
         QStringLiteral("SourceSchema=dbo"), QStringLiteral("SourceTable=customers"), QStringLiteral("DestSchema=dbo"),
         QStringLiteral("DestTable=customers"), QStringLiteral("LoadType=0")}));
    EXPECT_TRUE(table.AllSucceeded) << table.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select count(*) from customers")), QStringList{"4"});
}

// A Replace of tables linked by foreign keys empties them children first and loads them parents first,
// whatever the session's order; a table that another table outside the set still refers to cannot be
// emptied, which the log says, and it receives no row.
TEST_P(NToNSessionTest, ReplaceEmptiesChildrenFirstAndLoadsParentsFirst) {
    ExecSource(QStringLiteral("create table parent (id integer primary key, name varchar(20))"));
    ExecSource(QStringLiteral("create table child (id integer primary key, parent_id integer)"));
    ExecSource(QStringLiteral("insert into parent values (1, 'p1')"));
    ExecSource(QStringLiteral("insert into parent values (2, 'p2')"));
    ExecSource(QStringLiteral("insert into child values (10, 1)"));
    ExecSource(QStringLiteral("insert into child values (11, 2)"));
    if (IsSqlite())
        ExecTarget(QStringLiteral("pragma foreign_keys = on"));
    ExecTarget(QStringLiteral("create table parent (id integer primary key, name varchar(20))"));
    ExecTarget(QStringLiteral("create table child (id integer primary key, parent_id integer references parent (id))"));
    for (const char* row : {"parent values (1, 'old')", "parent values (2, 'old')", "parent values (3, 'old')",
                            "child values (20, 3)", "child values (21, 1)"})
        ExecTarget(QStringLiteral("insert into ") + QLatin1String(row));
    const QString schema = TargetDB().Dictionary()->GetDefaultSchema();
    EXPECT_EQ(TargetDB().Dictionary()->GetForeignKeyLinks(schema),
              (QList<TForeignKeyLink>{{QStringLiteral("child"), QStringLiteral("parent")}}));
    const QString file = WriteSession(
        QStringLiteral("fk.ula"),
        {QStringLiteral("ConvertType=TableSetToTableSet"), QStringLiteral("SourceType=TableSet"),
         QStringLiteral("DestType=TableSet"), QStringLiteral("SelectedItems=child,parent"),
         QStringLiteral("LoadType=Replace"), QStringLiteral("TableMaps=-1;child;child|-1;parent;parent")});
    const TSessionRun run = RunFile(file);
    ASSERT_EQ(run.Results.size(), 2);
    EXPECT_EQ(run.Results[0].Source, QStringLiteral("parent"));
    EXPECT_EQ(run.Results[1].Source, QStringLiteral("child"));
    EXPECT_TRUE(run.AllSucceeded) << run.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TargetRows(QStringLiteral("select id, name from parent order by id")), (QStringList{"1|p1", "2|p2"}));
    EXPECT_EQ(TargetRows(QStringLiteral("select id, parent_id from child order by id")), (QStringList{"10|1", "11|2"}));

    ExecTarget(QStringLiteral("create table audit (id integer, parent_id integer references parent (id))"));
    ExecTarget(QStringLiteral("insert into audit values (1, 2)"));
    const TSessionRun held = RunFile(file);
    // Said before the first table, and again as the parent's error.
    const QString said = held.Lines.value(1);
    EXPECT_TRUE(said.startsWith(QStringLiteral("The table ")) &&
                said.contains(QStringLiteral(" could not be emptied because another table refers to it (audit); no row "
                                             "was written to it:\r\n")))
        << held.Lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(held.Results.size(), 2);
    EXPECT_EQ(held.Results[0].Outcome, QStringLiteral("Failed"));
    EXPECT_EQ(held.Results[0].Error, said);
    EXPECT_EQ(held.Results[1].Outcome, QStringLiteral("Success"));
    EXPECT_EQ(TargetRows(QStringLiteral("select id, name from parent order by id")), (QStringList{"1|p1", "2|p2"}));
    EXPECT_EQ(TargetRows(QStringLiteral("select id, parent_id from child order by id")), (QStringList{"10|1", "11|2"}));
}

TEST(ParentsFirstTest, EachTableComesAfterTheTablesItRefersTo) {
    const struct {
        QStringList Tables;
        QList<TForeignKeyLink> Links; // child, parent
        QList<int> Order;
    } cases[] = {
        {{"child", "parent"}, {{"child", "parent"}}, {1, 0}},
        {{"a", "b", "c"}, {}, {0, 1, 2}},
        {{"c", "a", "b"}, {{"c", "b"}, {"b", "a"}}, {1, 2, 0}},
        // names compare without letter case; a table loaded twice waits both times
        {{"p", "c", "P"}, {{"C", "p"}}, {0, 2, 1}},
        // a reference to itself does not count, nor one to a table outside the set
        {{"t", "u"}, {{"t", "t"}, {"u", "outside"}}, {0, 1}},
        // a cycle keeps the session's order and comes where its first table stands
        {{"x", "y", "z"}, {{"x", "y"}, {"y", "x"}, {"z", "x"}}, {0, 1, 2}},
        {{"x", "y", "p"}, {{"x", "y"}, {"y", "x"}, {"x", "p"}}, {2, 0, 1}},
        {{"z", "x", "y"}, {{"x", "y"}, {"y", "x"}, {"z", "x"}}, {1, 2, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TNToNItemMapOptions::ParentsFirst(c.Tables, c.Links), c.Order) << c.Tables.join(QLatin1Char(',')).toStdString();
}
