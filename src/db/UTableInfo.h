#pragma once

#include "core/UObjects.h"
#include "db/UNameValueList.h"

#include <QList>
#include <QString>
#include <QStringList>

// One foreign key of a table: its columns in key order refer to the same number of columns of another
// table. The actions are the database's words ("CASCADE", "SET NULL", "SET DEFAULT", "NO ACTION");
// empty means the database's default.
struct TForeignKeyInfo {
    QString Name;
    QStringList Columns;
    QString RefSchema;
    QString RefTable;
    QStringList RefColumns;
    QString OnDelete;
    QString OnUpdate;

    bool operator==(const TForeignKeyInfo& other) const = default;
};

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
    // Column = "-1" for a column that does not allow nulls. A created column is not null exactly when
    // its entry says so, or when it is a primary-key column.
    TNameValueList NullFlags;
    // Column = "-1" for each primary-key column, in the key's own order (which may differ from the
    // column order): the primary key is written in the order of this list.
    TNameValueList PrimaryKeys;
    // Column = "-1" for each identity (auto-increment) column.
    TNameValueList IdentityFields;
    // Identity column = its seed and increment as "seed,increment" (100000,5); no entry when the
    // database does not tell (SQLite), and the database's own start is used.
    TNameValueList IdentitySeeds;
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

    // What a faithful copy of the table's indexes and constraints needs beyond the lists above. The
    // catalogue fills these only when asked (`TDBDictionary::ReadConstraints`); without them indexes
    // are written plainly, in ascending order.
    // Index name = its descending key columns joined by ",".
    TNameValueList IndexDescColumns;
    // Index name = its included (non-key) columns joined by ",".
    TNameValueList IndexIncludes;
    // Index name = "-1" for the table's clustered index.
    TNameValueList ClusteredIndexes;
    // Index name = "-1" for a UNIQUE constraint (as opposed to a unique index).
    TNameValueList UniqueConstraints;
    // The primary key's constraint name, and whether it is nonclustered although the database would
    // cluster it by default.
    QString PrimaryKeyName;
    bool PrimaryKeyNonClustered = false;
    // Index name = the condition of a filtered index, as the database holds it.
    TNameValueList IndexFilters;
    // Constraint name = the CHECK expression as the database holds it.
    TNameValueList CheckConstraints;
    // Column = its default as the database holds the expression (written as an expression when source
    // and destination are of the same database type).
    TNameValueList SourceDefaults;
    QList<TForeignKeyInfo> ForeignKeys;
    // Whether the lists above were read: a description read without them says nothing about the
    // table's constraints.
    bool HasConstraints = false;
    // What the catalogue had to make up or leave out while describing the table, for the session's
    // log (a type whose size only sys.columns knew).
    QStringList Notes;

    static inline const QString Unique = QStringLiteral("UNIQUE");
    static inline const QString NonUnique = QStringLiteral("NON_UNIQUE");

    // The tolerant boolean readings of the three flag lists for `fieldName`.
    bool IsNotNull(const QString& fieldName) const { return ReadBoolText(NullFlags.Value(fieldName)); }
    bool IsPrimaryKey(const QString& fieldName) const { return ReadBoolText(PrimaryKeys.Value(fieldName)); }
    bool IsIdentity(const QString& fieldName) const { return ReadBoolText(IdentityFields.Value(fieldName)); }
    // The primary-key columns in key order.
    QStringList PrimaryKeyColumns() const;
    bool IsExpressionDefault(const QString& fieldName) const {
        return ReadBoolText(ExpressionDefaults.Value(fieldName));
    }

    // Adds column `name` with its type text, not-null flag and default (the catalogues' common step).
    void AddField(const QString& name, const QString& typeText, bool notNull, const QString& defaultValue);
    // Appends `column` to the column list of index `indexName` (joined by ",").
    void AddIndexColumn(const QString& indexName, const QString& column);

    // Takes the constraint part of `other` (the lists filled by `ReadConstraints`, and
    // `HasConstraints`): for a description that was edited from `other`, such as the create-table
    // dialog's, whose grid shows only columns and plain indexes.
    void CopyConstraintsFrom(const TTableInfo& other);
    // Empties the names and every list.
    void Clear();
    // Every list as "name=value" lines under a heading per list, for logs and test messages.
    QString Describe() const;
};
