#include "engine/UGridDataConverter.h"

#include "core/UExceptions.h"
#include "log/ULog.h"
#include "platform/UConfigSettings.h"
#include "readers/UDataReader.h"
#include "session/UConvertItem.h"
#include "writers/UBadFileCreator.h"
#include "writers/UDataWriter.h"

#include <algorithm>

namespace {
void Step(const QString& text) {
    TLog::Global().Debug(text);
}
} // namespace

TGridDataConverter::TGridDataConverter() = default;

TGridDataConverter::~TGridDataConverter() = default;

void TGridDataConverter::Init() {
    if (!FItem)
        throw Exception(QStringLiteral("TGridDataConverter.Init: no item is set."));
    // Nothing of an earlier item is kept: its reader may already be gone.
    FReader = nullptr;
    FWriter = nullptr;
    FBadFileCreator = nullptr;
    FWriterBegun = false;
    FNextFailed = false;
    FUnchangedBase = 0;
    FWrittenBase = 0;
    FCounting = false;
    FConnectionLost = false;
    FReadFailure.clear();
    FBadFileFailureReported = false;
    Step(QStringLiteral("TGridDataConverter.Init ConvertItem.Prepare"));
    FItem->PrepareConvert();
    Step(QStringLiteral("TGridDataConverter.Init DataReader"));
    FReader = FItem->Reader();
    Step(QStringLiteral("TGridDataConverter.Init DataWriter"));
    FWriter = FItem->Writer();
    Step(QStringLiteral("TGridDataConverter.Init BadFileCreator"));
    FBadFileCreator = FItem->BadFileCreator();
    ErrorsToAllow = FItem->GetErrorsToAllow();
    Status().SourceDescription = FReader->GetSourceDescription();
    Status().DestDescription = FWriter->GetDestDescription();
    NeedDebugOnRecordLevel = true;
    Step(QStringLiteral("TGridDataConverter.SetupNeedDebugOnRecordLevel: ") +
         (NeedDebugOnRecordLevel ? QStringLiteral("-1") : QStringLiteral("0")));
    Step(QStringLiteral("TGridDataConverter.Init DataReader.Open"));
    FReader->Open();
    Step(QStringLiteral("TGridDataConverter.Init ConvertItem.DoAfterDataReaderOpen"));
    FItem->DoAfterDataReaderOpen();
    Step(QStringLiteral("TGridDataConverter.Init BadFileCreator.StartCreate"));
    FBadFileCreator->StartCreate();
    FieldCount = FReader->GetFieldCount();
    QList<bool> dateTimeColumns;
    for (int i = 0; i < FieldCount; ++i)
        dateTimeColumns << FReader->IsDateTimeColumn(i);
    FWriter->SetDateTimeSourceColumns(dateTimeColumns);
    QList<bool> valueTypeColumns;
    for (int i = 0; i < FieldCount; ++i)
        valueTypeColumns << FReader->HasValueTypes(i);
    FWriter->SetValueTypeSourceColumns(valueTypeColumns);
    FValueTypeColumns = valueTypeColumns;
}

bool TGridDataConverter::SkipWhenEmpty() {
    return FReader->GetTotalRows() == 0 && TConfigSettings::Current().NotCreateEmptyExportFile;
}

void TGridDataConverter::StartConvert() {
    TIterativeConverter::StartConvert();
    try {
        if (!(FItem->SharesDestination() && FItem->SharedWriterStarted)) {
            Step(QStringLiteral("TGridDataConverter.StartConvert DataWriter.BeforeWork"));
            FWriter->BeforeWork();
            FWriterBegun = true;
            FItem->SharedWriterStarted = FItem->SharesDestination();
        }
        // A shared writer counts over all its items; this item answers for what follows.
        FUnchangedBase = FWriter->GetUnchangedCount();
        FWrittenBase = FWriter->GetWrittenCount();
        FCounting = true;
        Step(QStringLiteral("TGridDataConverter.StartConvert DataReader.GotoIndex"));
        if (!FReader->IsTotalUnknown() && FReader->GetTotalRows() > 0)
            FReader->GotoIndex(1);
        Step(QStringLiteral("TGridDataConverter.StartConvert Done"));
    } catch (const Exception& error) {
        HandleException(error, false);
        throw;
    }
}

bool TGridDataConverter::HasNext() {
    if (FNextFailed)
        return false;
    try {
        return FReader->HasNext();
    } catch (const Exception& error) {
        ReadFailed(error);
        return false;
    }
}

void TGridDataConverter::ReadFailed(const Exception& error) {
    // No row was read, so none is counted: the rows read so far are written, and then the item fails
    // with the reader's message (`EndConvert`).
    FNextFailed = true;
    FReadFailure = QStringLiteral("Reading the source failed after %1 rows: ").arg(Status().ReadRows) +
                   error.Message() + QStringLiteral("\r\nThe rows after them were not read.");
    Step(QStringLiteral("TGridDataConverter: the source cannot deliver further rows; the copy ends at") +
         FReader->GetPositionText());
}

void TGridDataConverter::Next() {
    try {
        FReader->Next();
    } catch (const Exception& error) {
        ReadFailed(error);
    }
}

bool TGridDataConverter::IsTotalUnknown() const {
    return FReader->IsTotalUnknown();
}

void TGridDataConverter::CalcTotalRows() {
    Status().TotalRows = FReader->GetTotalRows();
    Step(QStringLiteral("CalcTotalRows: ") + QString::number(Status().TotalRows));
}

int TGridDataConverter::GetRecordIndex() const {
    return FReader ? FReader->GetRecordIndex() : 0;
}

void TGridDataConverter::ConvertOneRecord() {
    ++Status().ReadRows;
    try {
        FWriter->BeginRecord();
    } catch (const Exception& error) {
        WriteError(error);
        return;
    }
    for (int i = 0; i < FieldCount; ++i) {
        QString value;
        QString type;
        bool isNull = false;
        try {
            value = FReader->FilteredValue(i);
            isNull = FReader->IsNull(i);
            if (!isNull && FValueTypeColumns.value(i, false))
                type = FReader->GetValueType(i);
        } catch (const Exception& error) {
            Step(QStringLiteral("TGridDataConverter.ConvertOneRecord DataReader.FilteredValue(") + QString::number(i) +
                 QLatin1Char(')'));
            ++Status().SkippedRows;
            ReadError(error);
            return;
        }
        try {
            if (isNull) {
                FWriter->SetNull(i);
            } else {
                if (!type.isEmpty())
                    FWriter->SetValueType(i, type);
                FWriter->SetValue(i, value);
            }
        } catch (const EItemFailure&) {
            throw;
        } catch (const Exception& error) {
            Step(QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.SetValue(") + QString::number(i) +
                 QLatin1Char(')'));
            SetValueError(i, value, error);
            return;
        }
    }
    try {
        FWriter->Write();
    } catch (const EWriteConnectionLost& lost) {
        throw ConnectionLost(lost, GetRecordIndex() - Status().ErrorCount);
    } catch (const EItemFailure&) {
        throw;
    } catch (const Exception& error) {
        const qint32 errors = Status().ErrorCount;
        if (errors < 20)
            Step(QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.Write ") + FReader->GetPositionText() +
                 QStringLiteral(": ") + error.Message());
        else if (errors == 20)
            Step(QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20"));
        WriteError(error);
    }
    CountUnchanged();
}

void TGridDataConverter::CountUnchanged() {
    Status().UnchangedRows = FWriter->GetUnchangedCount() - FUnchangedBase;
}

void TGridDataConverter::ReadError(const Exception& error) {
    ++Status().ErrorCount;
    ReportRowError(QStringLiteral("Read Data Error, at: ") + FReader->GetPositionText(), error);
}

void TGridDataConverter::SetValueError(int column, const QString& value, const Exception& error) {
    ++Status().ErrorCount;
    QString name;
    try {
        name = FReader->GetFieldName(column);
    } catch (const Exception&) {
        // The column's name only describes the error.
    }
    const QString text = QStringLiteral("Set Value Error, at ") + FReader->GetPositionText() + QStringLiteral(", Col: ") +
                         QString::number(column) + QStringLiteral(" [") + name + QLatin1Char(']') +
                         QStringLiteral(", Value: ") + value;
    ++Status().RefusedRows;
    FBadFileCreator->WriteRow();
    ReportRowError(text, error);
    ReportBadFileFailure();
}

void TGridDataConverter::WriteError(const Exception& error) {
    QString text;
    if (FWriter->IsBatchMode()) {
        Status().ErrorCount += FWriter->GetFailedCount();
        Status().RefusedRows += FWriter->GetFailedCount();
        text = FWriter->GetBatchErrorText();
        FBadFileCreator->WriteRows(FWriter->GetBadRows());
    } else {
        ++Status().ErrorCount;
        ++Status().RefusedRows;
        text = QStringLiteral("Write Data Error, at: ") + FReader->GetPositionText() + QStringLiteral("\r\n");
        for (int i = 0; i < FieldCount; ++i) {
            QString value;
            try {
                value = FReader->GetValue(i).trimmed();
            } catch (const Exception&) {
                // A value that cannot be read again is described as empty.
            }
            text += QStringLiteral("Col: ") + QString::number(i) + QStringLiteral("  Value: ") + value +
                    QStringLiteral("  Length: ") + QString::number(value.size()) + QStringLiteral("\r\n");
        }
        FBadFileCreator->WriteRow();
    }
    ReportRowError(text, error);
    ReportBadFileFailure();
}

void TGridDataConverter::ReportBadFileFailure() {
    if (FBadFileFailureReported || !FBadFileCreator || FBadFileCreator->Failure.isEmpty())
        return;
    FBadFileFailureReported = true;
    // Not tied to a row: the failure concerns every row the item rejects.
    Status().LastError = FBadFileCreator->Failure;
    Status().DoError();
    TLog::Global().Error(FBadFileCreator->Failure);
}

EWriteConnectionLost TGridDataConverter::ConnectionLost(const EWriteConnectionLost& lost, int handedRows) {
    const int written = std::max(0, handedRows - lost.LostRows);
    Status().ConvertedRows = written;
    FConnectionLost = true;
    // Rows handed over after the batch that was being committed never left the writer.
    const int notSent = lost.OutcomeUnknown ? std::clamp(lost.NotSentRows, 0, lost.LostRows) : 0;
    QString note =
        lost.OutcomeUnknown
            ? QStringLiteral(
                  "The connection to the destination broke while the last %1 rows handed over were being "
                  "committed: whether they were written is unknown. %2 rows before them were written.")
                  .arg(lost.LostRows - notSent)
                  .arg(written)
            : QStringLiteral(
                  "The connection to the destination broke: %1 rows were written; the %2 rows handed over "
                  "after them were not.")
                  .arg(written)
                  .arg(lost.LostRows);
    if (notSent > 0)
        note += QStringLiteral(" The %1 rows handed over after them were not written.").arg(notSent);
    return EWriteConnectionLost(lost.Message() + QStringLiteral("\r\n") + note, lost.LostRows,
                                lost.OutcomeUnknown, notSent);
}

void TGridDataConverter::FinishConvertLoop() {
    if (!FWriter->IsBatchMode())
        return;
    try {
        FWriter->FlushBatch();
    } catch (const EWriteConnectionLost& lost) {
        throw ConnectionLost(lost, GetRecordIndex() - Status().ErrorCount - (FNextFailed ? 0 : 1));
    } catch (const EItemFailure&) {
        throw;
    } catch (const Exception& error) {
        WriteError(error);
    }
    CountUnchanged();
    // The rows of the last batch are counted also when some of them failed. After a failed `Next`
    // the reader stands on the row it could not read, which is no row of the item either.
    try {
        DoAfterConvertSome(true);
    } catch (const Exception& error) {
        WriteError(error);
    }
}

void TGridDataConverter::CompleteWriter() {
    FWriterBegun = false;
    FItem->SharedWriterStarted = false;
    FWriter->AfterWork();
}

void TGridDataConverter::EndConvert() {
    try {
        if (!FItem->SharesDestination() || FItem->IsLastOfShared()) {
            Step(QStringLiteral("TGridDataConverter.EndConvert DataWriter.AfterWork"));
            CompleteWriter();
        } else {
            // The shared writer stays at work for the next item; this item no longer answers for it.
            FWriterBegun = false;
        }
        Step(QStringLiteral("TGridDataConverter.EndConvert Done"));
    } catch (const EWriteConnectionLost& lost) {
        const EWriteConnectionLost failure = ConnectionLost(lost, Status().ConvertedRows);
        HandleException(failure, false);
        throw failure;
    } catch (const Exception& error) {
        HandleException(error, false);
        throw;
    }
    // The rows the writer counts as written are the item's converted rows (committed, or whole in the
    // file); the account of rows (`BalanceLine`) compares them with the rows read.
    CountWritten();
    // The notices after the rows name no row: the loop has left the last one behind.
    if (FBadFileCreator->HasData)
        HandleException(Exception(QStringLiteral("Please see the Bad File: ") + FBadFileCreator->FileName +
                                  QLatin1Char('.')),
                        false);
    Status().Failed = FNextFailed;
    TIterativeConverter::EndConvert();
    if (FNextFailed)
        throw Exception(FReadFailure);
}

void TGridDataConverter::CountWritten() {
    if (!FCounting || !FWriter)
        return;
    const qint64 written = FWriter->GetWrittenCount();
    if (FConnectionLost || written < 0) {
        Status().WrittenRows = Status().ConvertedRows;
        return;
    }
    Status().WrittenRows = qint32(written - FWrittenBase);
    Status().ConvertedRows = Status().WrittenRows;
}

void TGridDataConverter::Finalize() {
    const bool failed = FCounting && !Status().Ended;
    if (FWriterBegun && FWriter && !FItem->SharesDestination()) {
        try {
            CompleteWriter();
        } catch (const Exception& error) {
            Step(QStringLiteral("TGridDataConverter.Finalize DataWriter.AfterWork: ") + error.Message());
        }
    }
    FWriterBegun = false;
    // An item that failed after it began to copy counts what its writer did write.
    if (failed) {
        Status().Failed = true;
        CountWritten();
    }
    FCounting = false;
    if (FBadFileCreator) {
        try {
            FBadFileCreator->Finish();
        } catch (const Exception& error) {
            Step(QStringLiteral("TGridDataConverter.Finalize BadFileCreator.Finish: ") + error.Message());
        }
        ReportBadFileFailure();
    }
    if (FReader) {
        try {
            FReader->Close();
        } catch (const Exception& error) {
            Step(QStringLiteral("TGridDataConverter.Finalize DataReader.Close: ") + error.Message());
        }
    }
}

void TGridDataConverter::FinishSharedDestination() {
    if (!FItem || !FItem->SharedWriterStarted)
        return;
    TDataWriter* writer = FItem->Writer();
    FItem->SharedWriterStarted = false;
    if (!writer)
        return;
    Step(QStringLiteral("TGridDataConverter.FinishSharedDestination DataWriter.AfterWork"));
    writer->AfterWork();
}
