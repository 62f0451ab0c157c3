#pragma once

#include "common/BwTestEnvironment.h"
#include "core/UExceptions.h"
#include "readers/UDataReader.h"
#include "writers/UBadFileCreator.h"
#include "writers/UDataWriter.h"

#include <QStringList>

// What a copy run reported.
struct TCopyResult {
    int Rows = 0;       // rows read
    int ErrorCount = 0; // rows refused
    QStringList Errors; // the error messages, in order
};

// Copies every row of `reader` into `writer` the way the row converter drives the two contracts:
// open, tell the writer which columns hold typed dates, position, per row the values (NULLs as NULL), write, flush in batch mode, finish; refused rows
// go to `badFile` when one is given (per row, or the failed batch's rows).
inline TCopyResult CopyRows(TDataReader& reader, TDataWriter& writer, TBadFileCreator* badFile = nullptr) {
    TCopyResult result;
    reader.Open();
    if (badFile) {
        badFile->Init(&reader);
        badFile->StartCreate();
    }
    const int columns = reader.GetFieldCount();
    QList<bool> dateTimeColumns;
    for (int i = 0; i < columns; ++i)
        dateTimeColumns << reader.IsDateTimeColumn(i);
    writer.SetDateTimeSourceColumns(dateTimeColumns);
    writer.BeforeWork();
    if (reader.IsTotalUnknown() || reader.GetTotalRows() > 0)
        reader.GotoIndex(1);
    const auto writeError = [&](const Exception& error, bool currentRow) {
        result.Errors << error.Message();
        if (writer.IsBatchMode() && !currentRow) {
            result.ErrorCount += writer.GetFailedCount();
            if (badFile)
                badFile->WriteRows(writer.GetBadRows());
        } else {
            ++result.ErrorCount;
            if (badFile)
                badFile->WriteRow();
        }
    };
    while (reader.HasNext() &&
           (reader.IsTotalUnknown() || reader.GetRecordIndex() <= reader.GetTotalRows())) {
        ++result.Rows;
        bool ok = true;
        writer.BeginRecord();
        for (int i = 0; i < columns && ok; ++i) {
            const QString value = reader.FilteredValue(i);
            try {
                if (reader.IsNull(i))
                    writer.SetNull(i);
                else
                    writer.SetValue(i, value);
            } catch (const Exception& error) {
                ok = false;
                writeError(error, true);
            }
        }
        if (ok) {
            try {
                writer.Write();
            } catch (const Exception& error) {
                writeError(error, false);
            }
        }
        reader.Next();
    }
    if (writer.IsBatchMode()) {
        try {
            writer.FlushBatch();
        } catch (const Exception& error) {
            writeError(error, false);
        }
    }
    writer.AfterWork();
    if (badFile)
        badFile->Finish();
    reader.Close();
    return result;
}
