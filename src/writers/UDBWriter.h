#pragma once

#include "writers/UDataWriter.h"

#include <memory>

class TSqlCreator;

// The base of writers into a database table: holds the destination table description (not owned)
// and the statement builder (owned).
class TDBWriter : public TDataWriter {
    BW_CLASS(TDBWriter)
public:
    TDBWriter();
    ~TDBWriter() override;

    // The destination table description, set by the destination options; also given to the
    // statement builder.
    virtual void SetTableStruct(TTableStruct* tableStruct);
    TTableStruct* TableStruct() const { return FTableStruct; }
    TSqlCreator* Creator() const { return FCreator.get(); }

    // The table description's destination column names.
    QStringList GetFieldNames() const override;
    bool NeedInitBySourceTableStruct() const override { return false; }
    // True when some column's date format is "auto detect".
    bool NeedReadSourceSample() const override;
    // Detects each "auto detect" date format from the source's sample.
    void ReadSourceSample(const QList<QStringList>& rows) override;
    // Given to the statement builder.
    void SetDateTimeSourceColumns(const QList<bool>& columns) override;
    // The statement builder warns of the columns that keep the type of each value without getting it.
    void SetValueTypeSourceColumns(const QList<bool>& columns) override;

private:
    TTableStruct* FTableStruct = nullptr; // not owned
    std::unique_ptr<TSqlCreator> FCreator;
};
