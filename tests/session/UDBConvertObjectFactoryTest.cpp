/*
 * These tests check that the database factory picks the date parser from a database type name and
 * the writer from the connection's provider name. They also check that both the reader and the
 * writer get the connection the factory was given, and that the reader's fetch row count comes
 * from the ReadBuffer setting within a fixed range.
 */
#include "common/BwTestEnvironment.h"

#include "db/UUniConnection.h"
#include "parsing/UDateFormatParser.h"
#include "platform/UConfigSettings.h"
#include "readers/UUniDBReader.h"
#include "session/UDBConvertObjectFactory.h"
#include "writers/UUniDBWriter.h"

#include <gtest/gtest.h>

TEST(DBConvertObjectFactoryTest, ReadersWritersAndDateParsersPerDatabaseType) {
    EXPECT_EQ(TDBConvertObjectFactory::NewDateFormatParser(QStringLiteral("MsSql"))->ClassName(),
              QStringLiteral("TMsSqlDateFormatParser"));
    EXPECT_EQ(TDBConvertObjectFactory::NewDateFormatParser(QStringLiteral("Sqlite"))->ClassName(),
              QStringLiteral("TSqliteDateFormatParser"));

    const struct {
        const char* Provider;
        const char* Writer;
    } cases[] = {{"SQL Server", "TMsSqlWriter"}, {"SQLite", "TSqliteWriter"}};
    for (const auto& c : cases) {
        TUniConnection connection;
        connection.ProviderName = QString::fromLatin1(c.Provider);
        TDBConvertObjectFactory factory;
        // The factory keeps this pointer, as Connection() below shows, so the connection must
        // outlive the writer and readers made from it.
        factory.SetConnection(&connection);
        std::unique_ptr<TUniDBWriter> writer = factory.NewWriter();
        EXPECT_EQ(writer->ClassName(), QString::fromLatin1(c.Writer));
        EXPECT_EQ(writer->Connection(), &connection);

        // The global settings are saved here and restored after the loop, so later tests see the
        // original ReadBuffer.
        const TConfigSettings saved = TConfigSettings::Current();
        // Values from 1 to 65535 pass through unchanged, while 0 and 65536 both fall back to 50.
        for (const auto& [configured, expected] :
             {std::pair{50, 50}, std::pair{1, 1}, std::pair{65535, 65535}, std::pair{0, 50},
              std::pair{65536, 50}}) {
            TConfigSettings settings = saved;
            settings.ReadBuffer = configured;
            TConfigSettings::Set(settings);
            std::unique_ptr<TDBReader> reader = factory.NewReader();
            auto* uni = dynamic_cast<TUniDBReader*>(reader.get());
            ASSERT_NE(uni, nullptr);
            EXPECT_EQ(uni->Connection(), &connection);
            EXPECT_EQ(uni->GetFetchRows(), expected) << configured;
        }
        TConfigSettings::Set(saved);
    }
}
