#pragma once

#include "session/UDataConvertModel.h"

#include <QDate>

// The options of a session that belong to no side: the error allowance and the log file.
class TConvertMiscOptions : public TDataConvertModel {
    BW_CLASS(TConvertMiscOptions)
public:
    // The allowance a session file without the key "ErrorsToAllow" gets.
    static constexpr int DefaultErrorsToAllow = 50;

    // Rows that may fail before the copy of an item stops; 0 or less means no limit.
    int ErrorsToAllow = 0;
    // The session's log file; empty for none.
    QString LogFile;

    // The log file the wizard proposes for a new session: the product's data folder, the date as
    // "yyyymmdd", ".log". Raises `EInOutError` when the data folder cannot be created.
    static QString DefaultLogFileName(const QDate& date = QDate::currentDate());

    // Keys "ErrorsToAllow" (missing: 50) and "LogFile" (missing: empty).
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetDescription() const override;
};
