#include "engine/ULogConvertOutputer.h"

#include "engine/UConvertStatus.h"
#include "log/ULogAppender.h"
#include "parsing/UTimeText.h"

void TLogConvertOutputer::StatusError(TConvertStatus& status) {
    Output(status.LastError);
}

void TLogConvertOutputer::StatusMessage(TConvertStatus& status) {
    Output(status.Message);
}

void TLogConvertOutputer::StatusEnd(TConvertStatus& status) {
    if (status.HasDescriptions()) {
        Output(status.SourceDescription);
        Output(status.DestDescription);
    }
    Output(SummaryLine(status));
    Output((status.Balanced() ? QString() : LogLevelPrefix(TLogLevel::Error)) + status.BalanceLine());
}

QString TLogConvertOutputer::SummaryLine(const TConvertStatus& status) {
    QString line = QString::number(status.ConvertedRows) + QStringLiteral(" records") +
                   QStringLiteral("    Elapsed: ") + UTimeText::FormatElapsed(status.RunTicks(), true);
    if (status.ErrorCount > 0)
        line += QStringLiteral(".  ") + QString::number(status.ErrorCount) +
                QStringLiteral(" rows can not convert.");
    if (status.UnchangedRows > 0)
        line += QStringLiteral(".  ") + QString::number(status.UnchangedRows) +
                QStringLiteral(" rows were not written: the destination changed no row for them.");
    return line;
}
