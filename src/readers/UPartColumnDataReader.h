#pragma once

#include "readers/UFilterDataReader.h"

#include <QStringList>
#include <memory>
#include <vector>

// Delivers a selection of the inner reader's columns, in the selection's order: column i of this
// reader is the inner column whose 0-based index is entry i of `ColumnIndexes` (decimal text), or,
// for -1, a column the source lacks, delivered as empty text (not NULL).
class TPartColumnDataReader : public TFilterDataReader {
    BW_CLASS(TPartColumnDataReader)
public:
    TPartColumnDataReader(TDataReader* inner, const QStringList& columnIndexes);

    const QStringList& ColumnIndexes() const { return FColumnIndexes; }

    int GetFieldCount() const override { return int(FColumnIndexes.size()); }
    // Each raises `EConvertError` for an entry that is no integer.
    QString GetFieldName(int index) const override;
    QString GetValue(int index) override;
    QString FilteredValue(int index) override;
    bool IsNull(int index) override;
    bool IsDateTimeColumn(int index) override;
    bool HasValueTypes(int index) override;
    QString GetValueType(int index) override;

private:
    // The inner column of column `index`; -1 for a column the source lacks.
    int InnerIndex(int index) const;

    QStringList FColumnIndexes;
    std::vector<int> FIndexes;       // parsed entries
    std::vector<bool> FValidIndexes; // whether each entry read as an integer
};

// Keeps the current column wrapper of a source; making a new one frees the previous one.
class TPartColumnDataReaderAdapter {
public:
    // The wrapper of `inner` with `columnIndexes`; owned by the adapter.
    TPartColumnDataReader* NewReader(TDataReader* inner, const QStringList& columnIndexes);
    TPartColumnDataReader* Reader() const { return FReader.get(); }

    // The reader the copy reads through for a column selection: `inner` itself when the selection is
    // the source as it is (`selectedNames`, as text, equals `allNames`; or, without selected names,
    // when `selectedIndexCount` equals the number of source columns), else a new wrapper whose
    // `ColumnIndexes` holds each selected name's position among `allNames` (-1 when absent).
    TDataReader* Adapt(TDataReader* inner, const QStringList& selectedNames, const QStringList& allNames,
                       int selectedIndexCount);
    // Each name's position among `allNames` (exact spelling), -1 when absent, as decimal text.
    static QStringList ColumnIndexesOf(const QStringList& selectedNames, const QStringList& allNames);

private:
    std::unique_ptr<TPartColumnDataReader> FReader;
};
