/*
 * Tests for the registry wrapper, special folders and regional settings. Reading a missing value
 * creates it empty, and keys and subkeys persist between key objects. The data folder is returned
 * with a trailing separator, or creating it throws with the native path. Regional-settings scopes
 * nest and restore, and key and value names may contain slashes.
 */
#include "common/BwTestEnvironment.h"

#include "core/UExceptions.h"
#include "platform/URegionalSettings.h"
#include "platform/URegistry.h"
#include "platform/USpecialFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(RegistryTest, ReadingAMissingValueCreatesItEmpty) {
    TTempFolder dir;
    // The scope redirects the store to a temporary folder, so each test starts from an empty
    // store.
    TRegistryRootScope root(dir.Path());
    {
        TRegistryKey key(TRegistryKey::ProductKey());
        EXPECT_FALSE(key.ValueExists(QStringLiteral("NotShowLaunch")));
        // Reading a value that does not exist returns an empty string and leaves the value behind,
        // so ValueExists turns from false to true.
        EXPECT_EQ(key.ReadString(QStringLiteral("NotShowLaunch")), QString());
        EXPECT_TRUE(key.ValueExists(QStringLiteral("NotShowLaunch")));
        // The block ends after this write, so the check of Other below goes through a newly
        // created key object rather than the one that wrote it.
        key.WriteString(QStringLiteral("Other"), QStringLiteral("v"));
    }
    TRegistryKey sub(QStringLiteral("Brindlewick\\TableSessions"));
    sub.WriteString(QStringLiteral("0"), QStringLiteral("c:\\a.uld"));
    TRegistryKey again(TRegistryKey::ProductKey());
    EXPECT_EQ(again.ReadString(QStringLiteral("Other")), QStringLiteral("v"));
    // The subkey was created through the path "Brindlewick\\TableSessions", so this expects
    // ProductKey() to name the Brindlewick key, with TableSessions as its only subkey.
    EXPECT_EQ(again.SubKeyNames(), QStringList{QStringLiteral("TableSessions")});
    EXPECT_EQ(TRegistryKey(QStringLiteral("Brindlewick\\TableSessions")).ReadString(QStringLiteral("0")),
              QStringLiteral("c:\\a.uld"));
    again.DeleteSubKey(QStringLiteral("TableSessions"));
    // After DeleteSubKey, opening the same path gives a key with no values rather than failing.
    EXPECT_TRUE(TRegistryKey(QStringLiteral("Brindlewick\\TableSessions")).ValueNames().isEmpty());
}

TEST(SpecialFoldersTest, DataFolderIsCreatedWithTrailingSeparatorOrFailsWithItsPath) {
    TTempFolder dir;
    TSpecialFoldersScope scope(dir.File(QStringLiteral("roaming")), dir.File(QStringLiteral("docs")));
    const QString folder = TSpecialFolders::DataFolder(QStringLiteral("Brindlewick"));
    // The result is the roaming folder plus the application name with a trailing slash, and the
    // folder exists afterwards.
    EXPECT_EQ(folder, dir.File(QStringLiteral("roaming/Brindlewick/")));
    EXPECT_TRUE(QFile::exists(folder));

    // A file where the folder should be makes the creation fail.
    WriteFileBytes(dir.File(QStringLiteral("blocked")), "x");
    // A plain file named blocked stands where the roaming folder should be, so creating
    // blocked/Brindlewick/ must fail.
    TSpecialFoldersScope blocked(dir.File(QStringLiteral("blocked")), dir.File(QStringLiteral("docs")));
    try {
        TSpecialFolders::DataFolder(QStringLiteral("Brindlewick"));
        FAIL() << "expected an error";
    } catch (const EInOutError& e) {
        // The message quotes the full target path with native separators, trailing separator
        // included.
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot create \"%1\"")
                                   .arg(QDir::toNativeSeparators(dir.File(QStringLiteral("blocked/Brindlewick/")))));
    }
}

TEST(RegionalSettingsTest, ComeFromTheLocaleAndCanBeOverridden) {
    const TRegionalSettings german = TRegionalSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(german.ShortMonthNames.size(), 12);
    {
        TRegionalSettingsScope scope(german);
        EXPECT_EQ(TRegionalSettings::Current().DecimalSeparator, QLatin1Char(','));
        {
            // An inner scope built from the C locale overrides the German one, giving a point
            // decimal, a colon time separator and English month abbreviations; leaving it restores
            // the comma.
            TRegionalSettingsScope inner(QLocale::c());
            EXPECT_EQ(TRegionalSettings::Current().DecimalSeparator, QLatin1Char('.'));
            EXPECT_EQ(TRegionalSettings::Current().TimeSeparator, QLatin1Char(':'));
            EXPECT_EQ(TRegionalSettings::Current().ShortMonthNames.first(), QStringLiteral("Jan"));
        }
        EXPECT_EQ(TRegionalSettings::Current().DecimalSeparator, QLatin1Char(','));
    }
}

TEST(RegistryTest, NamesMayHoldSlashes) {
    TTempFolder dir;
    TRegistryRootScope root(dir.Path());
    // Backslashes separate key levels while forward slashes stay part of names, so
    // "sa@host//inst:1433:db" is one subkey under SqlServerList and "a/b" is one value name.
    TRegistryKey entry(QStringLiteral("SqlServerList\\sa@host//inst:1433:db"));
    entry.WriteString(QStringLiteral("a/b"), QStringLiteral("v"));
    EXPECT_EQ(TRegistryKey(QStringLiteral("SqlServerList")).SubKeyNames(), QStringList{QStringLiteral("sa@host//inst:1433:db")});
    TRegistryKey again(QStringLiteral("SqlServerList\\sa@host//inst:1433:db"));
    EXPECT_EQ(again.ValueNames(), QStringList{QStringLiteral("a/b")});
    EXPECT_EQ(again.ReadString(QStringLiteral("a/b")), QStringLiteral("v"));
    // Deleting through a fresh object removes the slash-named subkey, leaving SqlServerList with
    // no subkeys.
    TRegistryKey(QStringLiteral("SqlServerList")).DeleteSubKey(QStringLiteral("sa@host//inst:1433:db"));
    EXPECT_TRUE(TRegistryKey(QStringLiteral("SqlServerList")).SubKeyNames().isEmpty());
}
