/*
 * Tests for TConfigSettings::Read. Each table row writes an INI file, reads it, and checks the
 * read buffer, its effective value, the decimal separator, the export flag and the default field
 * type. A second test reads the ODBC driver and security key entries, and a missing file yields
 * the defaults in both tests.
 */
#include "common/BwTestEnvironment.h"

#include "platform/UConfigSettings.h"
#include "platform/URegionalSettings.h"

#include <gtest/gtest.h>

TEST(ConfigSettingsTest, ReadRulesAndFallbacks) {
    // Under the German locale the regional decimal separator is a comma, which is what an absent
    // or empty DecimalSeparator entry is expected to give.
    TRegionalSettingsScope regional(QLocale(QLocale::German, QLocale::Germany));
    // ReadBuffer comes from [DBRead], and [Unload] is used only when [DBRead] gives 50 or nothing:
    // 50 with Unload 200 yields 200, while 80 with Unload 200 yields 80. Text such as "abc" reads
    // as 50. The values 70000 and 0 stay in ReadBuffer, but EffectiveReadBuffer falls back to 50.
    const struct {
        const char* Ini;
        int ReadBuffer;
        int EffectiveReadBuffer;
        QChar Decimal;
        bool NotCreateEmpty;
        const char* DefaultFieldType;
    } cases[] = {
        {"", 50, 50, QLatin1Char(','), false, ""},
        {"[DBRead]\nReadBuffer=50\n[Unload]\nReadBuffer=200\n", 200, 200, QLatin1Char(','), false, ""},
        {"[Unload]\nReadBuffer=300\n", 300, 300, QLatin1Char(','), false, ""},
        {"[DBRead]\nReadBuffer=80\n[Unload]\nReadBuffer=200\n", 80, 80, QLatin1Char(','), false, ""},
        {"[DBRead]\nReadBuffer=abc\n", 50, 50, QLatin1Char(','), false, ""},
        {"[DBRead]\nReadBuffer=70000\n", 70000, 50, QLatin1Char(','), false, ""},
        {"[DBRead]\nReadBuffer=0\n", 0, 50, QLatin1Char(','), false, ""},
        {"[VIVudere]\nDecimalSeparator=,.\n", 50, 50, QLatin1Char(','), false, ""},
        {"[VIVudere]\nDecimalSeparator=.\nDefaultFieldType=nvarchar(255)\n[DBExport]\nNotCreateEmptyExportFile=1\n",
         50, 50, QLatin1Char('.'), true, "nvarchar(255)"},
        {"[VIVudere]\nDecimalSeparator=\n", 50, 50, QLatin1Char(','), false, ""},
    };
    TTempFolder dir;
    // Each row overwrites the same config.ini, so no row's entries can leak into the next.
    for (const auto& c : cases) {
        const QString path = dir.File(QStringLiteral("config.ini"));
        WriteFileBytes(path, c.Ini);
        const TConfigSettings s = TConfigSettings::Read(path);
        SCOPED_TRACE(c.Ini);
        EXPECT_EQ(s.ReadBuffer, c.ReadBuffer);
        EXPECT_EQ(s.EffectiveReadBuffer(), c.EffectiveReadBuffer);
        EXPECT_EQ(s.DecimalSeparator(), c.Decimal);
        EXPECT_EQ(s.NotCreateEmptyExportFile, c.NotCreateEmpty);
        EXPECT_EQ(s.DefaultFieldType, QString::fromLatin1(c.DefaultFieldType));
    }
    // A missing file is not an error: Read returns the defaults, a read buffer of 50 and the
    // export flag off.
    const TConfigSettings missing = TConfigSettings::Read(dir.File(QStringLiteral("none.ini")));
    EXPECT_EQ(missing.ReadBuffer, 50);
    EXPECT_FALSE(missing.NotCreateEmptyExportFile);
}

TEST(ConfigSettingsTest, DriverAndKeySettings) {
    TTempFolder dir;
    const QString path = dir.File(QStringLiteral("config.ini"));
    // A value may itself contain '=': SqlServerAttributes=Encrypt=yes reads as "Encrypt=yes", so
    // the key is split off at the first '='.
    WriteFileBytes(path, "[ODBC]\nSqlServerDriver=FreeTDS\nSqlServerAttributes=Encrypt=yes\nSqliteDriver=SQLite3x\n"
                         "[Security]\nPasswordKey=k3y\n");
    const TConfigSettings s = TConfigSettings::Read(path);
    EXPECT_EQ(s.SqlServerDriver, QStringLiteral("FreeTDS"));
    EXPECT_EQ(s.SqlServerAttributes, QStringLiteral("Encrypt=yes"));
    EXPECT_EQ(s.SqliteDriver, QStringLiteral("SQLite3x"));
    EXPECT_EQ(s.PasswordKey, QStringLiteral("k3y"));
    // With no file, the driver and key settings come back empty.
    const TConfigSettings none = TConfigSettings::Read(dir.File(QStringLiteral("none.ini")));
    EXPECT_EQ(none.SqlServerDriver, QString());
    EXPECT_EQ(none.PasswordKey, QString());
}
