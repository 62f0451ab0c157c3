/*
 * Tests `TSqlCreator` without a database, against table descriptions built by `Table`. The creator
 * is bound to a description with `SetTableStruct` and reads the description's load type and update
 * key again at each call, so a test can change them between calls. The tests cover parameter
 * names, the statements for SQL Server and SQLite per load type, and how update keys are parsed
 * and refused. They also cover the literals that replace placeholders in statements without
 * parameters, the number format fixed by a first value, null texts and date texts. `Literal`,
 * `IsNullIfValue` and `GetDateText` are called only after `Prepare`.
 */
#include "common/BwTestEnvironment.h"

#include "core/UExceptions.h"
#include "table/UTableStruct.h"
#include "writers/USqlCreator.h"

#include <gtest/gtest.h>

namespace {
// One column of a test table: its name, its field type and its type text in the destination; an
// empty text is given where only the name matters.
struct TColumn {
    const char* Name;
    TFieldType Type;
    const char* TypeText;
};

// A destination table description of `dbType` with `columns`.
std::unique_ptr<TTableStruct> Table(const QString& dbType, const std::vector<TColumn>& columns,
                                    const QString& loadType = QStringLiteral("Append"),
                                    const QString& key = QString()) {
    // Only MsSql gets the schema "dbo", so SQL Server names read "[dbo].[Orders]" while SQLite
    // names read "\"Orders\"".
    auto s = std::make_unique<TTableStruct>();
    s->SetDBType(dbType);
    s->SchemaName = dbType == QStringLiteral("MsSql") ? QStringLiteral("dbo") : QString();
    s->TableName = QStringLiteral("Orders");
    s->LoadType = loadType;
    s->UpdateKey = key;
    for (const TColumn& c : columns) {
        const QString name = QString::fromUtf8(c.Name);
        // Each column enters both `FieldNames` and `AllFieldNames`; a later test shrinks only
        // `FieldNames`.
        s->FieldNames << name;
        s->AllFieldNames << name;
        s->AddFieldDataType(name, c.Type);
        s->FieldDBTypes.SetValue(name, QString::fromLatin1(c.TypeText));
    }
    return s;
}

// One column of each kind the creator sorts: the expectations below place id among number fields,
// created among date fields and data among LOB fields, and none of them lists amount.
const std::vector<TColumn> kOrderColumns = {{"id", ftInteger, "int"},
                                            {"name", ftWideString, "nvarchar(50)"},
                                            {"amount", ftFMTBcd, "decimal(18,2)"},
                                            {"created", ftDateTime, "datetime"},
                                            {"data", ftBlob, "varbinary(max)"}};
} // namespace

TEST(SqlCreatorTest, ParameterNames) {
    const struct {
        const char* Column;
        const char* Expected;
    } cases[] = {
        {"Order Date", "p_Order_Date_0"},
        {"Price/Unit", "p_Price_0"},
        {"a.b-c:d\"e\\f?g|h`i~j!k@l#m$n%o^p&q*r(s)t[u]v<w>x'y", "p_a_b_c_d_e_f_g_h_i_j_k_l_m__0"},
        {"line\r\nbreak", "p_linebreak_0"},
        {"a,b=c+d;e", "p_a_b_c_d_e_0"},
        {"Größe😀", "p_Größe___0"},
        {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN", "p_abcdefghijklmnopqrstuvwxyz_0"},
    };
    // The cases show the rules: the name gets a "p_" prefix and a "_0" suffix, each separator or
    // other non-letter unit becomes '_', CR and LF are dropped, and the text from '/' on is cut
    // off. Each surrogate half of an emoji becomes one '_', so "Größe😀" becomes "Größe" plus "__"
    // plus "_0". The body is capped at 26 characters, for 30 in all.
    for (const auto& c : cases)
        EXPECT_EQ(TSqlCreator::ParamNameOf(QString::fromUtf8(c.Column)), QString::fromUtf8(c.Expected))
            << c.Column;
    // Forty 'x' are cut to 26, and with "p_" and "_0" the name is 30 long.
    EXPECT_EQ(TSqlCreator::ParamNameOf(QString(40, QLatin1Char('x'))).size(), 30);
    // A short name gets "_001" appended. A 26-character base with "_001" already fills all 30
    // characters, so the counter goes up to "_002" instead.
    EXPECT_EQ(TSqlCreator::SuccessorName(QStringLiteral("p_A_0")), QStringLiteral("p_A_0_001"));
    const QString base = QStringLiteral("p_") + QString(24, QLatin1Char('x'));
    EXPECT_EQ(TSqlCreator::SuccessorName(base + QStringLiteral("_001")), base + QStringLiteral("_002"));
    // At the length cap, "_0" is replaced by "_001", keeping the name at 30 characters.
    EXPECT_EQ(TSqlCreator::SuccessorName(base + QStringLiteral("_0")), base + QStringLiteral("_001"));

    // Names that clash (also in another letter case, as the access layer compares them) get successors.
    auto table = Table(QStringLiteral("Sqlite"),
                       {{"A B", ftInteger, ""}, {"A-B", ftInteger, ""}, {"a b", ftInteger, ""}});
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    creator.Prepare();
    EXPECT_EQ(creator.ParamNames, (QStringList{"p_A_B_0", "p_A_B_0_001", "p_a_b_0_001_001"}));
}

TEST(SqlCreatorTest, StatementsForSqlServer) {
    auto table = Table(QStringLiteral("MsSql"), kOrderColumns);
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    EXPECT_EQ(creator.GetQualifiedTableName(), QStringLiteral("[dbo].[Orders]"));
    // Number, decimal and date placeholders are wrapped in convert with the column's type text;
    // text and binary placeholders stay bare.
    const QString values = QStringLiteral("convert(int,:p_id_0),:p_name_0,convert(decimal(18,2),:p_amount_0),"
                                          "convert(datetime,:p_created_0),:p_data_0");
    const QString insert =
        QStringLiteral("insert into [dbo].[Orders] ([id],[name],[amount],[created],[data]) \r\n  values (") +
        values + QStringLiteral(") ");
    // Append writes the insert. The prepared form has bare placeholders, without the convert
    // wrappers.
    EXPECT_EQ(creator.GetWriteSql(), insert);
    EXPECT_EQ(creator.GetInsertSql(), insert);
    EXPECT_EQ(creator.GetPreparedInsertSql(),
              QStringLiteral("insert into [dbo].[Orders] ([id],[name],[amount],[created],[data]) \r\n"
                             "  values (:p_id_0,:p_name_0,:p_amount_0,:p_created_0,:p_data_0) "));
    EXPECT_EQ(creator.GetTruncateSql(), QStringLiteral("truncate table [dbo].[Orders]"));
    EXPECT_EQ(creator.GetDeleteSql(), QStringLiteral("delete from [dbo].[Orders]"));
    EXPECT_EQ(creator.DateFields, QStringList{QStringLiteral("created")});
    EXPECT_EQ(creator.NumberFields, QStringList{QStringLiteral("id")});
    EXPECT_EQ(creator.LobFields, QStringList{QStringLiteral("data")});
    EXPECT_TRUE(creator.HasBinaryLob);
    // `HasTypeText` matches the type text of some column; no column is typed "timestamp".
    EXPECT_TRUE(creator.HasTypeText(QStringLiteral("datetime")));
    EXPECT_FALSE(creator.HasTypeText(QStringLiteral("timestamp")));

    // The load type is matched whatever its letter case. The key "ID" finds column id, and the
    // statement spells it [id].
    table->LoadType = QStringLiteral("uPDATE");
    table->UpdateKey = QStringLiteral("ID");
    // Update sets every column except the key. The key matches when it is equal, or when both
    // sides are NULL.
    EXPECT_EQ(
        creator.GetWriteSql(),
        QStringLiteral(
            "update [dbo].[Orders] set [name]=:p_name_0,[amount]=convert(decimal(18,2),:p_amount_0),"
            "[created]=convert(datetime,:p_created_0),[data]=:p_data_0\r\nwhere ([id]=convert(int,:p_id_0) or "
            "([id] is null and convert(int,:p_id_0) is null)) "));
    table->LoadType = QStringLiteral("UPSERT");
    // One statement: insert when no row has the key, otherwise update. Both branches use the same
    // null-aware key test.
    EXPECT_EQ(
        creator.GetWriteSql(),
        QStringLiteral("if not exists (select 1 from [dbo].[Orders] where ([id]=convert(int,:p_id_0) or ([id] is "
                       "null and convert(int,:p_id_0) is null)))\r\n"
                       "\tinsert into [dbo].[Orders] ([id],[name],[amount],[created],[data]) values (") +
            values +
            QStringLiteral(
                ")\r\nelse\r\n\tupdate [dbo].[Orders] set [name]=:p_name_0,"
                "[amount]=convert(decimal(18,2),:p_amount_0),[created]=convert(datetime,:p_created_0),"
                "[data]=:p_data_0 where ([id]=convert(int,:p_id_0) or ([id] is null and convert(int,:p_id_0) is "
                "null))"));
    // A load type the creator does not know falls back to the plain insert.
    table->LoadType = QStringLiteral("Something");
    EXPECT_EQ(creator.GetWriteSql(), insert);
}

TEST(SqlCreatorTest, StatementsForSqlite) {
    auto table =
        Table(QStringLiteral("Sqlite"), {{"id", ftLargeint, "integer"}, {"name", ftWideString, "text"}},
              QStringLiteral("Upsert"), QStringLiteral("id"));
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    // On SQLite, Upsert is two statements, the update and then an insert of the row only when no
    // row has its key. `is` compares with NULLs included.
    EXPECT_EQ(creator.GetWriteStatements(),
              (QStringList{QStringLiteral("update \"Orders\" set \"name\"=:p_name_0 where \"id\" is :p_id_0"),
                           QStringLiteral("insert into \"Orders\" (\"id\",\"name\") select :p_id_0,:p_name_0 where "
                                          "not exists (select 1 from \"Orders\" where \"id\" is :p_id_0)")}));
    // `GetWriteSql` joins those statements with ";\r\n".
    EXPECT_EQ(creator.GetWriteSql(), creator.GetWriteStatements().join(QStringLiteral(";\r\n")));
    table->LoadType = QStringLiteral("Update");
    EXPECT_EQ(creator.GetWriteSql(),
              QStringLiteral("update \"Orders\" set \"name\"=:p_name_0\r\nwhere \"id\" is :p_id_0 "));
}

// The update key: the one column the whole text names, or a "," list whose names may be quoted; each
// name becomes the destination's spelling of its column.
TEST(SqlCreatorTest, UpdateKeyListsNameTheirColumns) {
    auto table = Table(QStringLiteral("MsSql"),
                       {{"Region", ftWideString, "nvarchar(10)"}, {"Code", ftInteger, "int"},
                        {"Order Id", ftInteger, "int"}, {"a,b", ftInteger, "int"}, {"qty", ftInteger, "int"}},
                       QStringLiteral("Update"));
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    const struct {
        const char* Key;
        QStringList Columns;
    } cases[] = {
        {"code", {"Code"}},
        {" Order Id ", {"Order Id"}},
        {"a,b", {"a,b"}},
        {"region,code", {"Region", "Code"}},
        {" REGION , code ,", {"Region", "Code"}},
        {"\"Order Id\",[a,b]", {"Order Id", "a,b"}},
        {"code,Code", {"Code"}},
    };
    // The cases show the rules. The key is trimmed and matched without regard to case. A text that
    // names a column whole, such as "a,b", is taken as that column before any split. List items
    // are split at commas, empty items are dropped, quoting with "" or [] keeps a comma in a name,
    // and the same column named twice counts once.
    for (const auto& c : cases) {
        table->UpdateKey = QString::fromUtf8(c.Key);
        EXPECT_EQ(creator.KeyColumns(), c.Columns) << c.Key;
        EXPECT_NO_THROW(creator.CheckUpdateKey()) << c.Key;
    }
    // Inside "" a doubled quote stands for one quote, and inside [] a doubled ] stands for one ].
    // Spaces around items are trimmed and empty items skipped, which gives three names.
    EXPECT_EQ(TSqlCreator::SplitKeyList(QStringLiteral("\"a \"\"x\"\"\", [b]]c] ,, c")),
              (QStringList{"a \"x\"", "b]c", "c"}));
    table->UpdateKey = QStringLiteral("region,code");
    // A two-column key joins one condition per column with "and"; the remaining three columns are
    // set.
    EXPECT_EQ(creator.GetWriteSql(),
              QStringLiteral("update [dbo].[Orders] set [Order Id]=convert(int,:p_Order_Id_0),[a,b]=convert(int,:p_a_b_0),"
                             "[qty]=convert(int,:p_qty_0)\r\nwhere ([Region]=:p_Region_0 or ([Region] is null and "
                             ":p_Region_0 is null)) and ([Code]=convert(int,:p_Code_0) or ([Code] is null and "
                             "convert(int,:p_Code_0) is null)) "));
    // An Update whose key takes every column has nothing to set.
    table->FieldNames = QStringList{QStringLiteral("Region"), QStringLiteral("Code")};
    // Only the two key columns remain to be written. The message repeats the key as given
    // ("region,code") along with the qualified table name.
    try {
        creator.CheckUpdateKey();
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("The load type Update has no column to set besides the update key "
                                                  "region,code in the destination table [dbo].[Orders]; no row was "
                                                  "written."));
    }
    // Upsert is accepted with the same columns, since its insert branch still writes them.
    table->LoadType = QStringLiteral("Upsert");
    EXPECT_NO_THROW(creator.CheckUpdateKey());
}

// An Update or Upsert whose key names no destination column never gets a statement.
TEST(SqlCreatorTest, UpdateKeyMustNameADestinationColumn) {
    auto table =
        Table(QStringLiteral("MsSql"), kOrderColumns, QStringLiteral("Update"), QStringLiteral("OrderNo"));
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    // `GetWriteSql` itself refuses a key that names no destination column.
    try {
        creator.GetWriteSql();
        FAIL() << "the statement must be refused";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("The update key OrderNo is not a column of the destination table "
                                 "[dbo].[Orders]; no row was written."));
    }
    table->LoadType = QStringLiteral("Upsert");
    table->UpdateKey.clear();
    try {
        creator.CheckUpdateKey();
        FAIL() << "an empty key must be refused";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("The load type Upsert needs an update key, and none is set; no row "
                                 "was written to [dbo].[Orders]."));
    }
    // Append uses no key, so an empty key is accepted.
    table->LoadType = QStringLiteral("Append");
    EXPECT_NO_THROW(creator.CheckUpdateKey());
}

TEST(SqlCreatorTest, LiteralsForSqlServer) {
    auto table = Table(QStringLiteral("MsSql"), {{"t", ftWideString, "nvarchar(50)"},
                                                 {"d", ftDateTime, "datetime"},
                                                 {"n", ftFloat, "float"},
                                                 {"i", ftInteger, "int"},
                                                 {"b", ftBoolean, "bit"},
                                                 {"v", ftVarBytes, "varbinary(10)"},
                                                 {"m", ftFMTBcd, "decimal(38,10)"},
                                                 {"g", ftLargeint, "bigint"}});
    // "none" is the null text of column t; the case "NONE" shows it matches whatever its letter
    // case.
    table->NullTexts.SetValue(QStringLiteral("t"), QStringLiteral("none"));
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    const QString insert = creator.GetWriteSql();
    // Texts such as "NULL" or "(null)" stay strings. Only the null flag or the column's null text
    // gives null, and an empty text with the flag unset stays ''. Non-ASCII text gets the N
    // prefix. Decimal values stay quoted inside convert, so all 38 digits reach the server. Empty
    // binary gives "0x", while the text "null" in a binary column gives null.
    const struct {
        int Column;
        const char* Value;
        bool Null;
        const char* Expected; // the values part of the statement after the substitution
    } cases[] = {
        {0, "O'Brien", false, "'O''Brien'"},
        {0, "NULL", false, "'NULL'"},
        {0, "null", false, "'null'"},
        {0, "(null)", false, "'(null)'"},
        {0, "NONE", false, "null"},
        {0, "", false, "''"},
        {0, "", true, "null"},
        {0, "x'&y\r\nz", false, "'x''&y\r\nz'"},
        {0, "aä😀", false, "N'aä😀'"},
        {1, "1900-01-01", false, "null"},
        {1, "2024-01-02 03:04:05.007", false, "convert(datetime,'20240102 03:04:05.007')"},
        {1, "", true, "null"},
        {2, "(1,234.50)", false, "convert(float,1234.50)"},
        {2, "N/A", false, "convert(float,null)"},
        {2, "1.7976931348623157e+308", false, "convert(float,1.7976931348623157e+308)"},
        {3, "-2147483648", false, "convert(int,-2147483648)"},
        {4, "True", false, "convert(bit,1)"},
        {4, "", false, "convert(bit,null)"},
        {5, "0AFF00", false, "0x0AFF00"},
        {5, "", false, "0x"},
        {5, "null", false, "null"},
        {6, "-1234567890123456789012345678.0123456789", false,
         "convert(decimal(38,10),'-1234567890123456789012345678.0123456789')"},
        {7, "9223372036854775807", false, "convert(bigint,9223372036854775807)"},
    };
    // Everything up to and including "values (", which is 8 characters; a substitution must never
    // change the column list before it.
    const QString head = insert.left(insert.indexOf(QStringLiteral("values (")) + 8);
    for (const auto& c : cases) {
        // A fresh creator for each case, because the first value a creator reads fixes its number
        // format, and one case would otherwise set the format for the next.
        TSqlCreator fresh;
        fresh.SetTableStruct(table.get());
        const QString statement = fresh.GetWriteSql();
        const QString result =
            fresh.ReplaceParamWithLiteral(statement, c.Column, QString::fromUtf8(c.Value), c.Null);
        // `ParamTexts` holds each column's whole placeholder expression, such as
        // convert(int,:p_i_0), and that whole expression is what the literal replaces.
        const QString expression = fresh.ParamTexts.at(c.Column);
        const QString expected = QString(statement).replace(expression, QString::fromUtf8(c.Expected));
        EXPECT_EQ(result, expected) << c.Column << " " << c.Value;
        EXPECT_TRUE(result.startsWith(head));
    }
}

TEST(SqlCreatorTest, LiteralsRefuseValuesTheColumnCannotTake) {
    auto table = Table(QStringLiteral("Sqlite"),
                       {{"n", ftFloat, "real"}, {"v", ftBlob, "blob"}, {"b", ftBoolean, "bit"}});
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    const QString statement = creator.GetWriteSql();
    // A number column's value that is no number would become statement text.
    EXPECT_THROW(creator.ReplaceParamWithLiteral(statement, 0, QStringLiteral("1); drop table x; --")),
                 EConvertError);
    EXPECT_THROW(creator.ReplaceParamWithLiteral(statement, 1, QStringLiteral("not hex")), EConvertError);
    EXPECT_THROW(creator.ReplaceParamWithLiteral(statement, 2, QStringLiteral("maybe")), EConvertError);
    // Valid hex is written in the SQLite form X'..' with upper-case digits; the other placeholders
    // stay as they were.
    EXPECT_EQ(
        creator.ReplaceParamWithLiteral(statement, 1, QStringLiteral("0aff")),
        QStringLiteral("insert into \"Orders\" (\"n\",\"v\",\"b\") \r\n  values (:p_n_0,X'0AFF',:p_b_0) "));
}

// Only the statement's own placeholders are replaced, each as a whole name, and never inside a
// literal that an earlier substitution brought in.
TEST(SqlCreatorTest, PlaceholdersAreReplacedAsWholeNamesOutsideLiterals) {
    // The two columns get p_A_B_0 and p_A_B_0_001. The first value holds text that looks like both
    // of them. The second substitution must then replace :p_A_B_0_001 only where it stands outside
    // the quoted literal, and must not take p_A_B_0 as a prefix of it.
    auto table =
        Table(QStringLiteral("Sqlite"), {{"A B", ftWideString, "text"}, {"A-B", ftWideString, "text"}});
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    QString statement = creator.GetWriteSql();
    statement = creator.ReplaceParamWithLiteral(statement, 0, QStringLiteral(":p_A_B_0_001 and :p_A_B_0"));
    EXPECT_EQ(statement,
              QStringLiteral("insert into \"Orders\" (\"A B\",\"A-B\") \r\n  values (':p_A_B_0_001 and "
                             ":p_A_B_0',:p_A_B_0_001) "));
    statement = creator.ReplaceParamWithLiteral(statement, 1, QStringLiteral("second"));
    EXPECT_EQ(statement,
              QStringLiteral("insert into \"Orders\" (\"A B\",\"A-B\") \r\n  values (':p_A_B_0_001 and "
                             ":p_A_B_0','second') "));
}

// The number format of a column is fixed by the first value of the run.
TEST(SqlCreatorTest, FirstValueFixesTheNumberFormat) {
    auto table = Table(QStringLiteral("Sqlite"), {{"n", ftFloat, "real"}});
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    // `Prepare` leaves the format open. "1.234,5" then fixes '.' as the grouping mark and ',' as
    // the decimal mark, which gives 1234.5, so "2.000" that follows reads as 2000.
    creator.Prepare();
    bool whole = false;
    EXPECT_EQ(creator.Literal(0, QStringLiteral("1.234,5"), false, whole), QStringLiteral("1234.5"));
    EXPECT_EQ(creator.Literal(0, QStringLiteral("2.000"), false, whole), QStringLiteral("2000"));
    // A second `Prepare` clears the fixed format, so "2.000" is now read with '.' as the decimal
    // mark.
    creator.Prepare();
    EXPECT_EQ(creator.Literal(0, QStringLiteral("2.000"), false, whole), QStringLiteral("2.000"));
}

TEST(SqlCreatorTest, NullIf) {
    auto table = Table(QStringLiteral("Sqlite"), {{"a", ftWideString, "text"}, {"b", ftWideString, "text"}});
    table->NullTexts.SetValue(QStringLiteral("a"), QStringLiteral("n.a."));
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    creator.Prepare();
    // The null text matches whatever its letter case, and the column can be given by name or by
    // index. An empty text is not a null text, and column b has none.
    EXPECT_TRUE(creator.IsNullIfValue(QStringLiteral("a"), QStringLiteral("N.A.")));
    EXPECT_TRUE(creator.IsNullIfValue(0, QStringLiteral("n.a.")));
    EXPECT_FALSE(creator.IsNullIfValue(0, QStringLiteral("")));
    EXPECT_FALSE(creator.IsNullIfValue(1, QStringLiteral("n.a.")));
}

// ISO date-time values keep their fraction and offset; other spellings go through the column's format.
TEST(SqlCreatorTest, DateTexts) {
    auto table = Table(QStringLiteral("MsSql"), {{"d", ftDateTime, "datetime"},
                                                 {"o", ftTimeStampOffset, "datetimeoffset"},
                                                 {"a", ftDateTime, "datetime"}});
    table->DateFormats.SetValue(QStringLiteral("d"), QStringLiteral("dd/mm/yyyy"));
    table->DateFormats.SetValue(QStringLiteral("o"), QStringLiteral("yyyy-mm-dd hh24:mi:ssTZR"));
    table->DateFormats.SetValue(QStringLiteral("a"), QStringLiteral("detect per record"));
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    creator.Prepare();
    // The dd/mm/yyyy format turns "15/01/2020" into ISO. A value already in ISO form passes
    // through unchanged, whatever the format.
    EXPECT_EQ(creator.GetDateText(0, QStringLiteral("15/01/2020")), QStringLiteral("2020-01-15"));
    EXPECT_EQ(creator.GetDateText(0, QStringLiteral("2020-01-15")), QStringLiteral("2020-01-15"));
    EXPECT_EQ(creator.GetDateText(1, QStringLiteral("2020-01-15 10:00:00.0500000 +05:30")),
              QStringLiteral("2020-01-15 10:00:00.0500000 +05:30"));
    EXPECT_EQ(creator.GetDateText(QStringLiteral("d"), QStringLiteral("15/01/2020")),
              QStringLiteral("2020-01-15"));
    // An offset reaches only a column that keeps it; datetime would refuse the text, so there the
    // zone is handled as the date rules say (removed).
    for (const char* value : {"2020-01-15 10:00:00+05:30", "2020-01-15 10:00:00 +05:30"}) {
        EXPECT_EQ(creator.GetDateText(1, QString::fromLatin1(value)), QString::fromLatin1(value));
        EXPECT_EQ(creator.GetDateText(2, QString::fromLatin1(value)), QStringLiteral("2020-01-15 10:00:00")) << value;
        EXPECT_EQ(creator.GetDateText(QStringLiteral("a"), QString::fromLatin1(value)),
                  QStringLiteral("2020-01-15 10:00:00"));
    }
    // An ISO value with a 'T' separator and a fraction stays as it is in a datetime column.
    EXPECT_EQ(creator.GetDateText(2, QStringLiteral("2020-01-15T10:00:00.123")), QStringLiteral("2020-01-15T10:00:00.123"));
}

// The literal of each date type in parameter-free statements (the retry of a batch, SQL files): the
// spelling that SQL Server reads alike in every language and DATEFORMAT. The old form
// '2022-05-06 10:00:00.000' is 5 June in a datetime column under British, German or French.
TEST(SqlCreatorTest, DateLiteralsReadAlikeInEveryLanguage) {
    auto table = Table(QStringLiteral("MsSql"), {{"d", ftDate, "date"},
                                                 {"t", ftTime, "time(7)"},
                                                 {"dt", ftDateTime, "datetime"},
                                                 {"sdt", ftDateTime, "smalldatetime"},
                                                 {"dt2", ftTimeStamp, "datetime2(7)"},
                                                 {"dto", ftTimeStampOffset, "datetimeoffset(7)"}});
    TSqlCreator creator;
    creator.SetTableStruct(table.get());
    const QString statement = creator.GetWriteSql();
    const struct {
        int Column;
        const char* Value;
        const char* Expected;
    } cases[] = {
        {0, "2022-05-06", "convert(date,'2022-05-06')"},
        {0, "2022-05-06 10:11:12", "convert(date,'2022-05-06')"},
        {1, "10:00:00.1234567", "convert(time(7),'10:00:00.1234567')"},
        {2, "2022-05-06 10:00:00.000", "convert(datetime,'20220506 10:00:00.000')"},
        {2, "2022-05-30", "convert(datetime,'20220530')"},
        {2, "2022-05-06 10:00:00.1234567", "convert(datetime,'20220506 10:00:00.123')"},
        {3, "2022-05-06 10:00:29.999", "convert(smalldatetime,'20220506 10:00:29.999')"},
        {4, "2022-05-06 10:00:00.1234567", "convert(datetime2(7),'2022-05-06T10:00:00.1234567')"},
        {5, "2022-05-06 10:00:00.1234567 +05:30",
         "convert(datetimeoffset(7),'2022-05-06T10:00:00.1234567+05:30')"},
    };
    for (const auto& c : cases) {
        // A fresh creator for each case, so no value read in one case affects the format of the
        // next.
        TSqlCreator fresh;
        fresh.SetTableStruct(table.get());
        const QString result = fresh.ReplaceParamWithLiteral(statement, c.Column, QString::fromUtf8(c.Value));
        const QString expected =
            QString(statement).replace(fresh.ParamTexts.at(c.Column), QString::fromUtf8(c.Expected));
        EXPECT_EQ(result, expected) << c.Column << " " << c.Value;
    }
    // SQLite reads dates by no language: its texts stay as prepared.
    auto sqlite = Table(QStringLiteral("Sqlite"), {{"dt", ftDateTime, "datetime"}});
    TSqlCreator lite;
    lite.SetTableStruct(sqlite.get());
    lite.Prepare();
    bool whole = false;
    // On SQLite the literal is the quoted text, with no convert wrapper.
    EXPECT_EQ(lite.Literal(0, QStringLiteral("2022-05-06 10:00:00.000"), false, whole),
              QStringLiteral("'2022-05-06 10:00:00.000'"));
}
