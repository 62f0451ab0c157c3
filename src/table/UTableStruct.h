#pragma once

#include "core/UFieldDataType.h"
#include "core/UObjects.h"
#include "db/UNameValueList.h"
#include "parsing/UDateFormatMatcher.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TDateFormatParser;

// The working structure of the columns a source delivers or a destination receives during a copy:
// column names, database type texts, field data types, per-column date formats and null texts, and
// the destination's load type and update key. Source and destination options own one each; readers,
// writers and the statement builder read it. It serves the table date format matcher as its
// `TDateColumnSource`.
class TTableStruct : public TObject, public TDateColumnSource {
    BW_CLASS(TTableStruct)
public:
    static inline const QString AutoDetect = QStringLiteral("auto detect");

    // Starts with no database type and a plain date format parser.
    TTableStruct();
    ~TTableStruct() override;

    // Column = date format text (display form), or "auto detect" to detect it from sample rows.
    TNameValueList DateFormats;
    // Column = the text that stands for NULL in that column (compared without regard to case).
    TNameValueList NullTexts;
    // The columns whose sampled values are all numbers (`ReadSourceSampleForToFile`).
    QStringList NumericFields;
    // Every column of the table or query, in result order.
    QStringList AllFieldNames;
    // Column = database type text, from the catalogue's `GetFieldTypes`.
    TNameValueList FieldDBTypes;
    // The selected columns in order (all columns until a selection is set).
    QStringList FieldNames;
    // The columns of `AllFieldNames` that the database describes as never NULL, so that a table made
    // from them keeps NOT NULL.
    QStringList NotNullFieldNames;
    QString SchemaName;
    QString TableName;
    // "Append", "Replace", "Update" or "Upsert"; "Replace" after `Clear`.
    QString LoadType = QStringLiteral("Replace");
    // Whether a load type writes by key columns: "Update" and "Upsert", in any case.
    static bool LoadTypeNeedsKey(const QString& loadType);
    // The key column list of an Update or Upsert load.
    QString UpdateKey;

    QString DBType() const { return FDBType; }
    // The date format parser of the database type; owned by the structure.
    TDateFormatParser* DateFormatParser() const override { return FDateFormatParser.get(); }

    // Field data types by column name. Names are compared exactly, with case; a name is entered once.
    // `AddFieldDataType` raises for a name that is already there, `FieldDataType` for one that is not.
    void AddFieldDataType(const QString& fieldName, TFieldType type);
    TFieldType FieldDataType(const QString& fieldName) const;
    bool HasFieldDataType(const QString& fieldName) const { return FFieldDataTypes.contains(fieldName); }
    const QHash<QString, TFieldType>& FieldDataTypes() const { return FFieldDataTypes; }
    void ClearFieldDataTypes() { FFieldDataTypes.clear(); }
    std::optional<TFieldType> FieldDataTypeOf(const QString& fieldName) const override;

    // Empties both names and every list, sets `LoadType` to "Replace" and empties `UpdateKey`.
    void Clear();
    // When `key` differs from `DBType`: keeps it and replaces the date format parser by the one made
    // for the key through the class registry (role "DateFormatParser"), or by a plain parser for an
    // empty key. Raises the class registry's error for a key without a parser.
    void SetDBType(const QString& key);
    void SetFieldNames(const QStringList& names) { FieldNames = names; }
    // Column = field data type name (ftWideString, ftInteger ...) for each name of `FieldNames`.
    // Raises for a name without a field data type.
    TNameValueList GetFieldTypeList() const;
    // Whether the column's field data type is in the date-time group; raises for an unknown name.
    bool IsDateTimeField(const QString& fieldName) const;
    // Whether some column's date format is "auto detect" (any case).
    bool HasAutoDetectDateFormat() const;
    // Chooses the destination columns (`FieldNames`) among `AllFieldNames` for the source columns
    // `sourceNames`, in the order the source delivers them, when no column map names them. When every
    // source column has a destination column of the same name (letter case ignored), each goes to that
    // column and the destination columns no source column names are left out, so that their identity,
    // computed or default values and row versions stay the database's. Otherwise, when the numbers of
    // columns agree, column i goes to column i, as a table of the same shape always did; a source of
    // more columns than the destination keeps every destination column, for the item's column count
    // check to refuse. Raises, naming both lists, when the source has fewer columns and not every one
    // has a destination column of its name, or when pairing by position would put a source column into
    // another column although the destination has one of its name: no value may reach a column it was
    // not meant for.
    void MatchSourceColumns(const QStringList& sourceNames);

    // Samples are rows, each a list of field texts in the order of `FieldNames`.
    // The database writer's date detection: every "auto detect" column gets the format its samples
    // show (in display form). Raises "TTableStruct.ReadSourceSample, FieldName: ..." when a column
    // lies beyond the sample's width.
    void ReadSourceSample(const QList<QStringList>& rows);
    // The SQL file writer's detection: a date format (display form) for every column set to "Auto
    // Detect" or without a format whose last usable sample is a date (formats the session chose stay
    // as they are), and `NumericFields` for the other columns whose usable samples are all numbers.
    // Raises "Column Count should not > ..." when a column lies beyond the sample's width.
    void ReadSourceSampleForToFile(const QList<QStringList>& rows);
    // The typing of file sources: ftString, ftMemo for values over 255 characters, ftTimeStamp or
    // ftDateTime for dates, ftInteger or ftFloat for numbers.
    void ReadSourceSampleForFieldTypes(const QList<QStringList>& rows);

    // Whether `text` reads as a number (a point or the regional decimal separator, optional sign and
    // exponent).
    static bool IsNumberText(const QString& text);

private:
    // The usable sample values of column `column`: neither empty nor "N/A" (any case).
    static QStringList UsableValues(const QList<QStringList>& rows, qsizetype column);
    // The date format name of sampled `values`, or empty when they are no dates (spreadsheet serial
    // numbers and digit-only dates such as yyyymm count as numbers).
    QString SampleDateFormat(const QStringList& values) const;

    QString FDBType;
    std::unique_ptr<TDateFormatParser> FDateFormatParser;
    QHash<QString, TFieldType> FFieldDataTypes;
};
