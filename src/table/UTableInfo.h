#pragma once

#include "app/UObjects.h"
#include "table/UNameValueList.h"

#include <QString>
#include <QStringList>

// The catalogue's full description of one table: its columns with their database type texts,
// nullability, defaults, primary key, identity columns and indexes. The catalogue produces it, the
// destination mapping rewrites it for another database, the create-table dialog edits it and the
// table creator turns it into statements. Whoever asks the catalogue for one owns it.
//
// The per-column and per-index lists are name=value lists looked up without regard to case. Boolean
// texts in them are written "-1"/"0" and read with `ReadBoolText`.
class TTableInfo : public TObject {
    BW_CLASS(TTableInfo)
public:
    QString SchemaName;
    QString TableName;
    // Column names in table order.
    QStringList FieldNames;
    // Column = database type text: nvarchar(50), decimal(18,2), varchar(MAX), int.
    TNameValueList FieldTypes;
    // Column = "-1" for a column that does not allow nulls. The table creator rebuilds it from the
    // keys before it uses it.
    TNameValueList NullFlags;
    // Column = "-1" for each primary-key column.
    TNameValueList PrimaryKeys;
    // Column = "-1" for each identity (auto-increment) column.
    TNameValueList IdentityFields;
    // Column = default expression as the server reports it, such as ((0)) or (getdate()). After the
    // destination mapping: the constant's value (0, abc) or the expression's text (getdate()).
    TNameValueList DefaultValues;
    // Column = "-1" for a column whose entry in `DefaultValues` is an SQL expression to be written as
    // it is (a function call such as getdate()), not a constant to be written as a quoted text. Set
    // by the destination mapping; table creators still write only harmless expressions unquoted.
    TNameValueList ExpressionDefaults;
    // Index name = its column names joined by "," without blanks, in catalogue order.
    TNameValueList IndexFields;
    // Index name = "UNIQUE" or "NON_UNIQUE".
    TNameValueList IndexTypes;

    static inline const QString Unique = QStringLiteral("UNIQUE");
    static inline const QString NonUnique = QStringLiteral("NON_UNIQUE");

    // The tolerant boolean readings of the three flag lists for `fieldName`.
    bool IsNotNull(const QString& fieldName) const { return ReadBoolText(NullFlags.Value(fieldName)); }
    bool IsPrimaryKey(const QString& fieldName) const { return ReadBoolText(PrimaryKeys.Value(fieldName)); }
    bool IsIdentity(const QString& fieldName) const { return ReadBoolText(IdentityFields.Value(fieldName)); }
    bool IsExpressionDefault(const QString& fieldName) const {
        return ReadBoolText(ExpressionDefaults.Value(fieldName));
    }

    // Adds column `name` with its type text, not-null flag and default (the catalogues' common step).
    void AddField(const QString& name, const QString& typeText, bool notNull, const QString& defaultValue);
    // Appends `column` to the column list of index `indexName` (joined by ",").
    void AddIndexColumn(const QString& indexName, const QString& column);

    // Empties the names and every list.
    void Clear();
    // Every list as "name=value" lines under a heading per list, for logs and test messages.
    QString Describe() const;
};
