#pragma once

#include <optional>

#include "core/UFieldDataType.h"
#include "core/UObjects.h"
#include "parsing/UNumberFormatParser.h"
#include "writers/USqlTemplate.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDBHelper;
class TTableStruct;

// Turns the destination table description into the statements the writers run or save (insert,
// update or upsert per load type, truncate, delete), the parameter name and expression of each
// destination column, the column groups, and the literal form of one value.
//
// Values reach the creator as text with a separate NULL flag. Literals keep every value exactly:
// text with every quote doubled (prefixed by N for SQL Server when it holds characters outside
// ASCII), binary columns as binary literals of the hexadecimal text (0x0AFF, X'0AFF'), numbers with
// every digit, NULL as null. Number literals are checked to be plain numbers, so that no value can
// change what a statement does.
class TSqlCreator : public TObject {
    BW_CLASS(TSqlCreator)
public:
    TSqlCreator();
    ~TSqlCreator() override;

    // True when a destination column is a binary large object.
    bool HasBinaryLob = false;
    // Per destination column, in column order: the parameter name and the parameter expression.
    QStringList ParamNames;
    QStringList ParamTexts;
    // Destination columns by group.
    QStringList DateFields;
    QStringList NumberFields;
    QStringList LobFields;
    // Columns the SQL file writer marks as numbers (from the source); empty for database writers.
    QStringList NumberFieldNames;

    // The table description (not owned); makes the dialect helper of its database type.
    void SetTableStruct(TTableStruct* tableStruct);
    TTableStruct* TableStruct() const { return FTableStruct; }
    TDBHelper* Helper() const { return FHelper.get(); }

    // Resets the date parser's per-run state and rebuilds parameter names, column groups, number
    // formats and parameter expressions.
    void Prepare();

    // `Prepare`, then the row statements of the load type, run in this order for every row: the
    // update, the dialect's upsert (one or more statements), or the insert for any other load type.
    // For update and upsert, `CheckUpdateKey` first.
    QStringList GetWriteStatements();
    // `GetWriteStatements` as one text, the statements separated by ";" CR LF.
    QString GetWriteSql();
    // "insert into " + Q + " (" + columns + ") " CR LF "  values (" + parameter expressions + ") ".
    QString GetInsertSql();
    // `Prepare`, then the insert with plain parameters (":" + parameter name, no typed expression),
    // which the array executor binds by position.
    QString GetPreparedInsertSql();
    // "update " + Q + " set " + column=expression for every column that is no key column + CR LF +
    // "where " + the dialect's key condition (NULL matches NULL) of the key columns + " ".
    QString GetUpdateSql();
    // The dialect's upsert of all columns by the key columns.
    QStringList GetUpsertStatements();
    QString GetUpsertSql();
    QString GetTruncateSql() const;
    QString GetDeleteSql() const;
    // The dialect's qualified name of schema and table ([dbo].[Orders]).
    QString GetQualifiedTableName() const;

    // Raises, naming the key, when the load type is Update or Upsert and the update key is empty or
    // names a column that is no destination column (compared without letter case), or when an Update
    // would have no column to set besides the key: such an item writes nothing.
    void CheckUpdateKey() const;
    bool IsUpdateOrUpsert() const;
    // The destination columns of the update key, spelled as the destination spells them: the one
    // column the whole key text names (letter case ignored), as a key always could; otherwise each
    // name of the list (`SplitKeyList`). Raises as `CheckUpdateKey` does for a name that is no
    // destination column; empty for an empty key.
    QStringList KeyColumns() const;
    // The names of a key list: separated by ",", each trimmed; a name may be written in double quotes
    // ("" stands for one ") or square brackets (]] for one ]) when it holds a comma or blanks at its
    // ends. Empty names are dropped.
    static QStringList SplitKeyList(const QString& text);

    // `statement` with column `index`'s placeholders replaced by the literal of `value` (or of NULL
    // when `isNull`). Only the statement's own placeholders are replaced, each as a whole name.
    QString ReplaceParamWithLiteral(const QString& statement, int index, const QString& value,
                                    bool isNull = false);
    // The literal of a value of column `index`; `wholeExpression` tells whether it replaces the
    // column's whole parameter expression (a NULL date) or only its placeholder. Raises
    // `EConvertError` for a value that cannot be a literal of the column (a number column's value
    // that is no number, a boolean that is no integer, a binary value that is no hexadecimal text).
    // `valueType`: the database type of the value (`TDataReader::GetValueType`), which a column that
    // keeps the type of each value (sql_variant) receives as that type ("convert(int,'42')").
    QString Literal(int index, const QString& value, bool isNull, bool& wholeExpression,
                    const QString& valueType = QString());
    // Whether column `index` keeps the database type of each value (sql_variant).
    bool KeepsValueTypes(int index) const;
    // Logs once, as a warning, for each destination column that keeps the type of each value but whose
    // source column (same position in `sourceColumns`, see `TDataWriter::SetValueTypeSourceColumns`)
    // gives none: its values are written as text.
    void WarnUntypedValueColumns(const QList<bool>& sourceColumns) const;
    // `statement` cut at the placeholders of the destination columns (after `Prepare`).
    TSqlTemplate MakeTemplate(const QString& statement) const;

    // The number text of `text` for column `index` and target "SQL" or "DB": the column's number
    // format is fixed by the first value converted in a run (logged).
    QString ParseNumber(int index, const QString& text, const QString& target);
    // The date text of `value` for column `fieldName`, prepared by the column's date format. A value
    // that is already an ISO date, time or date-time (with fraction) is kept as it is when the target
    // reads it in the column's type (an offset from UTC only where the type keeps one; elsewhere the
    // offset is removed, as the date rules remove a zone): no format may change its meaning.
    QString GetDateText(const QString& fieldName, const QString& value);
    QString GetDateText(int index, const QString& value);
    // `GetDateText` spelled as the destination database reads it whatever its session's language and
    // date order (the dialect's `NeutralDateText` for the column's type): the date text that literals
    // and text parameters carry.
    QString GetNeutralDateText(int index, const QString& value);
    // The prepared date text `dateText` of column `index` in that spelling.
    QString NeutralDateText(int index, const QString& dateText) const;
    // Whether a literal of column `index` must keep the column's typed expression around it in a
    // multi-row statement of literals (the dialect's `LiteralNeedsTypedExpression`); always where the
    // column's parameter expression is no typed expression (a date format's function).
    bool LiteralNeedsTypedExpression(int index) const;
    // For ISO text: the text the target reads in a column of `fieldType` (the value itself, or without
    // an offset the type cannot keep). Nothing for other texts, which the date format prepares.
    std::optional<QString> IsoDateText(const QString& value, TFieldType fieldType) const;
    // Whether column `fieldName` has a NULLIF text (not empty) and `value` equals it ignoring case.
    bool IsNullIfValue(const QString& fieldName, const QString& value) const;
    bool IsNullIfValue(int index, const QString& value) const;
    // Whether `value`, which its reader gave as a value (not as NULL), is written as NULL in column
    // `index`: when it is the column's NULLIF text, and when it is "null" or "(null)" in a date,
    // number, boolean or binary column, which no such text could fill. In every other column these
    // texts are data like any other: a text read from a database column becomes NULL only where the
    // session names it as the column's NULL text.
    bool IsNullMarker(int index, const QString& value) const;
    // Which columns hold values of typed date or time columns of the source, by position (see
    // `TDataWriter::SetDateTimeSourceColumns`). Such values are copied as they are: the zero dates of
    // `TSqlLiteralRules::IsNullDateText` are placeholders of text values only; the empty markers ("",
    // "-", "--", "null", "N/A") still stand for NULL.
    QList<bool> DateTimeSourceColumns;
    bool IsDateTimeSource(int index) const { return DateTimeSourceColumns.value(index, false); }
    // The NULL rule of a date column's value text `text` (trimmed): `TSqlLiteralRules::IsNullDateText`
    // for text values, the empty date markers alone for values of typed date and time columns.
    bool IsNullDateValue(int index, const QString& text) const;
    // Whether some destination column (one that is written) has the type text `typeText` exactly
    // (letter case ignored); columns of the table that are not written do not count.
    bool HasTypeText(const QString& typeText) const;
    bool HasLobFields() const { return !LobFields.isEmpty(); }

    int FieldCount() const { return int(FColumns.size()); }
    QString FieldName(int index) const;
    TFieldType GetFieldType(int index) const;
    // The column's database type text ("nvarchar(50)"); empty when the description has none.
    QString TypeText(int index) const { return Column(index).TypeText; }
    QString GetParamName(int index) const;
    // Column facts by position, after `Prepare`.
    bool IsDateColumn(int index) const { return Column(index).Date; }
    bool IsNumberColumn(int index) const { return Column(index).Number; }
    // Small integer, integer, word and auto-increment columns.
    bool IsIntegerColumn(int index) const;
    bool IsLobColumn(int index) const { return Column(index).Lob; }
    bool IsBinaryColumn(int index) const { return IsBinaryFieldType(Column(index).Type); }
    bool IsBooleanColumn(int index) const { return Column(index).Type == ftBoolean; }

    // "p_" + the column name with blanks and the characters . - : " \ ? | ` ~ ! @ # $ % ^ & * ( ) [ ]
    // < > ' made "_", line breaks removed, cut at the first "/", every other character that is no
    // letter, digit or "_" made "_", at most 28 characters, then "_0".
    static QString ParamNameOf(const QString& fieldName);
    // The name that follows a taken parameter name: its first 26 characters + "_" + a counter of at
    // least three digits (one more than the counter the name already ends in).
    static QString SuccessorName(const QString& name);

private:
    struct TColumnFacts {
        QString Name;
        TFieldType Type = ftUnknown;
        QString TypeText;
        QString DateFormat;
        QString NullIf;
        bool Date = false;
        bool Number = false;
        bool Lob = false;
    };

    const TColumnFacts& Column(int index) const;
    void RequireHelper() const;
    void EnsurePrepared();
    QString TypedParam(const TColumnFacts& column, const QString& paramName) const;
    QString DateParam(const TColumnFacts& column, const QString& paramName) const;
    QString QuotedNames() const;

    TTableStruct* FTableStruct = nullptr; // not owned
    std::unique_ptr<TDBHelper> FHelper;
    TNumberFormatParser FNumberParser;
    std::vector<TNumberFormat> FNumberFormats;
    std::vector<TColumnFacts> FColumns;
    QHash<QString, int> FParamIndex; // parameter name -> column
    bool FPrepared = false;
};
