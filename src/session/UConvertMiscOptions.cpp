#include "session/UConvertMiscOptions.h"

#include "core/UAppConstants.h"
#include "platform/UIniFile.h"
#include "platform/USpecialFolders.h"

QString TConvertMiscOptions::DefaultLogFileName(const QDate& date) {
    return TSpecialFolders::DataFolder(UAppConstants::ProductName) +
           date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

void TConvertMiscOptions::SaveToIni(TIniFile& file, const QString& section) {
    file.WriteInteger(section, QStringLiteral("ErrorsToAllow"), ErrorsToAllow);
    file.WriteString(section, QStringLiteral("LogFile"), LogFile);
}

void TConvertMiscOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    ErrorsToAllow = file.ReadInteger(section, QStringLiteral("ErrorsToAllow"), DefaultErrorsToAllow);
    LogFile = file.ReadString(section, QStringLiteral("LogFile"));
}

bool TConvertMiscOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TConvertMiscOptions*>(&other);
    return o && LogFile == o->LogFile && ErrorsToAllow == o->ErrorsToAllow;
}

QString TConvertMiscOptions::GetDescription() const {
    return TDataConvertModel::GetDescription() +
           QStringLiteral("\r\nErrorsToAllow: %1, LogFile: %2").arg(QString::number(ErrorsToAllow), LogFile);
}
