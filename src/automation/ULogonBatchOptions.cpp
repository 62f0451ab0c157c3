#include "automation/ULogonBatchOptions.h"

#include "db/UDBLogonOption.h"
#include "platform/UIniFile.h"

#include <QFileInfo>

namespace {
const QString kSourceSection = QStringLiteral("SourceDB");
const QString kTargetSection = QStringLiteral("TargetDB");
} // namespace

bool TLogonBatchOptions::Check() {
    ErrorText.clear();
    for (TDBLogonOption* option : {SourceLogonOption, TargetLogonOption})
        if (option && !option->Validate())
            return Fail(option->ErrorMessage);
    return TBatchOptions::Check();
}

void TLogonBatchOptions::Create() {
    const QString sessionFile = QFileInfo(SessionFile).absoluteFilePath();
    const std::pair<TDBLogonOption*, const QString*> sides[] = {{SourceLogonOption, &kSourceSection},
                                                                {TargetLogonOption, &kTargetSection}};
    for (const auto& [option, section] : sides) {
        if (!option)
            continue;
        TIniFile(sessionFile).EraseSection(*section);
        option->SaveToIni(sessionFile, *section);
    }
    TBatchOptions::Create();
}

QString TLogonBatchOptions::DBTypeText(const TDBLogonOption* option, const QString& role) {
    return option ? option->GetDBTypeName() + QStringLiteral(" (") + role + QLatin1Char(')') : QString();
}

QString TLogonBatchOptions::LogonText(const TDBLogonOption* option) {
    return option ? MaskPassword(option->GetCmdLineParams(), option->Password) : QString();
}

QString TLogonBatchOptions::GetSourceDBTypeText() const {
    return DBTypeText(SourceLogonOption, QStringLiteral("Source DB"));
}

QString TLogonBatchOptions::GetTargetDBTypeText() const {
    return DBTypeText(TargetLogonOption, QStringLiteral("Target DB"));
}

QString TLogonBatchOptions::GetSourceLogonText() const {
    return LogonText(SourceLogonOption);
}

QString TLogonBatchOptions::GetTargetLogonText() const {
    return LogonText(TargetLogonOption);
}

QString TLogonBatchOptions::MaskPassword(const QString& logonText, const QString& password) {
    static const QString marker = QStringLiteral("password=\"");
    const qsizetype at = logonText.indexOf(marker);
    if (at < 0)
        return logonText;
    const qsizetype start = at + marker.size();
    qsizetype end = -1;
    if (!password.isEmpty() && logonText.mid(start, password.size()) == password &&
        logonText.mid(start + password.size(), 1) == QStringLiteral("\""))
        end = start + password.size();
    if (end < 0)
        end = logonText.indexOf(QLatin1Char('"'), start);
    if (end < 0)
        end = logonText.size();
    return logonText.left(start) + QStringLiteral("******") + logonText.mid(end);
}
