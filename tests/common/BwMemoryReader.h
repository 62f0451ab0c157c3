#pragma once

#include "readers/UDataReader.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <vector>

// A reader over rows held in memory, for tests of wrappers, writers and the bad file. A value of
// std::nullopt is NULL.
class TMemoryReader : public TDataReader {
    BW_CLASS(TMemoryReader)
public:
    using TRow = std::vector<std::optional<QString>>;

    QStringList Names;
    QList<TRow> Rows;
    int Total = -2; // -2: the number of rows; any other value is reported as it is
    bool TotalUnknown = false;
    QString BadFileName;
    QString Description = QStringLiteral("memory");

    void Open() override { RecordIndex = 1; }
    void Close() override {}
    void GotoIndex(int index) override {
        while (RecordIndex < index)
            Next();
    }
    bool HasNext() override { return RecordIndex >= 1 && RecordIndex <= Rows.size(); }
    void Next() override { ++RecordIndex; }
    QString GetFieldName(int index) const override { return Names.at(index); }
    QString GetValue(int index) override { return Current().at(size_t(index)).value_or(QString()); }
    bool IsNull(int index) override { return !Current().at(size_t(index)).has_value(); }
    int GetTotalRows() const override { return Total == -2 ? int(Rows.size()) : Total; }
    int GetFieldCount() const override { return int(Names.size()); }
    bool IsTotalUnknown() const override { return TotalUnknown; }
    QString GetSourceDescription() const override { return Description; }
    QString GetBadFileName() const override { return BadFileName; }

private:
    const TRow& Current() const { return Rows.at(RecordIndex - 1); }
};
