#include "common/BwTestEnvironment.h"

#include "parsing/UDateFormatMatcher.h"
#include "parsing/UMsSqlDateFormatParser.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// A destination table with a few typed columns and an optional parser.
class TFakeColumns : public TDateColumnSource {
public:
    QHash<QString, TFieldType> Types;
    TDateFormatParser* Parser = nullptr;

    std::optional<TFieldType> FieldDataTypeOf(const QString& fieldName) const override {
        const auto found = Types.constFind(fieldName);
        return found == Types.constEnd() ? std::nullopt : std::optional<TFieldType>(found.value());
    }
    TDateFormatParser* DateFormatParser() const override { return Parser; }
};

const QList<QStringList> Sample = {{"1", "15.01.2020", "x"}, {"2", "2020-01-15 10:30:00.123", "y"}};

TEST(DateFormatMatcherTest, TableMatcherDetectsDateColumnsOnly) {
    TMsSqlDateFormatParser parser;
    TFakeColumns columns;
    columns.Parser = &parser;
    columns.Types = {{"Id", ftInteger},   {"Stamp", ftDateTime},     {"Day", ftDate},       {"At", ftTime},
                     {"Ts", ftTimeStamp}, {"Tz", ftTimeStampOffset}, {"Name", ftWideString}};
    const TTableDateFormatMatcher matcher(&columns);
    EXPECT_TRUE(matcher.IsEnabled());
    for (const char* field : {"Stamp", "Day", "At", "Ts", "Tz"})
        EXPECT_EQ(matcher.Match(QString::fromLatin1(field), 1, Sample),
                  QStringLiteral("yyyy-mm-dd hh:mi:ss.nnn"))
            << field;
    EXPECT_EQ(matcher.Match(QStringLiteral("Id"), 1, Sample), QString());
    EXPECT_EQ(matcher.Match(QStringLiteral("Name"), 1, Sample), QString());
    EXPECT_EQ(matcher.Match(QStringLiteral("stamp"), 1, Sample), QString()); // no such column
    EXPECT_EQ(matcher.Match(QStringLiteral("Stamp"), 5, Sample), QStringLiteral("yyyy-mm-dd hh:mi:ss"));
    EXPECT_EQ(matcher.FormatList(), parser.FormatList());
}

TEST(DateFormatMatcherTest, NothingWithoutParserOrInTheBase) {
    TFakeColumns columns;
    columns.Types = {{"Stamp", ftDateTime}};
    const TTableDateFormatMatcher matcher(&columns);
    EXPECT_EQ(matcher.Match(QStringLiteral("Stamp"), 1, Sample), QString());
    EXPECT_TRUE(matcher.FormatList().isEmpty());

    const TDateFormatMatcher base;
    EXPECT_FALSE(base.IsEnabled());
    EXPECT_EQ(base.GetParser(), nullptr);
    EXPECT_EQ(base.Match(QStringLiteral("Stamp"), 1, Sample), QString());
    EXPECT_TRUE(base.FormatList().isEmpty());
}

} // namespace
