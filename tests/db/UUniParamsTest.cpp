/*
 * Tests the parameter parser and parameter values without a connection. The first test feeds SQL
 * texts to Parse and checks three results for each: the ODBC text with each marker turned into
 * "?", the distinct parameter names in the order first seen, and for each marker the index of the
 * parameter it binds. The second test checks that a parameter takes the type of its first value
 * unless a type was set, how elements of parameter arrays are indexed and set to NULL, and the
 * error for an unknown name.
 */
#include "db/UUniError.h"
#include "db/UUniParams.h"

#include <gtest/gtest.h>

TEST(UniParamsTest, MarkersBecomeQuestionMarksOutsideStringsNamesAndComments) {
    const struct {
        const char* Sql;
        const char* Odbc;
        const char* Names; // parameter names in order, joined by ","; "?" stands for an unnamed one
        // For each marker in the text, the index of the parameter it binds, joined by ","; in the
        // second case both :x and :X bind parameter 0, so names match without regard to case.
        const char* Positions;
    } cases[] = {
        {"insert into t values (:id, :Name)", "insert into t values (?, ?)", "id,Name", "0,1"},
        {"select * from t where a = :x or b = :X", "select * from t where a = ? or b = ?", "x", "0,0"},
        {"select ':no', \"a:b\", [c:d] from t -- :none\nwhere e = :yes /* :not */",
         "select ':no', \"a:b\", [c:d] from t -- :none\nwhere e = ? /* :not */", "yes", "0"},
        {"select 'it''s :no' , :a", "select 'it''s :no' , ?", "a", "0"},
        {"select geography::Point(1, 2, 4326), :p", "select geography::Point(1, 2, 4326), ?", "p", "0"},
        {"insert into t values (?, ?)", "insert into t values (?, ?)", "?,?", "0,1"},
        {"insert into t values (:\"Order Date\", :[Unit Price])", "insert into t values (?, ?)",
         "Order Date,Unit Price", "0,1"},
        {"select 1 /* nested /* :x */ still :y */ , :z", "select 1 /* nested /* :x */ still :y */ , ?", "z", "0"},
        {"select :ä1, :a_b$", "select ?, ?", "ä1,a_b$", "0,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Sql);
        TUniParams params;
        params.Parse(QString::fromUtf8(c.Sql));
        EXPECT_EQ(params.OdbcSql(), QString::fromUtf8(c.Odbc));
        QStringList names;
        // Count() counts distinct parameters, not markers: the second case has two markers and one
        // name.
        for (int i = 0; i < params.Count(); ++i)
            names << (params[i].Name().isEmpty() ? QStringLiteral("?") : params[i].Name());
        EXPECT_EQ(names.join(QLatin1Char(',')), QString::fromUtf8(c.Names));
        QStringList positions;
        for (const int p : params.Positions())
            positions << QString::number(p);
        EXPECT_EQ(positions.join(QLatin1Char(',')), QString::fromUtf8(c.Positions));
    }
}

TEST(UniParamsTest, ValuesTypesAndArrays) {
    TUniParams params;
    params.Parse(QStringLiteral("select :a, :b"));
    // "A" finds the parameter written as ":a".
    TUniParam& a = params.ParamByName(QStringLiteral("A"));
    EXPECT_TRUE(a.IsNull());
    a.SetAsString(QStringLiteral("x"));
    EXPECT_EQ(a.DataType(), ftWideString); // an untyped parameter takes the type of its first value
    a.SetDataType(ftFMTBcd);
    a.SetAsInteger(5);
    EXPECT_EQ(a.DataType(), ftFMTBcd); // a typed one keeps its type
    params.SetArraySize(3);
    EXPECT_EQ(params[1].ArraySize(), 3);
    params[1].SetAsFloat(2, 1.5);
    // Only element 2 was set; elements 0 and 1 are still NULL.
    EXPECT_TRUE(params[1].IsNull(0));
    EXPECT_EQ(std::get<double>(params[1].Item(2)), 1.5);
    params[1].SetNull(2);
    EXPECT_TRUE(params[1].IsNull(2));
    try {
        params.ParamByName(QStringLiteral("c"));
        FAIL();
    } catch (const EUniError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Parameter 'c' not found"));
    }
}
