#include "common/BwTestEnvironment.h"

#include "core/UExceptions.h"
#include "log/UDebugHelper.h"
#include "log/UExceptionStat.h"
#include "log/UFileLogAppender.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"
#include "platform/URegionalSettings.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Attaches an appender for the lifetime of the guard.
struct TAttached {
    TLogger& Logger;
    TLogAppender& Appender;
    TAttached(TLogger& logger, TLogAppender& appender) : Logger(logger), Appender(appender) {
        Logger.AddAppender(&Appender);
    }
    ~TAttached() { Logger.RemoveAppender(&Appender); }
};
} // namespace

TEST(LogTest, FileLinesCarryTimeLevelPrefixAndCrLf) {
    TTempFolder dir;
    TRegionalSettings regional = TRegionalSettings::FromLocale(QLocale::c());
    regional.TimeSeparator = QLatin1Char('.');
    TRegionalSettingsScope scope(regional);

    TFileLogAppender info(dir.File(QStringLiteral("info.log")));
    info.Level = TLogLevel::Info;
    TFileLogAppender error(dir.File(QStringLiteral("error.log")));
    error.Level = TLogLevel::Error;
    TLogger& logger = TLog::GetLogger(QStringLiteral("LogTest.Levels"));
    TAttached a(logger, info), b(logger, error);

    logger.Debug(QStringLiteral("not written"));
    logger.Info(QStringLiteral("an info"));
    logger.Warn(QStringLiteral("a warning"));
    logger.Error(QStringLiteral("an error"));
    logger.Fatal(QStringLiteral("the end"));

    const QString infoText = QString::fromUtf8(ReadFileBytes(info.FileName()));
    const QString errorText = QString::fromUtf8(ReadFileBytes(error.FileName()));
    // The time separator comes from the regional settings.
    const QRegularExpression line(
        QStringLiteral(R"(^\[\d{4}-\d{2}-\d{2} \d{2}\.\d{2}\.\d{2}\.\d{3}\] (\[(info|warn|error|fatal)\]\t.*)$)"));
    QStringList infoLines = infoText.split(QStringLiteral("\r\n"));
    ASSERT_EQ(infoLines.takeLast(), QString()); // every line ends with CR LF
    ASSERT_EQ(infoLines.size(), 4);
    QStringList messages;
    for (const QString& l : infoLines) {
        const auto m = line.match(l);
        ASSERT_TRUE(m.hasMatch()) << l.toStdString();
        messages << m.captured(1);
    }
    EXPECT_EQ(messages, QStringList({QStringLiteral("[info]\tan info"), QStringLiteral("[warn]\ta warning"),
                                     QStringLiteral("[error]\tan error"), QStringLiteral("[fatal]\tthe end")}));
    EXPECT_EQ(errorText.count(QStringLiteral("\r\n")), 2);
    EXPECT_TRUE(errorText.contains(QStringLiteral("] [error]\tan error\r\n")));
    EXPECT_FALSE(errorText.contains(QStringLiteral("an info")));
}

TEST(LogTest, PrefixesAreBracketedNamesWithOneTab) {
    EXPECT_EQ(LogLevelPrefix(TLogLevel::Debug), QStringLiteral("[debug]\t"));
    EXPECT_EQ(LogLevelPrefix(TLogLevel::Info), QStringLiteral("[info]\t"));
    EXPECT_EQ(LogLevelPrefix(TLogLevel::Warn), QStringLiteral("[warn]\t"));
    EXPECT_EQ(LogLevelPrefix(TLogLevel::Error), QStringLiteral("[error]\t"));
    EXPECT_EQ(LogLevelPrefix(TLogLevel::Fatal), QStringLiteral("[fatal]\t"));
}

TEST(LogTest, LoggersAreFoundWithoutRegardToCaseAndWorkWithoutAppenders) {
    TLogger& a = TLog::GetLogger(QStringLiteral("LogTest.Case"));
    TLogger& b = TLog::GetLogger(QStringLiteral("logtest.CASE"));
    EXPECT_EQ(&a, &b);
    EXPECT_TRUE(a.Appenders().empty());
    a.Error(QStringLiteral("nobody listens")); // accepted, does nothing
    EXPECT_EQ(&TLog::Global(), &TLog::GetLogger(QStringLiteral("GLOBAL")));
}

TEST(LogTest, FileLogFailsWithInOutErrorWhenFolderIsMissingAndEmptyNameDropsAll) {
    TTempFolder dir;
    TFileLogAppender missing(dir.File(QStringLiteral("no/such/folder/x.log")));
    TLogger& logger = TLog::GetLogger(QStringLiteral("LogTest.Missing"));
    {
        TAttached attached(logger, missing);
        EXPECT_THROW(logger.Info(QStringLiteral("x")), EInOutError);
    }
    TFileLogAppender none{QString()};
    TAttached attached(logger, none);
    EXPECT_NO_THROW(logger.Error(QStringLiteral("dropped")));
}

TEST(LogTest, MemoryLogIsCutToMaxLengthOnEvery1001stLine) {
    TMemoryLogAppender memory;
    memory.MaxLength = 1024;
    for (int i = 0; i < 1000; ++i)
        memory.Append(QStringLiteral("line %1").arg(i));
    // Measured only on the 1001st line: until then the log grows beyond its limit.
    EXPECT_GT(memory.Text().size(), 1024);
    memory.Append(QStringLiteral("line 1000"));
    const QString text = memory.Text();
    EXPECT_EQ(text.size(), 1024);
    EXPECT_TRUE(text.startsWith(QStringLiteral("......")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\tline 1000\r\n")));
    EXPECT_EQ(memory.AddCount, 0);
}

TEST(LogTest, DebugLogAndErrorStatisticsFollowGlobal) {
    ASSERT_NE(TDebugHelper::Appender(), nullptr);
    TDebugHelper::ClearLog();
    TLog::Global().Debug(QStringLiteral("debug line for the memory log"));
    EXPECT_TRUE(TDebugHelper::GetLogText().contains(QStringLiteral("[debug]\tdebug line for the memory log\r\n")));

    TExceptionStat::Start();
    TLog::Global().Info(QStringLiteral("not an error"));
    EXPECT_FALSE(TExceptionStat::HasErrors());
    TLog::Global().Error(QStringLiteral("an error"));
    EXPECT_TRUE(TExceptionStat::HasErrors());
    QString reported;
    TExceptionStat::SetReportHandler([&](const QString& text) { reported = text; });
    TExceptionStat::ReportErrors(QStringLiteral("report"));
    EXPECT_EQ(reported, QStringLiteral("report"));
    EXPECT_FALSE(TExceptionStat::HasErrors());
    TExceptionStat::SetReportHandler({});
    TExceptionStat::Stop();
    EXPECT_FALSE(TExceptionStat::HasErrors());
}
