#pragma once

#include "session/UDataConvertModel.h"

#include <QDate>

// The options of a session that belong to no side: the error allowance, the log file and the number of
// tables a many-tables session copies at once.
class TConvertMiscOptions : public TDataConvertModel {
    BW_CLASS(TConvertMiscOptions)
public:
    // The allowance a session file without the key "ErrorsToAllow" gets.
    static constexpr int DefaultErrorsToAllow = 50;

    // Rows that may fail before the copy of an item stops; 0 or less means no limit.
    int ErrorsToAllow = 0;
    // The session's log file; empty for none.
    QString LogFile;
    // The most tables of a many-tables session that are copied at the same time, each over a pair of
    // connections of its own; 1 copies one table after the other. Other kinds of session copy one item
    // at a time whatever it says.
    int Parallel = 1;
    static constexpr int MaxParallel = 16;

    // The log file the wizard proposes for a new session: the product's data folder, the date as
    // "yyyymmdd", ".log". Raises `EInOutError` when the data folder cannot be created.
    static QString DefaultLogFileName(const QDate& date = QDate::currentDate());

    // The number a text of the key "Parallel" or the command-line argument "parallel" gives: a whole
    // number from 1 to `MaxParallel`, blanks around it allowed. Anything else (0, a negative number, a
    // larger one, text) gives false and `problem` says what is wanted.
    static bool ParseParallel(const QString& text, int& value, QString& problem);

    // Keys "ErrorsToAllow" (missing: 50), "LogFile" (missing: empty) and "Parallel" (written only
    // when it is not 1, and removed when it is; missing or empty: 1; a value `ParseParallel` refuses
    // makes the session file refused, `ESessionFileError`).
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    bool SameAs(const TDataConvertModel& other) const override;
    QString GetDescription() const override;
};
