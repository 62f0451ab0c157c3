/*
 * Moves a table description between `TTableInfo` and the editable column and index rows of
 * `TTableDesign`, and checks those rows before they go back. `FillFromTableInfo` and
 * `FillFromFields` clear the rows and fill them with names cleaned by the given `TTableCreator`
 * and made distinct by `UniqueName`. `Check` reports the first problem it finds, with the row and
 * grid column to show. `ToTableInfo` clears the description and writes the rows into it,
 * primary-key columns first in key order. The creator supplies the name rules, the length limits,
 * the default type and the types barred from keys.
 */
#include "table/UTableDesign.h"

#include "db/UTableInfo.h"
#include "table/UTableCreator.h"

#include <QRegularExpression>
#include <algorithm>
#include <climits>

namespace {
// Rows are counted from 0 in `TDesignProblem` and from 1 in messages.
QString RowText(int row) { return QString::number(row + 1); }
} // namespace

// While `result` is taken, it is cut to `limit - 4` characters (at least 1) and given "_" and a
// number of at least three digits: one more than a "_n" tail found after the kept characters, else
// 1. With limit 10, a taken "abcdefghij" becomes "abcdef_001"; if that is taken too, its tail
// "_001" is read and "abcdef_002" follows. The lookup in `used` is case-sensitive.
QString TTableDesign::UniqueName(const QString& name, const QStringList& used, int limit) {
    static const QRegularExpression numbered(QStringLiteral("^_(\\d+)$"));
    QString result = name;
    const int keep = qMax(1, limit - 4);
    while (used.contains(result)) {
        int number = 1;
        if (result.size() > keep) {
            const QRegularExpressionMatch m = numbered.match(result.mid(keep));
            if (m.hasMatch())
                number = m.captured(1).toInt() + 1;
        }
        result = result.left(keep) + QLatin1Char('_') + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
    }
    return result;
}

// Column names come from the creator's cleaning, so two source columns that clean to the same text
// still get distinct names within the field limit.
void TTableDesign::FillFromTableInfo(const TTableInfo& info, const TTableCreator& creator) {
    Schema = info.SchemaName;
    TableName = creator.CleanTableName(info.TableName);
    Columns.clear();
    Indexes.clear();
    QStringList used;
    for (const QString& field : info.FieldNames) {
        TColumnDesign column;
        column.Name = UniqueName(creator.CleanFieldName(field), used, creator.GetMaxFieldNameLength());
        used << column.Name;
        column.DataType = info.FieldTypes.Value(field);
        if (column.DataType.isEmpty())
            column.DataType = creator.DefaultType;
        column.DefaultValue = info.DefaultValues.Value(field);
        column.NotNull = info.IsNotNull(field);
        column.PrimaryKey = info.IsPrimaryKey(field);
        column.AutoIncrement = info.IsIdentity(field);
        // The 1-based place of the field among the key's columns, matched without regard to letter
        // case; 0 for a column outside the key. `ToTableInfo` orders the key by it.
        column.KeyOrdinal = 0;
        const QStringList keys = info.PrimaryKeyColumns();
        for (qsizetype k = 0; k < keys.size() && column.KeyOrdinal == 0; ++k)
            if (keys.at(k).compare(field, Qt::CaseInsensitive) == 0)
                column.KeyOrdinal = int(k) + 1;
        column.IdentitySeed = info.IdentitySeeds.Value(field);
        // A copy of the default, so that `ToTableInfo` marks the default as an expression only
        // while the row's default text still equals it.
        if (info.IsExpressionDefault(field))
            column.ExpressionDefault = column.DefaultValue;
        Columns << column;
    }
    for (qsizetype i = 0; i < info.IndexFields.Count(); ++i) {
        TIndexDesign index;
        index.Name = info.IndexFields.Name(i);
        // The whole column list goes through `AdjustName` as one text; the index name is kept as
        // it is.
        index.Columns = creator.AdjustName(info.IndexFields.ValueFromIndex(i));
        index.Unique = info.IndexTypes.Value(index.Name) == TTableInfo::Unique;
        Indexes << index;
    }
}

// Fills only the column rows, not the table name or schema, from name/type pairs; `notNullFields`
// is matched case-sensitively against the names before cleaning.
void TTableDesign::FillFromFields(const TNameValueList& fields, const TTableCreator& creator,
                                  const QStringList& notNullFields) {
    Columns.clear();
    Indexes.clear();
    QStringList used;
    for (qsizetype i = 0; i < fields.Count(); ++i) {
        TColumnDesign column;
        column.Name = UniqueName(creator.CleanFieldName(fields.Name(i)), used, creator.GetMaxFieldNameLength());
        used << column.Name;
        column.DataType = fields.ValueFromIndex(i);
        if (column.DataType.isEmpty())
            column.DataType = creator.DefaultType;
        column.NotNull = notNullFields.contains(fields.Name(i));
        Columns << column;
    }
}

// Checks in grid order and returns at the first problem: the table name, then each column's name,
// type, key type and duplicates, then each index. `Column` is 0 for names, 1 for the type or index
// columns and 4 for the key; `OnIndexes` tells which grid. A default `TDesignProblem` means no
// problem.
TDesignProblem TTableDesign::Check(const TTableCreator& creator) const {
    TDesignProblem problem;
    const QString table = TableName.trimmed();
    if (table.isEmpty()) {
        problem.Message = QStringLiteral("Please input Table Name");
        return problem;
    }
    problem.Message = creator.CheckTableName(table);
    if (!problem.IsEmpty())
        return problem;
    if (Columns.isEmpty()) {
        problem.Message = QStringLiteral("No Field, Please add");
        return problem;
    }
    QStringList names;
    for (int n = 0; n < Columns.size(); ++n) {
        const TColumnDesign& column = Columns.at(n);
        const QString name = column.Name.trimmed();
        const QString type = column.DataType.trimmed();
        problem.Row = n;
        problem.Column = 0;
        if (name.isEmpty()) {
            problem.Message = QStringLiteral("Please input Field Name, Row: ") + RowText(n);
            return problem;
        }
        const QString nameError = creator.CheckFieldName(name);
        if (!nameError.isEmpty()) {
            problem.Message = nameError + QStringLiteral(" Row: ") + RowText(n);
            return problem;
        }
        if (type.isEmpty()) {
            problem.Column = 1;
            problem.Message = QStringLiteral("Please select Data Type, Row: ") + RowText(n);
            return problem;
        }
        // Types barred from keys are matched without regard to letter case.
        if (column.PrimaryKey && creator.NoKeyTypes.contains(type, Qt::CaseInsensitive)) {
            problem.Column = 4;
            problem.Message = QStringLiteral("can not set primary key to data type ") + type;
            return problem;
        }
        // Duplicates are compared on trimmed names with letter case, so "Id" and "id" both pass
        // this check.
        const qsizetype earlier = names.indexOf(name);
        if (earlier >= 0) {
            problem.Message = QStringLiteral("Duplicate column name \"") + name + QStringLiteral("\" at row ") +
                              RowText(int(earlier)) + QStringLiteral(" and row ") + RowText(n);
            return problem;
        }
        names << name;
    }
    QStringList indexNames;
    problem.OnIndexes = true;
    for (int n = 0; n < Indexes.size(); ++n) {
        const TIndexDesign& index = Indexes.at(n);
        const QString name = index.Name.trimmed();
        problem.Row = n;
        problem.Column = 0;
        if (name.isEmpty()) {
            problem.Message = QStringLiteral("Please input Index Name, Row: ") + RowText(n);
            return problem;
        }
        const QString nameError = creator.CheckIndexName(name);
        if (!nameError.isEmpty()) {
            problem.Message = nameError + QStringLiteral(" Row: ") + RowText(n);
            return problem;
        }
        if (index.Columns.trimmed().isEmpty()) {
            problem.Column = 1;
            problem.Message = QStringLiteral("Please input Columns, Row: ") + RowText(n);
            return problem;
        }
        const qsizetype earlier = indexNames.indexOf(name);
        if (earlier >= 0) {
            problem.Message = QStringLiteral("Duplicate index name \"") + name + QStringLiteral("\" at row ") +
                              RowText(int(earlier)) + QStringLiteral(" and row ") + RowText(n);
            return problem;
        }
        indexNames << name;
    }
    return {};
}

void TTableDesign::ToTableInfo(TTableInfo& info) const {
    info.Clear();
    info.SchemaName = Schema;
    info.TableName = TableName.trimmed();
    // The key's columns first, in the key's order; then every other column, so that the list names
    // each column once.
    QList<const TColumnDesign*> keyOrder;
    for (const TColumnDesign& column : Columns)
        if (column.PrimaryKey)
            keyOrder << &column;
    // Key columns with no ordinal go last, and the stable sort keeps grid order among equals: keys
    // a (2), b (0), c (1) give c, a, b.
    std::stable_sort(keyOrder.begin(), keyOrder.end(), [](const TColumnDesign* a, const TColumnDesign* b) {
        const int x = a->KeyOrdinal > 0 ? a->KeyOrdinal : INT_MAX;
        const int y = b->KeyOrdinal > 0 ? b->KeyOrdinal : INT_MAX;
        return x < y;
    });
    for (const TColumnDesign* column : keyOrder)
        info.PrimaryKeys.SetValue(column->Name.trimmed(), BoolText(true));
    for (const TColumnDesign& column : Columns) {
        const QString name = column.Name.trimmed();
        info.FieldNames << name;
        info.FieldTypes.SetValue(name, column.DataType.trimmed());
        info.NullFlags.SetValue(name, BoolText(column.NotNull));
        // Key columns were already entered above in key order; only the others are added here,
        // after them.
        if (!column.PrimaryKey)
            info.PrimaryKeys.SetValue(name, BoolText(false));
        info.IdentityFields.SetValue(name, BoolText(column.AutoIncrement));
        // A seed is written only for an auto-increment column.
        if (column.AutoIncrement && !column.IdentitySeed.isEmpty())
            info.IdentitySeeds.SetValue(name, column.IdentitySeed);
        info.DefaultValues.SetValue(name, column.DefaultValue.trimmed());
        // A default edited since filling loses its expression mark, so the creator writes it as a
        // quoted constant.
        if (!column.ExpressionDefault.isEmpty() &&
            column.ExpressionDefault.trimmed() == column.DefaultValue.trimmed())
            info.ExpressionDefaults.SetValue(name, BoolText(true));
    }
    for (const TIndexDesign& index : Indexes) {
        // Blank entries and spaces around names are dropped: " a , ,b" becomes "a,b".
        QStringList columns = index.Columns.trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (QString& column : columns)
            column = column.trimmed();
        const QString name = index.Name.trimmed();
        info.IndexFields.SetValue(name, columns.join(QLatin1Char(',')));
        info.IndexTypes.SetValue(name, index.Unique ? TTableInfo::Unique : TTableInfo::NonUnique);
    }
}
