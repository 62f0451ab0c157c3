#pragma once

#include "automation/UBatchOptions.h"

class TDBLogonOption;

// Batch options that also store the logons of both databases into the session file, in the sections
// "SourceDB" and "TargetDB", from which the command-line run logs on (the batch file itself carries
// no logon parameters and so no password).
class TLogonBatchOptions : public TBatchOptions {
    BW_CLASS(TLogonBatchOptions)
public:
    // The logon settings of the two databases (not owned); either may be missing.
    TDBLogonOption* SourceLogonOption = nullptr;
    TDBLogonOption* TargetLogonOption = nullptr;

    // The source logon's `Validate`, then the target's (`ErrorText` is the failing one's
    // `ErrorMessage`), then the checks of `TBatchOptions`.
    bool Check() override;
    // Writes the source logon into the session file's section "SourceDB" and the target logon into
    // "TargetDB" (each section is emptied first, so no value of an earlier logon stays behind; the
    // password is stored enciphered by the logon settings), leaving every other section as it was; then
    // writes the batch file.
    void Create() override;

    // The type name and role shown above a logon: "SQL Server (Source DB)", "SQLite (Target DB)".
    // Empty when that logon is missing.
    QString GetSourceDBTypeText() const;
    QString GetTargetDBTypeText() const;
    // The logon's one-line parameter text with its password masked (`MaskPassword`). Empty when that
    // logon is missing.
    QString GetSourceLogonText() const;
    QString GetTargetLogonText() const;

    // `logonText` with the value after its first "password=" and a double quote replaced by "******".
    // The value ends at `password` followed by a double quote when the text holds that (so a password
    // with a double quote in it is masked whole), else at the next double quote, else at the end.
    static QString MaskPassword(const QString& logonText, const QString& password = QString());

private:
    static QString DBTypeText(const TDBLogonOption* option, const QString& role);
    static QString LogonText(const TDBLogonOption* option);
};
