#pragma once

#include "writers/UFlatFileWriter.h"
#include "writers/USqlCreator.h"

#include <memory>
#include <vector>

// Saves the statements that would load the destination into an SQL file instead of running them: for
// each row the load type's statement (insert, update or upsert) with every parameter replaced by the
// value's literal, then ";" CR LF; a Replace load first writes the delete statement. The file is
// written in the chosen encoding ("ANSI" is Windows-1252; a row holding characters it cannot hold is
// refused as a write error of that row rather than written with substitutes).
class TSqlWriter : public TFlatFileWriter {
    BW_CLASS(TSqlWriter)
public:
    TSqlWriter();
    ~TSqlWriter() override;

    // The row statement for the load type, followed by ";" CR LF.
    QString RowTemplate;
    // The statement of the current row, as written by the last `Write`.
    QString Line;

    // The destination table description (not owned): given to the statement builder; its column
    // names become `DestFieldNames`.
    void SetTableStruct(TTableStruct* tableStruct);
    TTableStruct* TableStruct() const { return FTableStruct; }
    TSqlCreator* Creator() const { return FCreator.get(); }

    // Refuses an update key that names no destination column (before the file is touched), opens the
    // file, writes the delete statement for a Replace load, and builds `RowTemplate`.
    void BeforeWork() override;
    // The statements that follow are built for the table description's current columns; the file and
    // what it holds stay.
    void ColumnsChanged() override;
    void BeginRecord() override;
    // Raises the literal's conversion error for a value the column cannot take.
    void SetValue(int index, const QString& value) override;
    void SetNull(int index) override;
    // Raises `EItemFailure` when the file cannot be written: the message says how many rows' statements
    // the file holds whole (a statement that was cut is removed again).
    void Write() override;
    // Closes the file; a failure is an `EItemFailure` as in `Write`.
    void AfterWork() override;
    // The rows whose statements stand whole in the file, or are gathered to follow them (the file's
    // buffer is written by the next records or at `AfterWork`; a failed write takes its rows off).
    qint64 GetWrittenCount() const override;
    // The file writer's part, then the statement builder's number columns: the source columns of the
    // number group.
    void InitBySourceTableStruct(TTableStruct* source) override;
    bool NeedReadSourceSample() const override { return true; }
    // The file variant of the date detection on the builder's table description.
    void ReadSourceSample(const QList<QStringList>& rows) override;
    // Given to the statement builder.
    void SetDateTimeSourceColumns(const QList<bool>& columns) override;
    // The statement builder warns of the columns that keep the type of each value without getting it.
    void SetValueTypeSourceColumns(const QList<bool>& columns) override;
    // Used by the next `SetValue` of the column in this row.
    void SetValueType(int index, const QString& type) override;

private:
    // `error`'s message and what the file holds.
    QString FileFailure(const Exception& error) const;
    // `RowTemplate` and its parts for the current columns.
    void BuildRowTemplate();

    // See `GetWrittenCount`.
    qint64 FRecords = 0;
    TTableStruct* FTableStruct = nullptr; // not owned
    std::unique_ptr<TSqlCreator> FCreator;
    TSqlTemplate FParts;
    QStringList FLiterals;
    std::vector<bool> FWhole;
    std::vector<bool> FHasLiteral;
    // The value types of the current row (`SetValueType`).
    QStringList FTypes;
};
