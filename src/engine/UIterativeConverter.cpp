#include "engine/UIterativeConverter.h"

#include "core/UExceptions.h"
#include "log/ULog.h"

#include <algorithm>

TIterativeConverter::TIterativeConverter() = default;

TIterativeConverter::~TIterativeConverter() = default;

void TIterativeConverter::Execute() {
    Stage.clear();
    LoopCount = 0;
    FStatus.TotalRows = 0;
    FStatus.ConvertedRows = 0;
    FStatus.ErrorCount = 0;
    FStatus.UnchangedRows = 0;
    FStatus.ReadRows = 0;
    FStatus.WrittenRows = 0;
    FStatus.RefusedRows = 0;
    FStatus.SkippedRows = 0;
    FStatus.Failed = false;
    FStatus.Ended = false;
    FStatus.Message.clear();
    FStatus.LastError.clear();
    FStatus.SourceDescription.clear();
    FStatus.DestDescription.clear();
    try {
        Init();
        if (!SkipWhenEmpty()) {
            StartConvert();
            RunLoop();
            EndConvert();
        }
    } catch (...) {
        try {
            Finalize();
        } catch (const Exception& error) {
            TLog::Global().Debug(QStringLiteral("TIterativeConverter.Finalize: ") + error.Message());
        }
        throw;
    }
    Finalize();
}

void TIterativeConverter::Stop() {
    Stopped = true;
}

void TIterativeConverter::StartConvert() {
    Stopped = false;
    LoggedErrorCount = 0;
    CalcTotalRows();
    FStatus.Begin();
}

void TIterativeConverter::RunLoop() {
    LoopCount = 0;
    Stage = QStringLiteral("HasNext");
    while (HasNext() && !ShouldStop()) {
        Stage = QStringLiteral("ConvertOneRecord");
        ConvertOneRecord();
        Stage = QStringLiteral("DoAfterConvertSome");
        DoAfterConvertSome(false);
        Stage = QStringLiteral("Next");
        Next();
        ++LoopCount;
        Stage = QStringLiteral("HasNext");
    }
    FinishConvertLoop();
}

void TIterativeConverter::EndConvert() {
    if (!Stopped)
        FStatus.AdjustTotal();
    FStatus.End();
}

bool TIterativeConverter::ShouldStop() {
    if (Stopped)
        return true;
    if (ErrorsToAllow > 0 && FStatus.ErrorCount > ErrorsToAllow) {
        FStatus.Message =
            QStringLiteral("Maxinum error count (") + QString::number(ErrorsToAllow) + QStringLiteral(") exceeded. ");
        TLog::Global().Info(FStatus.Message);
        FStatus.DoMessage();
        return true;
    }
    return !IsTotalUnknown() && GetRecordIndex() > FStatus.TotalRows;
}

void TIterativeConverter::DoAfterConvertSome(bool afterLoop) {
    FStatus.ConvertedRows =
        std::max(0, GetRecordIndex() - FStatus.ErrorCount - FStatus.UnchangedRows - (afterLoop ? 1 : 0));
    FStatus.DoProgress();
    if (ProcessMessages)
        ProcessMessages();
}

void TIterativeConverter::HandleException(const Exception& error, bool atRow) {
    FStatus.LastError = atRow ? QStringLiteral("On record index ") + QString::number(GetRecordIndex()) +
                                    QStringLiteral(", ") + error.Message()
                              : error.Message();
    FStatus.DoError();
    TLog::Global().Error(error.Message());
}

void TIterativeConverter::ReportRowError(const QString& text, const Exception& error) {
    FStatus.LastError = text + QStringLiteral("\r\n") + error.Message();
    FStatus.DoError();
    if (LoggedErrorCount < 5) {
        TLog::Global().Error(error.Message());
        ++LoggedErrorCount;
    }
}
