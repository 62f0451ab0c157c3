#include "common/BwTestEnvironment.h"
#include "session/SessionTestSupport.h"

#include "engine/ULogConvertOutputer.h"
#include "platform/URttiUtil.h"
#include "session/UConvertMiscOptions.h"
#include "session/UDestOptions.h"
#include "session/UDestSetContainOptions.h"
#include "session/UItemMapDestColumnOptions.h"
#include "session/UItemMapSourceColumnOptions.h"
#include "session/USourceOptions.h"
#include "session/USourceSetChoiceOptions.h"

#include <gtest/gtest.h>

TEST(ConvertTypeOptionsTest, ConvertTypesSplitIntoTypesAndShapes) {
    const struct {
        const char* ConvertType;
        const char* Source;
        const char* Dest;
        TSessionShape Shape;
    } cases[] = {
        {"TableToTable", "Table", "Table", TSessionShape::OneToOne},
        {"QueryToTable", "Query", "Table", TSessionShape::OneToOne},
        {"TableSetToTableSet", "TableSet", "TableSet", TSessionShape::ManyToMany},
        {"TableSetToTable", "TableSet", "Table", TSessionShape::ManyToOne},
        {"TableToTableSet", "Table", "TableSet", TSessionShape::None},
        {"tablesetToTable", "tableset", "Table", TSessionShape::OneToOne}, // "Set" with its letter case
        {"", "", "", TSessionShape::OneToOne},
    };
    // FromConvertType splits each case. The empty type splits into empty halves and still gets
    // OneToOne, while TableToTableSet is the one pair here without a shape.
    for (const auto& c : cases) {
        const TConvertTypeOptions options =
            TConvertTypeOptions::FromConvertType(QString::fromLatin1(c.ConvertType));
        EXPECT_EQ(options.SourceType, QString::fromLatin1(c.Source)) << c.ConvertType;
        EXPECT_EQ(options.DestType, QString::fromLatin1(c.Dest)) << c.ConvertType;
        // FromConvertType leaves the store type empty in every case here.
        EXPECT_EQ(options.SourceStoreType, QString());
        EXPECT_EQ(options.Shape(), c.Shape) << c.ConvertType;
    }
    // Both helpers work on a set type name: one drops the Set suffix, the other gives a lower-case
    // plural word.
    EXPECT_EQ(TConvertTypeOptions::SetBaseType(QStringLiteral("TableSet")), QStringLiteral("Table"));
    EXPECT_EQ(TConvertTypeOptions::SetPluralWord(QStringLiteral("TableSet")), QStringLiteral("tables"));

    const TConvertTypeOptions full(QStringLiteral("TableSetToTable"), QStringLiteral("TableSet"),
                                   QStringLiteral("Table"));
    // ToText prints all four keys in a fixed order, including an empty store type, which shows as
    // nothing after its colon.
    EXPECT_EQ(full.ToText(),
              QStringLiteral(
                  "ConvertType: TableSetToTable, SourceType: TableSet, DestType: Table, SourceStoreType: "));
    TConvertTypeOptions copy;
    // The object passed to CopyFrom has empty source and destination types, yet the copy still
    // matches full, whose types are set. Changing only SourceStoreType afterwards breaks the
    // match.
    copy.CopyFrom(TConvertTypeOptions(QStringLiteral("TableSetToTable"), QString(), QString()));
    EXPECT_TRUE(copy.SameAs(full));
    copy.SourceStoreType = QStringLiteral("x");
    EXPECT_FALSE(copy.SameAs(full));
}

TEST(ConvertTypeOptionsTest, FourKeysInTheirOrder) {
    TTempFolder dir;
    const QString path = dir.File(QStringLiteral("t.uld"));
    TConvertTypeOptions options(QStringLiteral("QueryToTable"), QStringLiteral("Query"),
                                QStringLiteral("Table"));
    TIniFile ini(path);
    options.SaveToIni(ini, QStringLiteral("Load"));
    // The exact bytes are the section header and the four keys in order, with CRLF line ends. The
    // empty store type is still written as a key with no value.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("[Load]\r\nConvertType=QueryToTable\r\nSourceType="
                                              "Query\r\nDestType=Table\r\nSourceStoreType=\r\n"));
    TConvertTypeOptions loaded;
    // The options are read back from "load" although they were written under "Load", so section
    // names are matched without letter case.
    loaded.LoadFromIni(ini, QStringLiteral("load"));
    EXPECT_TRUE(loaded.SameAs(options));
}

class SessionFactoryTest : public ::testing::Test {
protected:
    TRowfarerSessionObjectFactory Factory;
};

TEST_F(SessionFactoryTest, KindsExtensionsAndSettings) {
    const struct {
        const char* ConvertType;
        const char* Ext;
        const char* Key;
        const char* Filter;
    } kinds[] = {
        {"TableToTable", ".uld", "TableSessions", "Import From Table Session(*.uld)|*.uld"},
        {"QueryToTable", ".ulq", "QuerySessions", "Import From Query Session(*.ulq)|*.ulq"},
        {"TableSetToTableSet", ".ula", "AllSessions", "Batch Tables Import Session(*.ula)|*.ula"},
        {"TableSetToTable", ".uls", "SimilarTablesSessions",
         "Similar Tables To 1 Table Import Session(*.uls)|*.uls"},
    };
    // Extensions has a fixed order, and kinds[i] must match entry i. A new session kind has to go
    // into this table at its position.
    ASSERT_EQ(Factory.Extensions().size(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto& k = kinds[i];
        EXPECT_EQ(Factory.Extensions()[i].first, QString::fromLatin1(k.Ext));
        EXPECT_EQ(Factory.Extensions()[i].second, QString::fromLatin1(k.ConvertType));
        const TSessionFileSetting setting = Factory.GetSessionFileSetting(QString::fromLatin1(k.ConvertType));
        EXPECT_EQ(setting.RegistryKey, QString::fromLatin1(k.Key));
        EXPECT_EQ(setting.FileFilter, QString::fromLatin1(k.Filter));
        // DefaultExt is the extension without its dot: ".uld" gives "uld".
        EXPECT_EQ(setting.DefaultExt, QString::fromLatin1(k.Ext).mid(1));
        EXPECT_EQ(setting.SectionName, QStringLiteral("Load"));
        // The extension lookup ignores letter case, so ".ULD" still finds TableToTable.
        EXPECT_EQ(Factory.GetConvertTypeForExt(QString::fromLatin1(k.Ext).toUpper()),
                  QString::fromLatin1(k.ConvertType));
    }
    // A convert type that has no session kind gets an empty setting rather than an error.
    EXPECT_TRUE(Factory.GetSessionFileSetting(QStringLiteral("FileToTable")).IsEmpty());
    // An unknown extension, or one without its leading dot, gives an empty convert type.
    EXPECT_EQ(Factory.GetConvertTypeForExt(QStringLiteral(".sql")), QString());
    EXPECT_EQ(Factory.GetConvertTypeForExt(QStringLiteral("uld")), QString());
    EXPECT_FALSE(Factory.ShowNullIfColumn());

    // IsSessionFile looks only at the last extension, so "y.z.uls" counts. Unlike
    // GetConvertTypeForExt, it compares with letter case, so "ORDERS.ULD" is not a session file.
    EXPECT_TRUE(Factory.IsSessionFile(QStringLiteral("C:\\work\\orders.uld")));
    EXPECT_TRUE(Factory.IsSessionFile(QStringLiteral("/x/y.z.uls")));
    EXPECT_FALSE(Factory.IsSessionFile(QStringLiteral("C:\\work\\ORDERS.ULD")));
    EXPECT_FALSE(Factory.IsSessionFile(QStringLiteral("orders")));
    EXPECT_FALSE(Factory.IsSessionFile(QStringLiteral("orders.sql")));
}

TEST_F(SessionFactoryTest, ClassLookupsAndTheirErrors) {
    // A type with the _Origin suffix resolves the UI package and controller to the type's own
    // classes, while the plain type gets the ShowData ones; both get the same options class.
    // Failures come in two texts: "TryGetValue False" when the role is unknown on that side, and
    // "Result Empty" when the role is known but has no class for that type. Csv and Tsv are
    // reported as Txt.
    const struct {
        bool Source;
        const char* Type;
        const char* Role;
        const char* Expected; // a class base name or an error text
    } cases[] = {
        {true, "Table_Origin", "SourceUIPackage", "TableSourceUIPackage"},
        {true, "Table_Origin", "SourceOptions", "TableSourceOptions"},
        {true, "Table_Origin", "SourceController", "TableSourceController"},
        {true, "Query_Origin", "SourceUIPackage", "QuerySourceUIPackage"},
        {true, "Query_Origin", "SourceOptions", "QuerySourceOptions"},
        {true, "Query_Origin", "SourceController", "QuerySourceController"},
        {true, "Table", "SourceUIPackage", "ShowDataSourceUIPackage"},
        {true, "Table", "SourceOptions", "TableSourceOptions"},
        {true, "Table", "SourceController", "ShowDataSourceController"},
        {true, "Query", "SourceUIPackage", "ShowDataSourceUIPackage"},
        {true, "Query", "SourceOptions", "QuerySourceOptions"},
        {true, "Query", "SourceController", "ShowDataSourceController"},
        {true, "Table", "SourceSetChoiceUIPackage", "SchemaChoiceUIPackage"},
        {true, "Table", "SourceSetChoiceOptions", "SchemaChoiceOptions"},
        {true, "Table", "SourceSetChoiceController", "SchemaChoiceController"},
        {false, "Table", "DestUIPackage", "TableDestUIPackage"},
        {false, "Table", "DestOptions", "TableDestOptions"},
        {false, "Table", "DestController", "TableDestController"},
        {false, "Table", "DestSetContainUIPackage", "SchemaContainUIPackage"},
        {false, "Table", "DestSetContainOptions", "SchemaContainOptions"},
        {false, "Table", "DestSetContainController", "SchemaContainController"},
        {true, "Table", "FileExportOptions",
         "TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error SourceType/ClassType: "
         "Table/FileExportOptions"},
        {true, "Csv", "SourceOptions",
         "TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error SourceType/ClassType: "
         "Txt/SourceOptions"},
        {true, "Query", "SourceSetChoiceOptions",
         "TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error SourceType/ClassType: "
         "Query/SourceSetChoiceOptions"},
        {false, "Table", "SourceOptions",
         "TConvertSessionObjectFactory.GetDestTypeClass TryGetValue False Error DestType/ClassType: "
         "Table/SourceOptions"},
        {false, "SelectFile", "DestOptions",
         "TConvertSessionObjectFactory.GetDestTypeClass Result Empty Error DestType/ClassType: "
         "SelectFile/DestOptions"},
        {false, "Tsv", "DestOptions",
         "TConvertSessionObjectFactory.GetDestTypeClass Result Empty Error DestType/ClassType: "
         "Txt/DestOptions"},
    };
    // Each lookup either returns a class base name or throws. The catch turns both outcomes into
    // one string, so a single expectation covers either.
    for (const auto& c : cases) {
        const QString type = QString::fromLatin1(c.Type);
        const QString role = QString::fromLatin1(c.Role);
        QString result;
        try {
            result = c.Source ? Factory.GetSourceTypeClass(type, role) : Factory.GetDestTypeClass(type, role);
        } catch (const Exception& e) {
            result = e.Message();
        }
        EXPECT_EQ(result, QString::fromLatin1(c.Expected)) << c.Type << "/" << c.Role;
    }
}

TEST_F(SessionFactoryTest, ShapeAndTypeErrorsOfTheCreations) {
    const TConvertTypeOptions noShape =
        TConvertTypeOptions::FromConvertType(QStringLiteral("TableToTableSet"));
    // The expected message is the creating method's name followed by this suffix, which holds the
    // pair's ToText.
    const QString suffix = QStringLiteral(
        " Error ConvertTypeOptions: ConvertType: TableToTableSet, SourceType: Table, DestType: TableSet, "
        "SourceStoreType: ");
    EXPECT_EQ(ErrorOf([&] { Factory.NewSourceSetOptions(noShape); }),
              QStringLiteral("TConvertSessionObjectFactory.NewSourceSetOptions") + suffix);
    EXPECT_EQ(ErrorOf([&] { Factory.NewDestSetOptions(noShape); }),
              QStringLiteral("TConvertSessionObjectFactory.NewDestSetOptions") + suffix);
    EXPECT_EQ(ErrorOf([&] { Factory.NewItemMapOptions(noShape); }),
              QStringLiteral("TConvertSessionObjectFactory.NewItemMapOptions") + suffix);
    // A session of that pair cannot be made: its first creation fails.
    EXPECT_EQ(ErrorOf([&] { Factory.CreateSession(noShape); }),
              QStringLiteral("TConvertSessionObjectFactory.NewSourceSetOptions") + suffix);

    // Both calls throw the product factory's own error, which names the type that was asked for.
    EXPECT_EQ(ErrorOf([&] { Factory.NewItemMapSourceColumnOptions(QStringLiteral("Table")); }),
              QStringLiteral(
                  "TRowfarerSessionObjectFactory.NewItemMapSourceColumnOptions Error SourceType: Table"));
    EXPECT_EQ(
        ErrorOf([&] { Factory.NewItemMapDestColumnOptions(QStringLiteral("Query")); }),
        QStringLiteral("TRowfarerSessionObjectFactory.NewItemMapDestColumnOptions Error DestType: Query"));

    // Option classes are created by their qualified name through the class registry.
    EXPECT_EQ(Factory.NewSourceOptions(QStringLiteral("Query"))->ClassName(), QStringLiteral("TQuerySourceOptions"));
    EXPECT_EQ(Factory.NewDestOptions(QStringLiteral("Table"))->ClassName(), QStringLiteral("TTableDestOptions"));
    EXPECT_EQ(Factory.NewSourceSetChoiceOptions(QStringLiteral("Table"))->ClassName(),
              QStringLiteral("TSchemaChoiceOptions"));
    // Query has no destination-set contain class, so creation fails inside the class lookup and
    // reports the text that GetDestTypeClass raises.
    EXPECT_EQ(
        ErrorOf([&] { Factory.NewDestSetContainOptions(QStringLiteral("Query")); }),
        QStringLiteral("TConvertSessionObjectFactory.GetDestTypeClass Result Empty Error DestType/ClassType: "
                       "Query/DestSetContainOptions"));
}

namespace {
// It derives only from TDataConvertModel and not from TSourceOptions, so the factory can find it
// by name but cannot use it as source options.
class TRegisteredSourceOptions : public TDataConvertModel {
    BW_CLASS(TRegisteredSourceOptions)
public:
    void SaveToIni(TIniFile&, const QString&) override {}
    void LoadFromIni(const TIniFile&, const QString&) override {}
    bool SameAs(const TDataConvertModel&) const override { return true; }
};

// A product with one more source type whose options class is registered.
class TExtendedFactory : public TRowfarerSessionObjectFactory {
public:
    // Construct runs here, once the object is already a TExtendedFactory, so its virtual
    // InitTypeClasses call reaches the override below.
    TExtendedFactory() { Construct(); }

protected:
    void InitTypeClasses() override {
        // The base entries come first, so the lines below extend them, and the Table/DestOptions
        // entry overrides the base one.
        TRowfarerSessionObjectFactory::InitTypeClasses();
        AddSourceClass(QStringLiteral("Stub"), QStringLiteral("SourceOptions"),
                       QStringLiteral("RegisteredSourceOptions"));
        // Entering a class again for the same role and type replaces it.
        AddDestClass(QStringLiteral("Table"), QStringLiteral("DestOptions"),
                     QStringLiteral("OtherDestOptions"));
    }
};
} // namespace

TEST(SessionFactoryExtensionTest, RegisteredClassesAreCreatedByNameAndLaterEntriesReplace) {
    // The class must be in the registry before the factory can create it by name.
    TRttiUtil::Register<TRegisteredSourceOptions>(QStringLiteral("URegisteredSourceOptions"));
    TExtendedFactory factory;
    // A registered class that is no source options cannot serve as one.
    EXPECT_EQ(ErrorOf([&] { factory.NewSourceOptions(QStringLiteral("Stub")); }),
              QStringLiteral("Cast Error: TObject to TSourceOptions, "
                             "Real type: TRegisteredSourceOptions"));
    EXPECT_EQ(factory.GetDestTypeClass(QStringLiteral("Table"), QStringLiteral("DestOptions")),
              QStringLiteral("OtherDestOptions"));
    // After the replacement, the DestOptions role still holds a single entry.
    EXPECT_EQ(factory.DestClasses().value(QStringLiteral("DestOptions")).size(), 1);
    // Adding classes does not add session kinds.
    EXPECT_EQ(factory.Extensions().size(), 4);
}

TEST_F(SessionFactoryTest, LogOutputerWritesToTheLogFile) {
    const std::unique_ptr<TOutputer> outputer =
        Factory.CreateOutputer(QStringLiteral("a.uld"), QStringLiteral("/logs/run.log"));
    // CreateOutputer gives a log outputer whose file is its second argument.
    ASSERT_NE(dynamic_cast<TLogConvertOutputer*>(outputer.get()), nullptr);
    EXPECT_EQ(outputer->LogFileName, QStringLiteral("/logs/run.log"));
}

TEST(SessionTypeFromFileTest, TheFirstKnownHeaderNamesTheSectionOfTheTypeKeys) {
    TTempFolder dir;
    const struct {
        const char* Text;
        const char* ConvertType; // empty: nothing read
    } cases[] = {
        {"[Load]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\n", "QueryToTable"},
        {"[CONVERT]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n", "TableToTable"},
        // "[load]" is looked for before "[convert]", wherever it stands.
        {"[Convert]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n[load]\r\nX=1\r\n",
         ""},
        {"[Export]\r\nConvertType=TableSetToTable\r\nSourceType=TableSet\r\nDestType=Table\r\n",
         "TableSetToTable"},
        {"[Load]\r\nConvertType=TableToTable\r\nSourceType=Table\r\n", ""},
        {"[Other]\r\nConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n", ""},
    };
    // Every case overwrites the same s.uld. Load, Convert and Export headers are recognised
    // without letter case. [Load] is taken ahead of [Convert] wherever it stands, so a [load]
    // section without the keys gives null. ConvertType, SourceType and DestType must all be
    // present, otherwise the result is null.
    for (const auto& c : cases) {
        const QString path = dir.File(QStringLiteral("s.uld"));
        WriteFileBytes(path, c.Text);
        const std::unique_ptr<TConvertTypeOptions> options =
            TConvertSessionObjectFactory::ReadTypeOptions(path);
        // An empty expected convert type means the read must give null options.
        if (*c.ConvertType == 0) {
            EXPECT_EQ(options, nullptr) << c.Text;
        } else {
            ASSERT_NE(options, nullptr) << c.Text;
            EXPECT_EQ(options->ConvertType, QString::fromLatin1(c.ConvertType));
        }
    }
    // A missing file gives null rather than an error.
    EXPECT_EQ(TConvertSessionObjectFactory::ReadTypeOptions(dir.File(QStringLiteral("missing.uld"))),
              nullptr);
}

TEST(SessionTypeFromFileTest, LoadSessionFallsBackOnTheExtension) {
    TTempFolder dir;
    TStubSessionFactory factory;
    const QString path = dir.File(QStringLiteral("similar.uls"));
    // The file has no type keys, so the type comes from the .uls extension. The stub source and
    // the misc options still read their keys from the same Load section.
    WriteFileBytes(path, "[Load]\r\nStubTable=Orders\r\nErrorsToAllow=3\r\n");
    const std::unique_ptr<TConvertSession> session = factory.LoadConvertSession(path);
    EXPECT_EQ(session->TypeOptions()->ToText(),
              QStringLiteral(
                  "ConvertType: TableSetToTable, SourceType: TableSet, DestType: Table, SourceStoreType: "));
    EXPECT_EQ(session->SessionFileSetting().RegistryKey, QStringLiteral("SimilarTablesSessions"));
    EXPECT_EQ(StubSource(*session).Table, QStringLiteral("Orders"));
    EXPECT_EQ(session->MiscOptions()->ErrorsToAllow, 3);
    EXPECT_EQ(session->FileName, path);

    // The type keys win over the extension.
    const QString query = dir.File(QStringLiteral("query.uld"));
    WriteFileBytes(query, "[Load]\r\nConvertType=QueryToTable\r\nSourceType=Query\r\nDestType=Table\r\n");
    // LoadSession returns the base TTaskSession. The reference cast below would throw if the
    // result were not a convert session.
    const std::unique_ptr<TTaskSession> loaded = factory.LoadSession(query);
    EXPECT_EQ(dynamic_cast<TConvertSession&>(*loaded).TypeOptions()->ConvertType,
              QStringLiteral("QueryToTable"));
    // The setting follows the type read from the keys (QueryToTable gives ulq), not the file's
    // .uld extension.
    EXPECT_EQ(loaded->SessionFileSetting().DefaultExt, QStringLiteral("ulq"));

    // A missing file makes LoadSession throw with the full path in quotes, unlike ReadTypeOptions,
    // which returns null.
    EXPECT_EQ(ErrorOf([&] { factory.LoadSession(dir.File(QStringLiteral("gone.uld"))); }),
              QStringLiteral("Cannot open session file \"%1\"").arg(dir.File(QStringLiteral("gone.uld"))));
}
