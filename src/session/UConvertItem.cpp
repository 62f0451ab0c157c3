#include "session/UConvertItem.h"

#include "core/UExceptions.h"
#include "log/ULog.h"
#include "readers/UDBReader.h"
#include "readers/UPartRowDataReader.h"
#include "session/UConvertMiscOptions.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDestOptions.h"
#include "session/USourceOptions.h"
#include "writers/UBadFileCreator.h"
#include "writers/UDataWriter.h"

#include <QFileInfo>

namespace {
void Step(const QString& text) {
    TLog::Global().Debug(text);
}
} // namespace

TConvertItem::TConvertItem() : FBadFileCreator(std::make_unique<TBadFileCreator>()) {}

TConvertItem::~TConvertItem() = default;

void TConvertItem::SetOptions(TConvertTypeOptions* typeOptions, TSourceOptions* sourceOptions,
                              TDestOptions* destOptions, TConvertRowsSelectOptions* rowsSelectOptions,
                              TConvertMiscOptions* miscOptions) {
    FTypeOptions = typeOptions;
    FSourceOptions = sourceOptions;
    FDestOptions = destOptions;
    FRowsSelectOptions = rowsSelectOptions;
    FMiscOptions = miscOptions;
}

int TConvertItem::GetErrorsToAllow() const {
    return FMiscOptions ? FMiscOptions->ErrorsToAllow : 0;
}

bool TConvertItem::SharesDestination() const {
    return FDestOptions && FDestOptions->NTo1Item;
}

bool TConvertItem::IsLastOfShared() const {
    return SharesDestination() && FDestOptions->NTo1Last;
}

void TConvertItem::ResetRun() {
    SharedWriterStarted = false;
    FWriter = nullptr;
}

QString TConvertItem::SkipRowsErrorText(int skipRows, int totalRows) {
    return QStringLiteral("Error: Skip rows (") + QString::number(skipRows) + QStringLiteral(") >= Total rows (") +
           QString::number(totalRows) + QLatin1Char(')');
}

bool TConvertItem::IsPartSelection() const {
    return FRowsSelectOptions && FRowsSelectOptions->LoadRowsType.toLower() == QLatin1String("part");
}

void TConvertItem::CheckSkipRows(int totalRows) const {
    if (totalRows > 0 && totalRows < FRowsSelectOptions->SkipRows + 1)
        throw Exception(SkipRowsErrorText(FRowsSelectOptions->SkipRows, totalRows));
}

void TConvertItem::PrepareConvert() {
    if (!FSourceOptions || !FDestOptions)
        throw Exception(QStringLiteral("TConvertItem.PrepareConvert: no item is selected."));
    const QString prepare = QStringLiteral("SourceOptions.PrepareConvert");
    Step(prepare);
    TLog::GetLogger(QStringLiteral("cmdline")).Debug(prepare);
    FSourceOptions->PrepareConvert();

    Step(QStringLiteral("SourceOptions.DataReader"));
    FReader = FSourceOptions->GetReader();

    // The columns the reader delivers, in its order: a destination without a column map takes its
    // columns by their names.
    const QStringList sourceColumns = FSourceOptions->GetSelectedColumnNames();
    if (!SharesDestination() || !SharedWriterStarted || !FWriter) {
        Step(QStringLiteral("DestOptions.PrepareConvert"));
        FDestOptions->PrepareConvert(sourceColumns);
        Step(QStringLiteral("DestOptions.DataWriter"));
        FWriter = FDestOptions->Writer;
    } else if (FDestOptions->NeedsRefreshAfterNTo1First()) {
        Step(QStringLiteral("DestOptions.RefreshAfterNTo1First"));
        FDestOptions->RefreshAfterNTo1First(sourceColumns);
        Step(QStringLiteral("DestOptions.DataWriter"));
        FWriter = FDestOptions->Writer;
    }
    if (!FReader)
        throw Exception(QStringLiteral("TConvertItem.PrepareConvert: the source has no reader."));
    if (!FWriter)
        throw Exception(QStringLiteral("TConvertItem.PrepareConvert: the destination has no writer."));

    Step(QStringLiteral("ConfigDataReaderWithConvertRowsSelectOptions"));
    ConfigDataReaderWithConvertRowsSelectOptions();

    if (FWriter->NeedInitBySourceTableStruct()) {
        Step(QStringLiteral("FDataWriter.InitBySourceTableStruct"));
        FWriter->InitBySourceTableStruct(FSourceOptions->TableStruct());
    }
    const bool destIsTable = FTypeOptions && FTypeOptions->DestType == QLatin1String("Table");
    if ((IsMultiItem || destIsTable) && FWriter->NeedReadSourceSample()) {
        Step(QStringLiteral("FDataWriter.ReadSourceSample"));
        FWriter->ReadSourceSample(FSourceOptions->SelectedSampleRows());
    }

    TLogger& log = TLog::Global();
    log.Debug(FSourceOptions->GetDescription());
    log.Debug(FDestOptions->GetDescription());
    log.Debug(FReader->GetDescription());
    log.Debug(FWriter->GetDescription());
}

void TConvertItem::ConfigDataReaderWithConvertRowsSelectOptions() {
    FPartRowReader.reset();
    if (!IsPartSelection())
        return;
    CheckSkipRows(FReader->GetTotalRows());
    FPartRowReader = std::make_unique<TPartRowDataReader>(FReader, FRowsSelectOptions->SkipRows + 1,
                                                          FRowsSelectOptions->LoadRows);
    FReader = FPartRowReader.get();
}

void TConvertItem::DoAfterDataReaderOpen() {
    FBadFileCreator->Init(FReader);
    if (FSourceOptions && !FSourceOptions->IsTableSource() && !SessionFileName.isEmpty())
        FBadFileCreator->FileName = QFileInfo(FBadFileCreator->FileName).path() + QLatin1Char('/') +
                                    TDBReader::BadFileNameOf(QFileInfo(SessionFileName).fileName());
    // A database reader knows its total only once it is open: the rows to skip are checked again
    // against it, so a selection that leaves no row fails instead of copying nothing.
    if (FPartRowReader && !FPartRowReader->Inner()->IsTotalUnknown())
        CheckSkipRows(FPartRowReader->Inner()->GetTotalRows());
    const int readCount = FReader->GetFieldCount();
    const int writeCount = int(FWriter->GetFieldNames().size());
    if (writeCount < readCount)
        throw Exception(QString::asprintf("ReadColumnCount: %d > WriteColumnCount: %d, "
                                          "SourceOptions.SelectedColumnCount: %d, "
                                          "SourceOptions.OriginColumnCount: %d. ",
                                          readCount, writeCount, int(FSourceOptions->Columns.size()),
                                          int(FSourceOptions->AllColumnNames.size())));
}
