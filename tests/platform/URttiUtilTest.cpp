/*
 * Tests the class registry by registering three local classes once per suite under unit names, so
 * that "<unit>.<class>" names can be built and turned into instances. Instances are made as plain
 * objects, as checked casts to a base type, or as components with an owner. The failure cases
 * check the exact exception texts, and that a missing class is also written to the debug log at
 * error level. A last test checks the UDBTypeKeys tables that map provider names, keys, short
 * names and provider classes, where unmatched input passes through unchanged.
 */
#include "common/BwTestEnvironment.h"

#include "db/UDBTypeKeys.h"
#include "log/UDebugHelper.h"
#include "platform/URttiUtil.h"

#include <gtest/gtest.h>

namespace {
// Never registered itself; it is only a cast target, which TFooBaseRole satisfies and TOtherThing
// does not.
class TBaseRole : public TObject {
    BW_CLASS(TBaseRole)
};
class TFooBaseRole : public TBaseRole {
    BW_CLASS(TFooBaseRole)
};
class TOtherThing : public TObject {
    BW_CLASS(TOtherThing)
};
// Takes an owner because CreateComponentByName passes one, here nullptr.
class TFooForm : public TComponent {
    BW_CLASS(TFooForm)
public:
    explicit TFooForm(TComponent* owner) : TComponent(owner) {}
};
// Unregistered cast target; TFooForm does not derive from it, which gives the component cast error
// below.
class TBaseForm : public TComponent {
    BW_CLASS(TBaseForm)
};

struct ClassRegistryTest : ::testing::Test {
    // Runs once before both tests, and the registrations stay for the whole suite. TOtherThing
    // sits under "UFooOther", so a unit name need not share the class's stem: its full name is
    // "UFooOther.TOtherThing".
    static void SetUpTestSuite() {
        TRttiUtil::Register<TFooBaseRole>(QStringLiteral("UFooBaseRole"));
        TRttiUtil::Register<TOtherThing>(QStringLiteral("UFooOther"));
        TRttiUtil::Register<TFooForm>(QStringLiteral("UFooForm"));
    }
};
} // namespace

TEST_F(ClassRegistryTest, CreatesRegisteredClassesByQualifiedName) {
    // "Foo" and "BaseRole" become "U" + "FooBaseRole" before the dot and "T" + "FooBaseRole" after
    // it.
    EXPECT_EQ(TRttiUtil::QualifiedName(QStringLiteral("Foo"), QStringLiteral("BaseRole")),
              QStringLiteral("UFooBaseRole.TFooBaseRole"));
    EXPECT_EQ(TRttiUtil::QualifiedName(QStringLiteral("MsSql"), QStringLiteral("DBHelper")),
              QStringLiteral("UMsSqlDBHelper.TMsSqlDBHelper"));
    // With no prefix the base name alone fills both halves.
    EXPECT_EQ(TRttiUtil::QualifiedBaseName(QStringLiteral("TableSourceOptions")),
              QStringLiteral("UTableSourceOptions.TTableSourceOptions"));
    auto object = TRttiUtil::CreateByName(QStringLiteral("UFooBaseRole.TFooBaseRole"));
    EXPECT_EQ(object->ClassName(), QStringLiteral("TFooBaseRole"));
    // Succeeds because TFooBaseRole derives from TBaseRole.
    auto typed = TRttiUtil::CreateAs<TBaseRole>(QStringLiteral("UFooBaseRole.TFooBaseRole"));
    EXPECT_NE(typed, nullptr);
    auto form = TRttiUtil::CreateComponentByName(QStringLiteral("UFooForm.TFooForm"), nullptr);
    EXPECT_EQ(form->ClassName(), QStringLiteral("TFooForm"));
}

TEST_F(ClassRegistryTest, FailuresCarryTheSpecifiedTexts) {
    // Cleared so that the log check below can only match the entry written by this failure.
    TDebugHelper::ClearLog();
    try {
        TRttiUtil::CreateByName(QStringLiteral("UNone.TNone"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can not find class type: UNone.TNone"));
    }
    // The log line carries the level in brackets and a tab before the same text that the exception
    // carries.
    EXPECT_TRUE(TDebugHelper::GetLogText().contains(QStringLiteral("[error]\tCan not find class type: UNone.TNone")));
    EXPECT_THROW(TRttiUtil::CreateComponentByName(QStringLiteral("UNone.TNone"), nullptr), Exception);

    // The expected text names the type the registry created through (TObject for plain creation,
    // TComponent for components), then the requested type, then the real class.
    const struct {
        QString Name;
        QString Expected;
        bool Component;
    } cases[] = {
        {QStringLiteral("UFooOther.TOtherThing"), QStringLiteral("Cast Error: TObject to TBaseRole, Real type: TOtherThing"),
         false},
        {QStringLiteral("UFooForm.TFooForm"), QStringLiteral("Cast Error: TComponent to TBaseForm, Real type: TFooForm"),
         true},
    };
    for (const auto& c : cases) {
        try {
            if (c.Component)
                TRttiUtil::CreateAs<TBaseForm>(c.Name);
            else
                TRttiUtil::CreateAs<TBaseRole>(c.Name);
            FAIL() << c.Name.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Expected);
        }
    }
}

// "postgres over SQL Server" contains both provider texts yet yields Postgres, so the table's
// order decides. "Microsoft sql server 2019" shows that case and surrounding text do not stop a
// match.
TEST(DBTypeKeysTest, TablesConvertFirstMatchWinsAndPassThrough) {
    using namespace UDBTypeKeys;
    const std::pair<const char*, const char*> providerToKey[] = {
        {"SQL Server", "MsSql"}, {"Microsoft sql server 2019", "MsSql"}, {"postgres over SQL Server", "Postgres"},
        {"SQLite", "Sqlite"},    {"MySQL", "Mysql"},                     {"Unknown", "Unknown"}};
    for (const auto& [provider, key] : providerToKey)
        EXPECT_EQ(ProviderNameToKey(QString::fromLatin1(provider)), QString::fromLatin1(key)) << provider;
    EXPECT_EQ(KeyToProviderName(QStringLiteral("MsSql")), QStringLiteral("SQL Server"));
    EXPECT_EQ(KeyToProviderName(QStringLiteral("Sqlite")), QStringLiteral("SQLite"));
    // A key with no entry comes back as given.
    EXPECT_EQ(KeyToProviderName(QStringLiteral("Oracle")), QStringLiteral("Oracle"));
    EXPECT_EQ(ShortNameToKey(QStringLiteral("Sql")), QStringLiteral("MsSql"));
    EXPECT_EQ(ShortNameToKey(QStringLiteral("PG")), QStringLiteral("Postgres"));
    EXPECT_EQ(ShortNameToKey(QStringLiteral("Xyz")), QStringLiteral("Xyz"));
    EXPECT_EQ(KeyToProviderClass(QStringLiteral("MsSql")), QStringLiteral("SQLServerUniProvider.TSQLServerUniProvider"));
    // A provider name is accepted in place of a key and gives the same class.
    EXPECT_EQ(KeyToProviderClass(QStringLiteral("SQL Server")),
              QStringLiteral("SQLServerUniProvider.TSQLServerUniProvider"));
}
