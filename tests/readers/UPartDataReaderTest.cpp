/*
 * Tests two wrapping readers over an in-memory source. TPartColumnDataReader selects, reorders or
 * blanks columns by index texts, and its adapter wraps only when the wanted names differ from the
 * source's. TPartRowDataReader exposes a window of rows from a 1-based start and a count. Numbered
 * builds the source. Copied replays the converter's loop, tagging each first-column value with the
 * wrapper's record index, so the tests can check both totals and which rows came through.
 */
#include "common/BwMemoryReader.h"
#include "common/BwTestEnvironment.h"

#include "core/UExceptions.h"
#include "readers/UPartColumnDataReader.h"
#include "readers/UPartRowDataReader.h"

#include <gtest/gtest.h>

namespace {
// `rows` rows of three columns a, b, c holding "a<n>", NULL and "c<n>".
TMemoryReader Numbered(int rows) {
    TMemoryReader reader;
    reader.Names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Rows are numbered from 1, so source row n holds "a<n>".
    for (int i = 1; i <= rows; ++i)
        reader.Rows << TMemoryReader::TRow{QStringLiteral("a%1").arg(i), std::nullopt,
                                           QStringLiteral("c%1").arg(i)};
    return reader;
}

// The rows the converter copies through `reader`: positioned with GotoIndex(1) when the total allows,
// ended by HasNext or by the row number passing the total.
QStringList Copied(TDataReader& reader) {
    QStringList values;
    reader.Open();
    // With a known total of zero the reader is never positioned.
    if (reader.IsTotalUnknown() || reader.GetTotalRows() > 0)
        reader.GotoIndex(1);
    // With a known total, reading stops once the index passes it, even if the source holds more
    // rows.
    while (reader.HasNext() &&
           (reader.IsTotalUnknown() || reader.GetRecordIndex() <= reader.GetTotalRows())) {
        // The index is the wrapper's own, so the first row of a window shows as 1 whatever the
        // skip.
        values << QStringLiteral("%1:%2").arg(reader.GetRecordIndex()).arg(reader.FilteredValue(0));
        reader.Next();
    }
    return values;
}
} // namespace

TEST(PartColumnReaderTest, SelectsReordersAndFillsMissingColumns) {
    TMemoryReader inner = Numbered(2);
    // "2" picks c, "-1" is a missing column, "0" picks a and "1" picks b, which is NULL in every
    // row; that gives four output fields.
    TPartColumnDataReader reader(
        &inner, {QStringLiteral("2"), QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("1")});
    reader.Open();
    EXPECT_EQ(reader.GetFieldCount(), 4);
    EXPECT_EQ(reader.GetFieldName(0), QStringLiteral("c"));
    EXPECT_EQ(reader.GetFieldName(1), QString());
    EXPECT_EQ(reader.GetValue(0), QStringLiteral("c1"));
    // Output field 2 is source column 0.
    EXPECT_EQ(reader.FilteredValue(2), QStringLiteral("a1"));
    // A missing column is empty text, not NULL; the inner NULL stays NULL.
    EXPECT_EQ(reader.GetValue(1), QString());
    EXPECT_FALSE(reader.IsNull(1));
    EXPECT_TRUE(reader.IsNull(3));
    EXPECT_FALSE(reader.IsNull(0));
    reader.Next();
    EXPECT_EQ(reader.GetValue(0), QStringLiteral("c2"));
    // The description nests the wrapper's line above the inner reader's own.
    EXPECT_EQ(reader.GetDescription(), QStringLiteral("FilterDataReader class TPartColumnDataReader\r\n "
                                                      "DataReader class TMemoryReader\r\n Desc: memory"));

    // A non-numeric index is accepted when the reader is built and only fails when a value is
    // read.
    TPartColumnDataReader broken(&inner, {QStringLiteral("x")});
    EXPECT_THROW(broken.GetValue(0), EConvertError);
}

TEST(PartColumnReaderTest, AdapterWrapsOnlyWhenTheSelectionDiffers) {
    TMemoryReader inner = Numbered(1);
    TPartColumnDataReaderAdapter adapter;
    const QStringList all = inner.Names;
    // The same names in the same order return the source itself; an empty selection does too, here
    // with 3 as the fourth argument.
    EXPECT_EQ(adapter.Adapt(&inner, all, all, 0), &inner);
    EXPECT_EQ(adapter.Adapt(&inner, {}, all, 3), &inner);
    TDataReader* reordered =
        adapter.Adapt(&inner, {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}, all, 0);
    ASSERT_NE(reordered, &inner);
    EXPECT_EQ(adapter.Reader()->ColumnIndexes(), (QStringList{"2", "0", "1"}));
    // A name the source lacks maps to "-1", and Reader() now returns this latest wrapper.
    TDataReader* missing = adapter.Adapt(&inner, {QStringLiteral("a"), QStringLiteral("zz")}, all, 0);
    EXPECT_EQ(adapter.Reader(), missing);
    EXPECT_EQ(adapter.Reader()->ColumnIndexes(), (QStringList{"0", "-1"}));
}

TEST(PartRowReaderTest, SkipsAndLimitsRows) {
    // Each row is Skip, Load and the expected window over 100 source rows. Skipping 90 and loading
    // 20 leaves only a91 to a100, so the total is 10; skipping all 100 gives 0 rows.
    const struct {
        int Skip;
        int Load;
        int Total;
        const char* First;
        const char* Last;
    } cases[] = {
        {10, 20, 20, "1:a11", "20:a30"},
        {90, 20, 10, "1:a91", "10:a100"},
        {0, 5, 5, "1:a1", "5:a5"},
        {100, 5, 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        TMemoryReader inner = Numbered(100);
        // The start is 1-based, so Skip + 1 is the first row taken.
        TPartRowDataReader reader(&inner, c.Skip + 1, c.Load);
        reader.Open();
        EXPECT_EQ(reader.GetTotalRows(), c.Total) << c.Skip;
        const QStringList rows = Copied(reader);
        EXPECT_EQ(rows.size(), c.Total) << c.Skip;
        if (c.First) {
            EXPECT_EQ(rows.first(), QString::fromLatin1(c.First));
            EXPECT_EQ(rows.last(), QString::fromLatin1(c.Last));
        }
    }
}

// An unknown inner total: the part ends after its rows or at the end of the source, and the source is
// still positioned at the first selected row.
TEST(PartRowReaderTest, UnknownInnerTotal) {
    TMemoryReader inner = Numbered(12);
    inner.Total = -1;
    inner.TotalUnknown = true;
    // Start 4 with count 5 takes a4 to a8, and the wrapper reports a known total of 5 even though
    // its source has none.
    TPartRowDataReader reader(&inner, 4, 5);
    EXPECT_FALSE(reader.IsTotalUnknown());
    EXPECT_EQ(reader.GetTotalRows(), 5);
    const QStringList rows = Copied(reader);
    EXPECT_EQ(rows, (QStringList{"1:a4", "2:a5", "3:a6", "4:a7", "5:a8"}));

    TMemoryReader shortInner = Numbered(6);
    shortInner.Total = -1;
    shortInner.TotalUnknown = true;
    // Asking for 50 rows of a 6-row source ends at the source's end, after a4 to a6.
    TPartRowDataReader tail(&shortInner, 4, 50);
    EXPECT_EQ(Copied(tail), (QStringList{"1:a4", "2:a5", "3:a6"}));
}
