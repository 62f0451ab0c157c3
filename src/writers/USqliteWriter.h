#pragma once

#include "writers/UUniDBWriter.h"

// The SQLite writer: arrays for Append and Replace loads, one row per statement for update and upsert
// loads; Replace empties the table with delete (SQLite has no truncate).
class TSqliteWriter : public TUniDBWriter {
    BW_CLASS(TSqliteWriter)
public:
    void ChooseWriteMode() override;
    void EmptyTable() override;
};
