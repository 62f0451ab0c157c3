/*
 * Tests TRecentFileList on a registry store redirected to a temporary folder. Adding a path
 * already in the list moves it to the front, and the list is cut to its maximum count. The entries
 * persist as values File1 to FileN, which other objects can read.
 */
#include "common/BwTestEnvironment.h"

#include "platform/URegistry.h"

#include <gtest/gtest.h>

TEST(RecentFileListTest, NewestFirstWithoutDuplicatesAndAtMostMaxCount) {
    TTempFolder dir;
    // The root scope points the store at the temporary folder for the length of the test.
    TRegistryRootScope root(dir.Path());
    TRecentFileList list(QStringLiteral("Brindlewick\\TableSessions"), 3);
    EXPECT_TRUE(list.Items().isEmpty());
    list.Add(QStringLiteral("/s/a.uld"));
    list.Add(QStringLiteral("/s/b.uld"));
    // Re-adding a.uld moves it to the front rather than storing a second copy.
    list.Add(QStringLiteral("/s/a.uld"));
    EXPECT_EQ(list.Items(), QStringList({QStringLiteral("/s/a.uld"), QStringLiteral("/s/b.uld")}));
    list.Add(QStringLiteral("/s/c.uld"));
    // With a maximum of 3, adding d pushes the oldest entry, b, off the end.
    list.Add(QStringLiteral("/s/d.uld"));
    EXPECT_EQ(list.Items(), QStringList({QStringLiteral("/s/d.uld"), QStringLiteral("/s/c.uld"),
                                         QStringLiteral("/s/a.uld")}));
    // Kept in the store, readable by another object, as values File1 (newest) to FileN.
    TRegistryKey key(QStringLiteral("Brindlewick\\TableSessions"));
    EXPECT_EQ(key.ReadString(QStringLiteral("File1")), QStringLiteral("/s/d.uld"));
    EXPECT_EQ(key.ValueNames().size(), 3);
    list.Remove(QStringLiteral("/s/c.uld"));
    EXPECT_EQ(TRecentFileList(QStringLiteral("Brindlewick\\TableSessions")).Items(),
              QStringList({QStringLiteral("/s/d.uld"), QStringLiteral("/s/a.uld")}));
    list.Clear();
    EXPECT_TRUE(list.Items().isEmpty());

    // More than nine entries are read back in their order, not in the store's text order.
    TRecentFileList longList(QStringLiteral("Brindlewick\\QuerySessions"));
    for (int i = 1; i <= 12; ++i)
        longList.Add(QStringLiteral("/q/%1.ulq").arg(i));
    const QStringList items = longList.Items();
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items.first(), QStringLiteral("/q/12.ulq"));
    EXPECT_EQ(items.last(), QStringLiteral("/q/3.ulq"));
}
