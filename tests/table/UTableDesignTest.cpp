/*
 * Tests TTableDesign, which is filled from name/type pairs or set up by hand, checked against a
 * TTableCreator, and turned into a TTableInfo that the creator builds SQL from. The first test
 * covers how names that clean to the same text are made unique. The second covers the chain Check,
 * then ToTableInfo, then BuildSql.
 */
#include "common/BwTestEnvironment.h"

#include "db/UDBObjectFactory.h"
#include "db/UTableInfo.h"
#include "table/UTableCreator.h"
#include "table/UTableDesign.h"

#include <gtest/gtest.h>

TEST(TableDesignTest, NamesThatCleanAlikeGetNumberedSuffixes) {
    const std::unique_ptr<TTableCreator> creator = TTableCreator::ForDBType(QStringLiteral("MsSql"));
    TNameValueList fields;
    fields.SetValue(QStringLiteral("A B"), QStringLiteral("int"));
    fields.SetValue(QStringLiteral("A-B"), QStringLiteral("int"));
    fields.SetValue(QStringLiteral("A+B"), QString());
    TTableDesign design;
    // Each name is cleaned to A_B. Each later clash gets a _001 suffix added to the last name
    // taken, so the expected names are A_B, A_B_001 and A_B_001_001 rather than a count up to
    // _002.
    design.FillFromFields(fields, *creator);
    ASSERT_EQ(design.Columns.size(), 3);
    EXPECT_EQ(design.Columns.at(0).Name, QStringLiteral("A_B"));
    EXPECT_EQ(design.Columns.at(1).Name, QStringLiteral("A_B_001"));
    EXPECT_EQ(design.Columns.at(2).Name, QStringLiteral("A_B_001_001"));
    // A field with an empty type takes the creator's DefaultType.
    EXPECT_EQ(design.Columns.at(2).DataType, creator->DefaultType);
    // At the name limit the cut-off number counts up.
    EXPECT_EQ(TTableDesign::UniqueName(QStringLiteral("abcdef_001"), {QStringLiteral("abcdef_001")}, 10),
              QStringLiteral("abcdef_002"));
}

TEST(TableDesignTest, TheDesignReadsIntoADescriptionWithTheNotNullMarksKept) {
    const std::unique_ptr<TTableCreator> creator = TTableCreator::ForDBType(QStringLiteral("MsSql"));
    TTableDesign design;
    design.Schema = QStringLiteral("dbo");
    design.TableName = QStringLiteral(" t ");
    design.Columns = {{QStringLiteral("id"), QStringLiteral("int"), QString(), true, true, false},
                      {QStringLiteral("qty"), QStringLiteral("int"), QStringLiteral("1"), true, false, false},
                      {QStringLiteral("note"), QStringLiteral("xml"), QString(), false, false, false}};
    design.Indexes = {{QStringLiteral("ix_q"), QStringLiteral("qty , note"), false}};
    EXPECT_TRUE(design.Check(*creator).IsEmpty());
    TTableInfo info;
    design.ToTableInfo(info);
    // ToTableInfo trims the table name from " t " to "t" and strips the spaces around commas in
    // index column lists.
    EXPECT_EQ(info.TableName, QStringLiteral("t"));
    EXPECT_EQ(info.IndexFields.Value(QStringLiteral("ix_q")), QStringLiteral("qty,note"));
    creator->BuildSql(info);
    // The description is detached before CreateSql is read, and the expected fragment shows the
    // statement is kept afterwards.
    creator->SetTableInfo(nullptr);
    EXPECT_TRUE(creator->CreateSql.contains(QStringLiteral("[qty] int DEFAULT '1'  not null")))
        << creator->CreateSql.toStdString() << info.Describe().toStdString();

    // Making the xml column a key turns Check's empty result into this message.
    design.Columns[2].PrimaryKey = true;
    EXPECT_EQ(design.Check(*creator).Message, QStringLiteral("can not set primary key to data type xml"));
}
