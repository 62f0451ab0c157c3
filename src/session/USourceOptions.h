#pragma once

#include "readers/UPartColumnDataReader.h"
#include "session/UDataConvertModel.h"
#include "table/UDestTableCreator.h"

#include <QList>
#include <QStringList>
#include <memory>

class TDataReader;
class TTableStruct;

// One source item of a session: a table or a query. It knows the item's columns and a sample of its
// rows (`Refresh`), which columns are copied in which order (`Columns`, positions among
// `AllColumnNames`), and it owns the reader the copy reads through. It also serves the creation of a
// destination table from the item (`TDestTableSource`).
//
// Preparing the item for a run (`PrepareConvert`): `BeforeOpen`, `Refresh`, `CheckColumns`, all
// columns when none are selected, `FillTableStruct`, `PrepareReader`; the run then reads through
// `GetReader`.
class TSourceOptions : public TDataConvertModel, public TDestTableSource {
    BW_CLASS(TSourceOptions)
public:
    // The rows a preview reads.
    static constexpr int SampleRowCount = 10;

    TSourceOptions();
    ~TSourceOptions() override;

    // "SetType1To1", "SetTypeNTo1" or "SetTypeNToN": the shape of the session the item serves.
    QString SetType = QStringLiteral("SetType1To1");
    // The item's name and label: the table name, or "Data" for a query.
    QString ItemName;
    QString ItemLabel;
    // Whether the user mapped the columns explicitly.
    bool MapColumns = false;
    // Positions (from 0) of the copied columns among `AllColumnNames`, in copy order; empty means all.
    QList<int> Columns;
    // The names of the copied columns, parallel to `Columns`.
    QStringList SelectedColumnNames;
    // Every column of the item in source order, as the reader reports them; filled by `Refresh`.
    QStringList AllColumnNames;
    // Up to `SampleRowCount` rows of the item, each the reader's text of every column.
    QList<QStringList> SampleRows;

    // The item's reader (owned); made anew by each preparation of the reader, so it is always bound
    // to the current source connection. Null before the first preparation.
    TDataReader* Reader() const { return FReader.get(); }
    // The description of the copied columns (owned).
    TTableStruct* TableStruct() const { return FTableStruct.get(); }
    // Wraps `Reader` to deliver only the copied columns.
    TPartColumnDataReaderAdapter& ColumnAdapter() { return FColumnAdapter; }

    // Keys "Columns" (positions plus 1 joined by "|"), "SelectedColumnNames" (joined by "|") and
    // "MapColumns" ("1"/"0"). A "Columns" entry that is not an integer fails the load.
    void SaveToIni(TIniFile& file, const QString& section) override;
    void LoadFromIni(const TIniFile& file, const QString& section) override;
    // The texts of `Columns` and `SelectedColumnNames`, and `MapColumns`, are equal.
    bool SameAs(const TDataConvertModel& other) const override;
    // Empties the columns, the sample and the structure; then, when the item names a source, opens
    // its preview reader for at most `SampleRowCount` rows, takes its column names into
    // `AllColumnNames`, reads its rows into `SampleRows` and closes it. Errors of the reader pass on.
    void Refresh() override;
    // The base description, "Source:" + `GetSourceText`, and the structure's column types.
    QString GetDescription() const override;

    // A new, empty structure for the item.
    virtual std::unique_ptr<TTableStruct> CreateTableStruct();
    // The reader the copy reads through: `Reader`, or a column wrapper around it.
    virtual TDataReader* GetReader();
    // A new reader bound to the source database.
    virtual std::unique_ptr<TDataReader> CreateReader() = 0;
    // Makes a new reader and describes the item's statement for the copy to it.
    virtual void PrepareReader() = 0;
    // The same for the preview; `PrepareReader` unless an item says otherwise.
    virtual void PreparePreviewReader() { PrepareReader(); }
    // Fills `TableStruct` with the descriptions of the copied columns.
    virtual void FillTableStruct() = 0;
    // The names of the copied columns: the names at the positions of `Columns` among
    // `AllColumnNames` (all columns while `Columns` is empty).
    virtual QStringList GetSelectedColumnNames() const;
    // Drops the whole selection (`Columns`) when a position lies outside `AllColumnNames`.
    virtual void CheckColumns();
    // Whether the names of the selection decide whether the reader must be wrapped.
    virtual bool CanCompareColumnNames() const { return true; }
    // Called first when the item is prepared for a run. Nothing here.
    virtual void BeforeOpen() {}
    // The position of `name` among `AllColumnNames`, letter case ignored; -1 when absent.
    virtual int IndexOfColumn(const QString& name) const;
    // `FillTableStruct`; the structure is read again.
    void RefillTableStruct() override;
    // The text that names the source in descriptions and captions.
    virtual QString GetSourceText() const = 0;
    // The table of a table item; empty for a query.
    QString GetTableName() const override = 0;
    virtual void SetTableName(const QString& tableName) = 0;
    // The schema of a table item; empty for a query.
    QString GetSchemaName() const override = 0;
    virtual void SetSchemaName(const QString& schemaName) = 0;
    // Whether the item names something to read (a table, a statement); `Refresh` reads nothing
    // otherwise.
    virtual bool HasSource() const = 0;
    // Raises `ESessionFileError` naming the key when the item, as loaded from a session file of a
    // single item, names nothing to read (`HasSource` is false); a set names its items elsewhere.
    virtual void RequireSource() const = 0;

    QString GetItemName() const override { return ItemName; }
    // The structure's column = field data type names.
    TNameValueList GetFieldTypeList() const override;
    // The structure's columns that are never NULL.
    QStringList GetNotNullFieldNames() const override;

    // Prepares the item for a run (see the class comment).
    void PrepareConvert();
    // Selects every column, in source order.
    void SelectAllColumns();
    // Each entry of `Columns` becomes the position of the corresponding name of
    // `SelectedColumnNames` among `AllColumnNames` (letter case ignored, -1 when absent).
    void RecomputeColumnPositions();
    // The sample rows cut to the copied columns, in copy order (a position outside a row gives an
    // empty text), so that a writer reads column i of the sample as the value it receives at i.
    QList<QStringList> SelectedSampleRows() const;

protected:
    void SetReader(std::unique_ptr<TDataReader> reader) { FReader = std::move(reader); }
    // Replaces the structure by a new `CreateTableStruct`; derived items call it from their
    // constructors, where the virtual call reaches their own kind of structure.
    void ResetTableStruct();
    // The heading of the structure's column types in the description.
    virtual QString FieldTypesHeading() const { return QStringLiteral("Source Field Type:"); }

private:
    std::unique_ptr<TDataReader> FReader;
    std::unique_ptr<TTableStruct> FTableStruct;
    TPartColumnDataReaderAdapter FColumnAdapter;
};
