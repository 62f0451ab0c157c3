#pragma once

#include "readers/UDataReader.h"

// A reader that forwards the reader contract to an inner reader (not owned); the partial readers
// derive from it and change the column or row numbering.
class TFilterDataReader : public TDataReader {
    BW_CLASS(TFilterDataReader)
public:
    explicit TFilterDataReader(TDataReader* inner = nullptr) : FInner(inner) {}

    TDataReader* Inner() const { return FInner; }
    void SetInner(TDataReader* inner) { FInner = inner; }

    int GetRecordIndex() const override { return FInner->GetRecordIndex(); }
    QString GetPositionText() const override { return FInner->GetPositionText(); }
    bool HasHeaderLine() const override { return FInner->HasHeaderLine(); }
    // "FilterDataReader class " + the class name + CR LF + " " + the inner reader's description.
    QString GetDescription() const override;
    void Open() override { FInner->Open(); }
    void Close() override { FInner->Close(); }
    void GotoIndex(int index) override { FInner->GotoIndex(index); }
    bool HasNext() override { return FInner->HasNext(); }
    void Next() override { FInner->Next(); }
    QString GetFieldName(int index) const override { return FInner->GetFieldName(index); }
    QString GetValue(int index) override { return FInner->GetValue(index); }
    QString FilteredValue(int index) override { return FInner->FilteredValue(index); }
    bool IsNull(int index) override { return FInner->IsNull(index); }
    bool IsDateTimeColumn(int index) override { return FInner->IsDateTimeColumn(index); }
    bool HasValueTypes(int index) override { return FInner->HasValueTypes(index); }
    QString GetValueType(int index) override { return FInner->GetValueType(index); }
    int GetTotalRows() const override { return FInner->GetTotalRows(); }
    int GetFieldCount() const override { return FInner->GetFieldCount(); }
    // Forwarded, so that an unknown count of the source stays unknown through the wrapper.
    bool IsTotalUnknown() const override { return FInner->IsTotalUnknown(); }
    QString GetSourceDescription() const override { return FInner->GetSourceDescription(); }
    QString GetBadFileName() const override { return FInner->GetBadFileName(); }

private:
    TDataReader* FInner; // not owned
};
