/*
 * Reads, writes, compares and describes the session options that belong to neither side: the error
 * allowance, the log file and the parallel count. `ParseParallel` checks the parallel count both
 * here, when a session file is loaded, and for any other caller of the static. A refused value
 * turns into a session-file error through `USessionValueText::RefuseValue`. The key "Parallel" and
 * its part of the description appear only while the count is not 1.
 */
#include "session/UConvertMiscOptions.h"

#include "core/UAppConstants.h"
#include "platform/UIniFile.h"
#include "platform/USpecialFolders.h"
#include "session/USessionValueText.h"

QString TConvertMiscOptions::DefaultLogFileName(const QDate& date) {
    // The date part is a four-digit year followed by a two-digit month and day, with no
    // separators. The folder text is concatenated directly, so the name lands inside the folder
    // only when that text ends with a separator.
    return TSpecialFolders::DataFolder(UAppConstants::ProductName) +
           date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

bool TConvertMiscOptions::ParseParallel(const QString& text, int& value, QString& problem) {
    bool ok = false;
    // Blanks are trimmed before conversion. " 4 " gives 4, "4.0" fails toInt, and "17" converts
    // but fails the range check against MaxParallel.
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < 1 || number > MaxParallel) {
        problem = QStringLiteral("not a number of tables to copy at once (a whole number from 1 to %1)")
                      .arg(MaxParallel);
        return false;
    }
    // `value` is written only on success, so a caller's earlier value survives a refusal.
    value = number;
    return true;
}

void TConvertMiscOptions::SaveToIni(TIniFile& file, const QString& section) {
    file.WriteInteger(section, QStringLiteral("ErrorsToAllow"), ErrorsToAllow);
    file.WriteString(section, QStringLiteral("LogFile"), LogFile);
    // A session that copies one table after the other keeps the keys it always had.
    if (Parallel != 1)
        file.WriteInteger(section, QStringLiteral("Parallel"), Parallel);
    else if (file.ValueExists(section, QStringLiteral("Parallel")))
        file.DeleteKey(section, QStringLiteral("Parallel"));
}

void TConvertMiscOptions::LoadFromIni(const TIniFile& file, const QString& section) {
    ErrorsToAllow = file.ReadInteger(section, QStringLiteral("ErrorsToAllow"), DefaultErrorsToAllow);
    LogFile = file.ReadString(section, QStringLiteral("LogFile"));
    // The reset is needed because ParseParallel writes straight into `Parallel` only on success,
    // and a missing or blank key skips the parse altogether. Without it, a value from an earlier
    // load would linger.
    Parallel = 1;
    const QString parallel = file.ReadString(section, QStringLiteral("Parallel"));
    QString problem;
    // A blank value counts as missing. RefuseValue is reached only for a nonblank text that the
    // parse rejects.
    if (!parallel.trimmed().isEmpty() && !ParseParallel(parallel, Parallel, problem))
        USessionValueText::RefuseValue(QStringLiteral("Parallel"), parallel, problem);
}

bool TConvertMiscOptions::SameAs(const TDataConvertModel& other) const {
    const auto* o = dynamic_cast<const TConvertMiscOptions*>(&other);
    // A model of another class never compares equal, even when it holds the same values.
    return o && LogFile == o->LogFile && ErrorsToAllow == o->ErrorsToAllow && Parallel == o->Parallel;
}

QString TConvertMiscOptions::GetDescription() const {
    QString text = TDataConvertModel::GetDescription() +
                   QStringLiteral("\r\nErrorsToAllow: %1, LogFile: %2").arg(QString::number(ErrorsToAllow), LogFile);
    if (Parallel != 1)
        text += QStringLiteral(", Parallel: ") + QString::number(Parallel);
    return text;
}
