// The session-file keys of the source options, destination options and item maps: what each key
// reads (legacy keys and separators included) and what a save writes; then whole sessions saved and
// loaded again on SQLite.

#include "common/BwSessionFixture.h"
#include "session/SessionTestSupport.h"

#include "platform/UIniFile.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UDestBatchDBOptions.h"
#include "session/UDestSchemaOptions.h"
#include "session/UDestTableOptions.h"
#include "session/UItemMapSourceColumnOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/UQuerySourceOptions.h"
#include "session/USchemaContainOptions.h"
#include "session/USourceItemsOptions.h"
#include "session/USourceQueryOptions.h"
#include "session/USourceSchemaOptions.h"
#include "session/USourceTableOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableItemMapDestColumnOptions.h"
#include "session/UTableSourceOptions.h"

namespace {
// A session file holding `lines` in its section "Load", read and written by the tests.
class TKeyFile {
public:
    // Writes the header "[Load]" and then each line, each ended with CRLF and encoded with
    // toLocal8Bit, so a test controls the exact text, quotes and blanks included. Each TKeyFile
    // gets its own file in its own temporary folder.
    explicit TKeyFile(const QStringList& lines = {}) : FPath(FFolder.File(QStringLiteral("keys.uld"))) {
        QByteArray text = "[Load]\r\n";
        for (const QString& line : lines)
            text += line.toLocal8Bit() + "\r\n";
        // Raw bytes are written rather than going through TIniFile, so values such as "\"only
        // one\"" or " 16 " reach the loader exactly as typed.
        WriteFileBytes(FPath, text);
    }
    // Returns a fresh TIniFile on the same path. Lines() opens another one, so what a save wrote
    // is read back from the file on disk.
    TIniFile Ini() const { return TIniFile(FPath); }
    // The lines of the section, in file order.
    QStringList Lines() const { return TIniFile(FPath).ReadSectionValues(QStringLiteral("Load")); }

private:
    // FFolder is declared before FPath, so it is built first. The constructor's initializer for
    // FPath needs the folder to exist already.
    TTempFolder FFolder;
    QString FPath;
};

// The section name used by both helpers. It matches the header written by the TKeyFile
// constructor, so options read and write the lines the test supplied.
const QString kLoad = QStringLiteral("Load");

// Saves into a file whose section starts empty and returns its lines in file order. Comparing with
// an expected list therefore checks both which keys are written and their order, empty values
// included.
template <class T>
QStringList Saved(T& options) {
    TKeyFile out;
    TIniFile ini = out.Ini();
    options.SaveToIni(ini, kLoad);
    return out.Lines();
}

// The options see only the given lines. A key left out keeps whatever value the object held before
// the load, which the DestFields case "Other=1" relies on.
template <class T>
void LoadInto(T& options, const QStringList& lines) {
    const TKeyFile in(lines);
    options.LoadFromIni(in.Ini(), kLoad);
}
} // namespace

// Columns are stored one-based and joined by "|", and load zero-based: "3|1" gives {2, 0}. The
// legacy Schema and Table keys are read when the new keys are missing or empty, as in the third
// case.
TEST(SourceOptionsKeysTest, TableItemKeysAndTheirLegacyNames) {
    const struct {
        QStringList Lines;
        QList<int> Columns;
        QStringList Names;
        bool MapColumns;
        const char* Schema;
        bool ShowViews;
        const char* Table;
    } cases[] = {
        {{"Columns=3|1", "SelectedColumnNames=c|a", "MapColumns=1", "SourceSchema=dbo", "ShowViews=1",
          "SourceTable=Orders"},
         {2, 0}, {"c", "a"}, true, "dbo", true, "Orders"},
        {{"Schema=sales", "Table=Items"}, {}, {}, false, "sales", false, "Items"},
        {{"SourceSchema=", "Schema=x", "SourceTable=", "Table=y", "MapColumns=7", "Columns="}, {}, {}, true, "x",
         false, "y"},
    };
    for (const auto& c : cases) {
        TTableSourceOptions options;
        LoadInto(options, c.Lines);
        // Each expectation prints the case's lines, so a failure shows which case it came from.
        const std::string context = c.Lines.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(options.Columns, c.Columns) << context;
        EXPECT_EQ(options.SelectedColumnNames, c.Names) << context;
        EXPECT_EQ(options.MapColumns, c.MapColumns) << context;
        EXPECT_EQ(options.Schema()->SourceSchema, QString::fromLatin1(c.Schema)) << context;
        EXPECT_EQ(options.Schema()->ShowViews, c.ShowViews) << context;
        EXPECT_EQ(options.GetTableName(), QString::fromLatin1(c.Table)) << context;
    }

    // Loading the first case and saving it again gives the same six lines in the same order, so
    // nothing is added, dropped or moved.
    TTableSourceOptions options;
    LoadInto(options, cases[0].Lines);
    EXPECT_EQ(Saved(options), cases[0].Lines);

    // A Columns entry that is not an integer stops the load. The message names both the bad value
    // and the key.
    TTableSourceOptions bad;
    EXPECT_EQ(ErrorOf([&] { LoadInto(bad, {"Columns=2|x"}); }),
              QStringLiteral("'x' is not a valid integer value (session key Columns)"));
}

// In a stored Sql value "{<br>}" is read as CRLF, and a save writes CRLF back as "{<br>}". The
// load keeps the final semicolon in Sql. ItemName is "Data" without any key for it.
TEST(SourceOptionsKeysTest, QueryTextKeepsItsLinesAndLosesItsFinalSemicolonAndTheCommentsAround) {
    TQuerySourceOptions options;
    LoadInto(options, {"Columns=1", "SelectedColumnNames=a", "MapColumns=0",
                       "Sql=select a{<br>}from t{<br>}where b = ';';"});
    EXPECT_EQ(options.Query()->Sql, QStringLiteral("select a\r\nfrom t\r\nwhere b = ';';"));
    EXPECT_EQ(options.ItemName, QStringLiteral("Data"));
    EXPECT_EQ(Saved(options), (QStringList{"Columns=1", "SelectedColumnNames=a", "MapColumns=0",
                                           "Sql=select a{<br>}from t{<br>}where b = ';';"}));
    // GetStatement trims blanks, removes every trailing semicolon and drops whole comment lines
    // before and a comment after the last semicolon. A "--" comment inside the statement stays as
    // text even when it holds a ";". Text that is only a comment gives an empty statement.
    const struct {
        const char* Sql;
        const char* Statement;
    } statements[] = {
        {"select 1;", "select 1"},
        {"select 1;;", "select 1"},
        {"  select 1\r\n", "select 1"},
        {"select 1", "select 1"},
        {"-- the report; by hand\r\nselect 1; -- done", "select 1"},
        {"select a -- the a; column\r\nfrom t;", "select a -- the a; column\r\nfrom t"},
        {"-- nothing; yet", ""}};
    for (const auto& s : statements) {
        options.Query()->Sql = QString::fromLatin1(s.Sql);
        EXPECT_EQ(options.GetStatement(), QString::fromLatin1(s.Statement)) << s.Sql;
    }
    // GetSourceText keeps up to 84 characters. At 85 it cuts to the first 80 and adds " ...", so
    // 84 x's come back whole and 85 x's come back as 80 x's plus " ...".
    options.Query()->Sql = QString(84, QLatin1Char('x'));
    EXPECT_EQ(options.GetSourceText(), QString(84, QLatin1Char('x')));
    options.Query()->Sql = QString(85, QLatin1Char('x'));
    EXPECT_EQ(options.GetSourceText(), QString(80, QLatin1Char('x')) + QStringLiteral(" ..."));

    // Equal statements once trimmed are the same query.
    TQuerySourceOptions other;
    // The Sql of other has two leading blanks before the same 85 x's that options holds since the
    // previous step. The two still compare equal.
    LoadInto(other, {"Columns=1", "SelectedColumnNames=a", "Sql=  " + QString(85, QLatin1Char('x'))});
    EXPECT_TRUE(options.SameAs(other));
}

// SelectedItems is split on commas, and an item is quoted when it contains a blank. An empty
// SelectedItems falls back to Tables, where blanks split too, and then to Collections. The legacy
// TableMaps splits entries on "|" and parts on ";" or "#". Entries whose first part is 0 are
// dropped, so "-1;a;a|0;b;b|1;c;d" keeps a and c.
TEST(SourceOptionsKeysTest, SelectedItemsAndTheirLegacyKeys) {
    const struct {
        QStringList Lines;
        QStringList Items;
    } cases[] = {
        {{"SelectedItems=\"Order Details\",Customers"}, {"Order Details", "Customers"}},
        {{"SelectedItems=\"only one\""}, {"only one"}},
        {{"SelectedItems=", "Tables=a b,c"}, {"a", "b", "c"}},
        {{"Collections=x"}, {"x"}},
        {{"TableMaps=-1;a;a|0;b;b|1;c;d"}, {"a", "c"}},
        {{"TableMaps=-1#a#a|0#b#b"}, {"a"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        TSourceItemsOptions options;
        LoadInto(options, c.Lines);
        EXPECT_EQ(options.SelectedItems, c.Items) << c.Lines.join(QLatin1Char(' ')).toStdString();
    }
    // On save only "Order Details" is quoted, because only it holds a blank.
    TSourceItemsOptions options;
    options.SelectedItems = {"Order Details", "Customers"};
    EXPECT_EQ(Saved(options), QStringList{"SelectedItems=\"Order Details\",Customers"});
}

// Stored LoadType digits map 0 to Append, 1 to Replace, 2 to Update and 3 to Upsert. A missing or
// empty value reads as Append and saves as 0. A save always writes all the keys in one order,
// ending with "DestFields=". The legacy Schema, Table and SaveToSql=1 are written back as
// DestSchema, DestTable and SaveTo.
TEST(DestOptionsKeysTest, TableKeysLoadTypesAndLegacyValues) {
    const struct {
        QStringList Lines;
        const char* Schema;
        const char* Table;
        const char* LoadType;
        const char* UpdateKey;
        const char* SaveTo;
        QStringList Saved;
    } cases[] = {
        {{"DestSchema=dbo", "DestTable=T", "LoadType=2", "UpdateKey=id", "SaveTo=SQL File", "SaveToSqlFile=/x.sql",
          "SqlToSqlEncoding=UTF-8"},
         "dbo", "T", "Update", "id", "SQL File",
         {"DestSchema=dbo", "DestTable=T", "LoadType=2", "UpdateKey=id", "SaveTo=SQL File", "SaveToSqlFile=/x.sql",
          "SqlToSqlEncoding=UTF-8", "DestFields="}},
        // Legacy names; a missing load type is "Append", which stores no key column.
        {{"Schema=s", "Table=t", "SaveToSql=1", "UpdateKey=id"},
         "s", "t", "Append", "id", "SQL File",
         {"DestSchema=s", "DestTable=t", "LoadType=0", "SaveTo=SQL File", "SaveToSqlFile=", "SqlToSqlEncoding=",
          "DestFields="}},
        // An empty load type is "Append", like a missing one.
        {{"DestTable=t", "LoadType="},
         "", "t", "Append", "", "Database Table",
         {"DestSchema=", "DestTable=t", "LoadType=0", "SaveTo=Database Table", "SaveToSqlFile=", "SqlToSqlEncoding=",
          "DestFields="}},
        {{"LoadType=3", "UpdateKey=k"},
         "", "", "Upsert", "k", "Database Table",
         {"DestSchema=", "DestTable=", "LoadType=3", "UpdateKey=k", "SaveTo=Database Table", "SaveToSqlFile=",
          "SqlToSqlEncoding=", "DestFields="}},
    };
    for (const auto& c : cases) {
        TTableDestOptions options;
        LoadInto(options, c.Lines);
        const std::string context = c.Lines.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(options.Schema()->DestSchema, QString::fromLatin1(c.Schema)) << context;
        EXPECT_EQ(options.Table()->DestTable, QString::fromLatin1(c.Table)) << context;
        EXPECT_EQ(options.Table()->LoadType, QString::fromLatin1(c.LoadType)) << context;
        EXPECT_EQ(options.Table()->UpdateKey, QString::fromLatin1(c.UpdateKey)) << context;
        EXPECT_EQ(options.Table()->SaveTo, QString::fromLatin1(c.SaveTo)) << context;
        EXPECT_EQ(Saved(options), c.Saved) << context;
    }

    // With SaveTo "SQL File", the destination text is the file path from SaveToSqlFile. An Update
    // load copies rows, while "Struct Only" does not.
    TTableDestOptions sqlFile;
    LoadInto(sqlFile, cases[0].Lines);
    EXPECT_EQ(sqlFile.GetDestText(), QStringLiteral("/x.sql"));
    EXPECT_TRUE(sqlFile.CopiesRows());
    sqlFile.Table()->LoadType = QStringLiteral("Struct Only");
    EXPECT_FALSE(sqlFile.CopiesRows());
}

// Each DestFields entry is name, type, format and NULLIF, with entries split on "|" and parts on
// ";", ",", "#" or "*". Formats and NullIfs keep only non-empty values, keyed by the column name.
TEST(DestOptionsKeysTest, DestFieldsSeparatorsPartsAndParseError) {
    const struct {
        const char* Line;
        QStringList Fields;
        QStringList Formats; // name=value
        QStringList NullIfs;
    } cases[] = {
        {"DestFields=a;int;yyyy-mm-dd;N/A|b;text;;", {"a", "b"}, {"a=yyyy-mm-dd"}, {"a=N/A"}},
        {"DestFields=a,int,yyyy-mm-dd,N/A|b,text,,", {"a", "b"}, {"a=yyyy-mm-dd"}, {"a=N/A"}},
        {"DestFields=a#int#yyyy-mm-dd#N/A|b#text##", {"a", "b"}, {"a=yyyy-mm-dd"}, {"a=N/A"}},
        {"DestFields=a*int*yyyy-mm-dd*N/A|b*text**", {"a", "b"}, {"a=yyyy-mm-dd"}, {"a=N/A"}},
        // With ";" anywhere, "," is part of a value.
        {"DestFields=a;int;d,m;x", {"a"}, {"a=d,m"}, {"a=x"}},
        // Three parts: name, type, NULLIF.
        {"DestFields=a;int;NULL|b;int;", {"a", "b"}, {}, {"a=NULL"}},
        {"Fields=old;int;;", {"old"}, {}, {}},
        {"DestFields=", {}, {}, {}},
        // Neither key: the lists stay as they were.
        {"Other=1", {"kept"}, {"kept=f"}, {}},
    };
    for (const auto& c : cases) {
        TTableDestOptions options;
        // A column is set up before loading, so the last case can show that a file without
        // DestFields or Fields keeps it, while "DestFields=" empties the lists.
        options.AddColumn({QStringLiteral("kept"), QStringLiteral("f"), QString()});
        LoadInto(options, {QString::fromLatin1(c.Line)});
        EXPECT_EQ(options.DestFields, c.Fields) << c.Line;
        EXPECT_EQ(options.Formats.Lines(), c.Formats) << c.Line;
        EXPECT_EQ(options.NullIfs.Lines(), c.NullIfs) << c.Line;
    }
    // DestFieldsText always joins parts with ";" and leaves the type part empty. The
    // comma-separated input therefore comes back as "a;;yyyy-mm-dd;N/A|b;;;".
    TTableDestOptions options;
    LoadInto(options, {"DestFields=a,int,yyyy-mm-dd,N/A|b,text,,"});
    EXPECT_EQ(options.DestFieldsText(), QStringLiteral("a;;yyyy-mm-dd;N/A|b;;;"));

    // The first entry has four parts, but "b;int" has only two, and that entry makes the whole
    // load fail with the parse message.
    TTableDestOptions broken;
    EXPECT_EQ(ErrorOf([&] { LoadInto(broken, {"DestFields=a;int;;|b;int"}); }),
              QStringLiteral("TTableDestOptions.LoadFromFile, Parse Fields Error."));
}

// For a set of tables the old digits run the other way from a single table: 0 is Replace and 1 is
// Append. Names are matched without regard to case, and a save always writes the name in its
// listed spelling, never a digit.
TEST(DestOptionsKeysTest, SetLoadTypeAndItemNames) {
    const struct {
        const char* Stored;
        const char* LoadType;
    } cases[] = {{"0", "Replace"},   {"1", "Append"},   {"Struct Only", "Struct Only"}, {"Append", "Append"},
                 {"replace", "Replace"}, {"struct only", "Struct Only"}};
    for (const auto& c : cases) {
        TDestBatchDBOptions options;
        LoadInto(options, {QStringLiteral("LoadType=") + QLatin1String(c.Stored)});
        EXPECT_EQ(options.LoadType, QString::fromLatin1(c.LoadType)) << c.Stored;
        EXPECT_EQ(Saved(options), QStringList{QStringLiteral("LoadType=") + QLatin1String(c.LoadType)});
    }
    // MakeItemName turns both "/" and "\" into "_". IsNewTable matches ExistingTables without
    // regard to case, so "ORDERS" is found as "Orders".
    TSchemaContainOptions container;
    EXPECT_EQ(container.MakeItemName(QStringLiteral("a/b\\c")), QStringLiteral("a_b_c"));
    container.ExistingTables = {QStringLiteral("Orders")};
    EXPECT_FALSE(container.IsNewTable(QStringLiteral("ORDERS")));
    EXPECT_TRUE(container.IsNewTable(QStringLiteral("Items")));
}

// A value the session cannot run with is refused when it loads, naming the key and the value: a load
// type it does not know would otherwise fall back to "Replace" and empty the destination.
TEST(SessionValuesTest, ValuesASessionCannotRunWithAreRefused) {
    // A single table's LoadType takes only the bare digits 0 to 3. A name like "Append", a quoted
    // " 1" or a leading zero as in "01" is refused, and the message starts with the line exactly
    // as stored.
    const QString tableLoadTypes =
        QStringLiteral(": not a load type; a table is loaded by 0 (Append), 1 (Replace), 2 (Update) or 3 (Upsert)");
    const QString rowCount = QStringLiteral(": not a number of rows (a whole number, 0 or more)");
    const struct {
        const char* Line;
        QString Error;
    } tableCases[] = {
        {"LoadType=Append", QStringLiteral("LoadType=Append") + tableLoadTypes},
        {"LoadType=banana", QStringLiteral("LoadType=banana") + tableLoadTypes},
        {"LoadType=7", QStringLiteral("LoadType=7") + tableLoadTypes},
        {"LoadType=-1", QStringLiteral("LoadType=-1") + tableLoadTypes},
        {"LoadType=\" 1\"", QStringLiteral("LoadType=\" 1\"") + tableLoadTypes},
        {"LoadType=01", QStringLiteral("LoadType=01") + tableLoadTypes},
    };
    for (const auto& c : tableCases) {
        TTableDestOptions options;
        EXPECT_EQ(ErrorOf([&] { LoadInto(options, {QString::fromLatin1(c.Line)}); }), c.Error) << c.Line;
    }
    // Batch options refuse Update, whether it is given as a name or as the digit 2, because a set
    // of tables has only Append, Replace and Struct Only.
    for (const char* line : {"LoadType=banana", "LoadType=Update", "LoadType=2"}) {
        TDestBatchDBOptions options;
        EXPECT_EQ(ErrorOf([&] { LoadInto(options, {QString::fromLatin1(line)}); }),
                  QString::fromLatin1(line) +
                      QStringLiteral(": not a load type; a set of tables is loaded by Append, Replace or Struct Only "
                                     "(or the older 0 for Replace and 1 for Append)"));
    }
    // Negative or non-numeric row counts are refused, with the message naming the bad key. An
    // empty LoadRows reads as 0, and "$10" is read as hexadecimal, giving 16.
    const struct {
        QStringList Lines;
        QString Error;
        int LoadRows;
        int SkipRows;
    } rowCases[] = {
        {{"LoadRowsType=Part", "LoadRows=10", "SkipRows=-1"}, QStringLiteral("SkipRows=-1") + rowCount, 0, 0},
        {{"LoadRowsType=Part", "LoadRows=ten"}, QStringLiteral("LoadRows=ten") + rowCount, 0, 0},
        {{"LoadRows=-5"}, QStringLiteral("LoadRows=-5") + rowCount, 0, 0},
        {{"LoadRows=", "SkipRows=$10"}, QString(), 0, 16},
        {{"LoadRows=100"}, QString(), 100, 0},
    };
    for (const auto& c : rowCases) {
        TConvertRowsSelectOptions options;
        // ErrorOf returns "no error" when the load does not throw, so the cases that should
        // succeed expect exactly that text.
        EXPECT_EQ(ErrorOf([&] { LoadInto(options, c.Lines); }), c.Error.isEmpty() ? QStringLiteral("no error") : c.Error)
            << c.Lines.join(' ').toStdString();
        if (c.Error.isEmpty()) {
            EXPECT_EQ(options.LoadRows, c.LoadRows);
            EXPECT_EQ(options.SkipRows, c.SkipRows);
        }
    }
}

// Without TableMaps, each selected item becomes an included map with an empty destination. Once
// TableMaps is present it replaces SelectedItems, even when it is empty, and keeps only entries
// whose first part is -1. "To Be Created" is kept as a plain destination name.
TEST(ItemMapKeysTest, TableMapsFieldsMapsAndIncludedItems) {
    TRowfarerSessionObjectFactory factory;
    const TConvertTypeOptions type = TConvertTypeOptions::FromConvertType(QStringLiteral("TableSetToTableSet"));
    const struct {
        QStringList Lines;
        QList<TItemMapItem> Items;
        int Count;
    } cases[] = {
        {{"SelectedItems=a,b"}, {{true, "a", ""}, {true, "b", ""}}, 2},
        {{"SelectedItems=a,b", "TableMaps=-1;a;x|0;b;b"}, {{true, "a", "x"}}, 1},
        {{"TableMaps=-1#a#x|-1#b#To Be Created"}, {{true, "a", "x"}, {true, "b", "To Be Created"}}, 2},
        {{"SelectedItems=a", "TableMaps="}, {}, 0},
    };
    for (const auto& c : cases) {
        // Each case gets a new map, built for the TableSetToTableSet convert type from the same
        // factory.
        TNToNItemMapOptions map(type, factory);
        LoadInto(map, c.Lines);
        EXPECT_EQ(map.Items, c.Items) << c.Lines.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(map.GetItemCount(), c.Count);
    }

    TNToNItemMapOptions map(type, factory);
    // FieldsMaps holds comma-separated entries of the form item=fields map, and the quotes around
    // the first entry are removed when it is read.
    LoadInto(map, {"IncludeAllSourceItems=0", "TableMaps=-1;a;x|-1;b;y",
                   "FieldsMaps=\"a=-1;id;id;;0|0;n;;;0\",b=-1;k;k;;0"});
    // With item 1 excluded, GetOriginIndex(1) throws a message naming the method and the index.
    // Saving writes that entry's first part as 0 instead of -1.
    map.Items[1].Included = false;
    EXPECT_EQ(map.GetSourceItemName(0), QStringLiteral("a"));
    EXPECT_EQ(ErrorOf([&] { map.GetOriginIndex(1); }), QStringLiteral("TNToNItemMapOptions.GetOriginIndex(1)"));
    // The reference form of dynamic_cast throws std::bad_cast if DestColumns is some other class,
    // so this line also checks which class the convert type chose.
    auto& dest = dynamic_cast<TTableItemMapDestColumnOptions&>(*map.DestColumns());
    EXPECT_EQ(dest.FieldsMapOf(QStringLiteral("a")), QStringLiteral("-1;id;id;;0|0;n;;;0"));
    EXPECT_FALSE(map.SourceColumns()->IncludeAllSourceItems);
    // Entries without blanks, commas or quotes are written without quotes.
    EXPECT_EQ(Saved(map), (QStringList{"IncludeAllSourceItems=0", "TableMaps=-1;a;x|0;b;y",
                                       "FieldsMaps=a=-1;id;id;;0|0;n;;;0,b=-1;k;k;;0"}));
}

// Whole sessions: a file saved from a loaded session loads into an equal session, and saving that one
// gives the same text.
class SessionRoundTripTest : public TSessionTest {};
// An empty or missing Parallel key loads as 1, and blanks around the number are allowed. Zero,
// negative numbers, values above 16, words and decimals are refused, and the message starts with
// the trimmed line.
TEST(SessionValuesTest, TablesAtOnceAreAWholeNumberFromOneToSixteen) {
    const QString wanted = QStringLiteral(": not a number of tables to copy at once (a whole number from 1 to 16)");
    const struct {
        const char* Line; // nullptr: no key
        int Parallel;     // 0: refused
    } cases[] = {
        {nullptr, 1}, {"Parallel=", 1}, {"Parallel=1", 1}, {"Parallel=4", 4}, {"Parallel= 16 ", 16},
        {"Parallel=0", 0}, {"Parallel=-2", 0}, {"Parallel=17", 0}, {"Parallel=four", 0}, {"Parallel=2.5", 0},
    };
    for (const auto& c : cases) {
        TConvertMiscOptions options;
        // The value 9 is set before loading, so the missing-key and empty-key cases show that the
        // load resets Parallel to 1 rather than leaving the old value.
        options.Parallel = 9;
        const QStringList lines = c.Line ? QStringList{QString::fromLatin1(c.Line)} : QStringList{};
        const QString error = ErrorOf([&] { LoadInto(options, lines); });
        if (c.Parallel == 0) {
            EXPECT_EQ(error, QString::fromLatin1(c.Line).trimmed() + wanted) << c.Line;
        } else {
            EXPECT_EQ(error, QStringLiteral("no error")) << (c.Line ? c.Line : "(none)");
            EXPECT_EQ(options.Parallel, c.Parallel) << (c.Line ? c.Line : "(none)");
        }
        // The command line's argument is read by the same rule.
        int value = 0;
        QString problem;
        // mid(9) removes the nine characters of "Parallel=". ParseParallel accepts only a valid
        // number, so a missing or blank argument returns false there even though the file load
        // gives 1.
        const QString text = c.Line ? QString::fromLatin1(c.Line).mid(9) : QString();
        EXPECT_EQ(TConvertMiscOptions::ParseParallel(text, value, problem), c.Parallel != 0 && !text.trimmed().isEmpty())
            << (c.Line ? c.Line : "(none)");
    }
    // One table after the other writes the keys sessions always had, and takes away an older key.
    TConvertMiscOptions options;
    options.ErrorsToAllow = 5;
    EXPECT_EQ(Saved(options), (QStringList{"ErrorsToAllow=5", "LogFile="}));
    // Parallel is written only when it differs from 1, so setting it to 3 adds "Parallel=3" after
    // the older keys.
    options.Parallel = 3;
    EXPECT_EQ(Saved(options), (QStringList{"ErrorsToAllow=5", "LogFile=", "Parallel=3"}));
    // The file already holds "Parallel=3". Saving with Parallel at 1 removes that key rather than
    // writing "Parallel=1".
    const TKeyFile file({QStringLiteral("Parallel=3")});
    TIniFile ini = file.Ini();
    options.Parallel = 1;
    options.SaveToIni(ini, kLoad);
    EXPECT_EQ(file.Lines(), (QStringList{"ErrorsToAllow=5", "LogFile="}));
    // SameAs compares Parallel, so two options with equal ErrorsToAllow still differ once one runs
    // 2 tables at once.
    TConvertMiscOptions other;
    other.ErrorsToAllow = 5;
    EXPECT_TRUE(options.SameAs(other));
    other.Parallel = 2;
    EXPECT_FALSE(options.SameAs(other));
}

BW_DATABASE_TEST_SUITE(SessionRoundTripTest);

// Each of the four session kinds has its own file extension, matched by index k. Each is loaded,
// saved, loaded again and saved a second time, and the two saved files must match byte for byte.
TEST_P(SessionRoundTripTest, SavingAndLoadingGivesAnEqualSessionAndTheSameText) {
    FillSource(QStringLiteral("src"), 3);
    FillSource(QStringLiteral("other"), 1);
    // The target table exists so that saving can fill in the database types of the mapped columns
    // in DestFields.
    ExecTarget(QStringLiteral("create table dst (id integer, name varchar(40), amount decimal(10,2))"));
    const QStringList kinds[] = {
        {"ConvertType=TableToTable", "SourceType=Table", "DestType=Table", "Columns=2|1",
         "SelectedColumnNames=name|id", "MapColumns=1", "SourceTable=src", "DestTable=dst", "LoadType=3",
         "UpdateKey=id", "DestFields=name;;;|id;;;N/A", "LoadRowsType=Part", "LoadRows=2", "SkipRows=1",
         "ErrorsToAllow=7", "LogFile=/logs/x.log"},
        {"ConvertType=QueryToTable", "SourceType=Query", "DestType=Table",
         "Sql=select id,{<br>}name from src", "DestTable=dst", "SaveTo=SQL File", "SaveToSqlFile=/x.sql",
         "SqlToSqlEncoding=UTF-8 + BOM"},
        {"ConvertType=TableSetToTable", "SourceType=TableSet", "DestType=Table", "SelectedItems=src,other",
         "DestTable=dst", "LoadType=0"},
        {"ConvertType=TableSetToTableSet", "SourceType=TableSet", "DestType=TableSet", "SelectedItems=src,other",
         "MapColumns=0", "LoadType=Append", "TableMaps=-1;src;dst|-1;other;To Be Created",
         "FieldsMaps=src=-1;id;id;;0|-1;name;name;;0|0;amount;;;0"},
    };
    const char* extensions[] = {"uld", "ulq", "uls", "ula"};
    // The bound 4 matches the number of entries in both kinds and extensions.
    for (int k = 0; k < 4; ++k) {
        const QString ext = QString::fromLatin1(extensions[k]);
        std::unique_ptr<TConvertSession> loaded = Load(WriteSession(QStringLiteral("in.") + ext, kinds[k]));
        const QString first = Folder().File(QStringLiteral("first.") + ext);
        loaded->SaveToFile(first);
        std::unique_ptr<TConvertSession> reloaded = Load(first);
        EXPECT_TRUE(loaded->Equals(*reloaded)) << ext.toStdString();
        // A session loaded straight from a file counts as unchanged.
        EXPECT_FALSE(reloaded->IsModified()) << ext.toStdString();
        const QString second = Folder().File(QStringLiteral("second.") + ext);
        reloaded->SaveToFile(second);
        EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first)) << ext.toStdString();
    }

    // The table session's file in full: the keys in the order of the options, the database types of
    // the mapped columns read from the target table.
    const QString table = Folder().File(QStringLiteral("first.uld"));
    // The saved file contains every key, including empty ones such as SourceStoreType and
    // SaveToSqlFile. DestFields gains the column types from the table dst, although the input
    // entries "name;;;|id;;;N/A" had none.
    EXPECT_EQ(TIniFile(table).ReadSectionValues(QStringLiteral("Load")),
              (QStringList{"ConvertType=TableToTable", "SourceType=Table", "DestType=Table", "SourceStoreType=",
                           "Columns=2|1", "SelectedColumnNames=name|id", "MapColumns=1",
                           Pick("SourceSchema=", "SourceSchema=dbo"), "ShowViews=0", "SourceTable=src",
                           Pick("DestSchema=", "DestSchema=dbo"), "DestTable=dst", "LoadType=3", "UpdateKey=id",
                           "SaveTo=Database Table", "SaveToSqlFile=", "SqlToSqlEncoding=",
                           Pick("DestFields=name;varchar(40);;|id;INTEGER;;N/A",
                                "DestFields=name;varchar(40);;|id;int;;N/A"),
                           "LoadRowsType=Part", "LoadRows=2",
                           "SkipRows=1", "ErrorsToAllow=7", "LogFile=/logs/x.log"}));
    // A change is seen.
    std::unique_ptr<TConvertSession> changed = Load(table);
    // Changing one option, MapColumns, from its loaded value 1 is enough for the session to report
    // that it was modified.
    changed->SourceSet()->Item()->MapColumns = false;
    EXPECT_TRUE(changed->IsModified());
}
