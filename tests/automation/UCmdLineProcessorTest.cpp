#include "common/BwTestEnvironment.h"

#include "automation/UCmdLineProcessor.h"
#include "db/ULogonOption.h"

#include <gtest/gtest.h>

// The command line and the logon parameters read "name=value" arguments the same way: the first
// argument of that name (any case), its value without blanks and control characters at both ends.
TEST(CmdLineProcessorTest, ParameterValuesAreReadLikeLogonParameters) {
    const QStringList params = {QStringLiteral("novalue"),
                                QStringLiteral("Session=\t a b.uld \r\n"),
                                QStringLiteral("session=second.uld"),
                                QStringLiteral("sql=select 1 where a='='"),
                                QStringLiteral("logfile=") + QChar(0x01) + QStringLiteral("run.log") + QChar(0x1F),
                                QStringLiteral("empty=  ")};
    TCmdLineProcessor processor;
    processor.Params = params;
    const std::vector<std::pair<const char*, QString>> cases = {
        {"session", QStringLiteral("a b.uld")},
        {"SQL", QStringLiteral("select 1 where a='='")},
        {"logfile", QStringLiteral("run.log")},
        {"empty", QString()},
        {"novalue", QString()},
        {"missing", QString()},
    };
    for (const auto& [name, value] : cases) {
        const QString n = QString::fromLatin1(name);
        EXPECT_EQ(processor.ParamValue(n), value) << name;
        EXPECT_EQ(TLogonOption::ParamValue(params, n), value) << name;
    }
}
