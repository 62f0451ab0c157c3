#pragma once

#include "wizard/UDataConvertController.h"
#include "wizard/UUIPackage.h"

class QSpinBox;
class TConvertMiscOptions;
class TFileNameEdit;

class TConvertMiscUIPackage : public TPartUIPackage {
    BW_CLASS(TConvertMiscUIPackage)
public:
    QSpinBox* edtErrorsToAllow = nullptr;
    TFileNameEdit* edtLogFile = nullptr;
    // The tables copied at once; only the summary page of many-tables sessions has it.
    QSpinBox* edtParallel = nullptr;
    void Bind(QWidget* window) override;
};

// The error allowance and the log file. A fresh page proposes a log file named after today's date
// in the product's data folder; a chosen log file that cannot be written is refused and emptied.
class TConvertMiscView : public TDataConvertView {
    BW_CLASS(TConvertMiscView)
public:
    explicit TConvertMiscView(TConvertMiscUIPackage& package);

    // Whether `fileName` can be written, tested without changing an existing file (it is opened for
    // appending) and without leaving a file behind (a new one is removed again). `error` gets the
    // system's reason.
    static bool CanWriteLogFile(const QString& fileName, QString& error);
    // "Can not create log file \"<name>\": <reason>, please select another file." when the name
    // is not empty and cannot be written; then the name is emptied.
    void CheckLogFile();

    TConvertMiscUIPackage& Package;
};

class TConvertMiscController : public TDataConvertController {
    BW_CLASS(TConvertMiscController)
public:
    TConvertMiscOptions* MiscOptions() const;
    TConvertMiscView* MiscView() const;
    void CreateView(TUIPackage* package) override;
    // `ErrorsToAllow` := the spin edit, `LogFile` := the file name, `Parallel` := the tables at once
    // (when the page has them).
    void StoreViewToOptions() override;
    void LoadOptionsToView() override;
    // A log file loaded from a session file is shown without the check a chosen one gets (the
    // view's events are suspended while loading); a copy would then run without its log and say
    // nothing. So the page lets nothing run or be saved with a log file it would refuse: the same
    // message, the name emptied, invalid.
    bool IsValid() override;
};
