#include "table/UTableCreator.h"

#include "core/UExceptions.h"
#include "db/UDBHelper.h"
#include "db/UDBTypeKeys.h"
#include "db/USqlExecutor.h"
#include "db/UTableInfo.h"
#include "platform/UConfigSettings.h"
#include "platform/URttiUtil.h"
#include "table/UDefaultValueText.h"

#include "log/ULog.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool ContainsName(const QStringList& names, const QString& name) {
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsPlainIdentifier(const QString& name) {
    if (name.isEmpty())
        return false;
    const QChar first = name.at(0);
    if (!(first.isLetter() || first == QLatin1Char('_') || first == QLatin1Char('@') ||
          first == QLatin1Char('#')))
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') ||
              c == QLatin1Char('#') || c == QLatin1Char('$')))
            return false;
    return true;
}
} // namespace

TTableCreator::TTableCreator() = default;

TTableCreator::~TTableCreator() = default;

std::unique_ptr<TTableCreator> TTableCreator::ForDBType(const QString& dbType) {
    return TRttiUtil::CreateAs<TTableCreator>(
        TRttiUtil::QualifiedName(UDBTypeKeys::ProviderNameToKey(dbType), QStringLiteral("TableCreator")));
}

void TTableCreator::Initialize() {
    FillDataTypes();
    FillNoKeyTypes();
    RemovedChars = {QStringLiteral("\""), QStringLiteral("["), QStringLiteral("]")};
    StrippedChars = {QStringLiteral("("), QStringLiteral(")"), QStringLiteral("'"), QStringLiteral("#"),
                     QStringLiteral("$")};
    SeparatorChars = {QStringLiteral(" "), QStringLiteral("\t"),    QStringLiteral("|"),
                      QStringLiteral("/"), QStringLiteral("."),     QStringLiteral(","),
                      QStringLiteral(";"), QStringLiteral(":"),     QStringLiteral("-"),
                      QStringLiteral("+"), QStringLiteral("<br/>"), QStringLiteral("<br>")};
    WideChars = {QString(QChar(0xFF08)), QString(QChar(0xFF09))};
    FHelper = CreateHelper();
    TypeModes = {DefaultType.toLower(), FHelper->GetNClobTypeText().toLower()};
    TypeModes.removeDuplicates();
    const QString configured = TConfigSettings::Current().DefaultFieldType;
    if (!configured.isEmpty())
        DefaultType = configured;
}

void TTableCreator::BeforeCreate() {}

void TTableCreator::AfterCreate() {}

QString TTableCreator::GetTableName() const {
    return FTableInfo ? FHelper->QualifiedName(FTableInfo->SchemaName, FTableInfo->TableName) : QString();
}

QString TTableCreator::GetColumnType(const QString& type) const {
    return type;
}

QString TTableCreator::WidestType(const QString& baseType) const {
    return baseType;
}

QString TTableCreator::UsableType(const QString& type, const QString& column) const {
    // A size the catalogue could not tell leaves an empty place between the parentheses: numeric(,),
    // decimal(18,), varchar().
    static const QRegularExpression missing(QStringLiteral("\\(\\s*(,|\\)|[^)]*,\\s*\\))"));
    const qsizetype open = type.indexOf(QLatin1Char('('));
    if (open < 0 || !missing.match(type, open).hasMatch())
        return type;
    const QString widest = WidestType(type.left(open).trimmed().toLower());
    const QString note = QStringLiteral("The type ") + type + QStringLiteral(" of the column ") + column +
                         (FTableInfo ? QStringLiteral(" of ") + FTableInfo->TableName : QString()) +
                         QStringLiteral(" has no size; it is created as ") + widest + QLatin1Char('.');
    TLog::Global().Warn(note);
    FNotes << note;
    return widest;
}

QString TTableCreator::GetTableOptions() const {
    return {};
}

bool TTableCreator::IndexNamesPerTable() const {
    return true;
}

void TTableCreator::SetExecutor(TSqlExecutor* executor) {
    FExecutor = executor;
}

int TTableCreator::GetMaxTableNameLength() const {
    return 255;
}

int TTableCreator::GetMaxFieldNameLength() const {
    return 255;
}

QString TTableCreator::AdjustName(const QString& name) const {
    return name;
}

bool TTableCreator::SupportsAutoIncrement() const {
    return false;
}

bool TTableCreator::SupportsDefault() const {
    return true;
}

bool TTableCreator::SupportsNotNull() const {
    return true;
}

bool TTableCreator::SupportsIndexes() const {
    return true;
}

QString TTableCreator::CleanName(const QString& name, int limit, bool dottedNames) const {
    QString result = name.trimmed();
    for (const QString& text : RemovedChars)
        result.remove(text);
    for (const QString& text : StrippedChars)
        result.remove(text);
    if (dottedNames) {
        // A column named after its table path, such as items.item.id or order-line.line_no, keeps the
        // last table's name only once.
        const QStringList segments = result.split(QLatin1Char('.'));
        for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
            const QString& s = segments.at(i);
            const QString& t = segments.at(i + 1);
            if (s == t + QLatin1Char('s')) {
                const qsizetype at = result.indexOf(s + QLatin1Char('.'));
                if (at >= 0)
                    result = result.mid(at + s.size() + 1);
            } else if (s.contains(QLatin1Char('-'))) {
                const qsizetype dash = s.indexOf(QLatin1Char('-'));
                if (t.startsWith(s.mid(dash + 1))) {
                    const qsizetype at = result.indexOf(s);
                    if (at >= 0)
                        result.replace(at, s.size(), s.left(dash));
                }
            }
        }
    }
    for (const QString& text : SeparatorChars)
        result.replace(text, QStringLiteral("_"));
    for (const QString& text : WideChars)
        result.replace(text, QStringLiteral("_"));
    if (result.size() > limit)
        result.truncate(limit);
    return AdjustName(result);
}

QString TTableCreator::CleanTableName(const QString& name) const {
    return CleanName(name, GetMaxTableNameLength(), false);
}

QString TTableCreator::CleanFieldName(const QString& name) const {
    return CleanName(name, GetMaxFieldNameLength(), true);
}

QString TTableCreator::CheckName(const QString& name, const QString& kind, int limit) const {
    if (name.size() > limit)
        return kind + QStringLiteral(" Name length can not > ") + QString::number(limit) + QLatin1Char('.');
    QString found;
    for (const QStringList* list : {&StrippedChars, &SeparatorChars})
        for (const QString& text : *list)
            if (name.contains(text))
                found += text + QLatin1Char(' ');
    if (found.isEmpty())
        return {};
    return kind + QStringLiteral(" Name can not contain char \" ") + found + QStringLiteral(" \".");
}

QString TTableCreator::CheckTableName(const QString& name) const {
    return CheckName(name, QStringLiteral("Table"), GetMaxTableNameLength());
}

QString TTableCreator::CheckFieldName(const QString& name) const {
    return CheckName(name, QStringLiteral("Field"), GetMaxFieldNameLength());
}

QString TTableCreator::CheckIndexName(const QString& name) const {
    return CheckName(name, QStringLiteral("Index"), GetMaxFieldNameLength());
}

QString TTableCreator::ObjectName(const QString& name) const {
    return IsPlainIdentifier(name) ? name : FHelper->QuoteName(name);
}

QString TTableCreator::IndexName(const QString& indexName, QSet<QString>& used) const {
    const int limit = GetMaxFieldNameLength();
    QString name = IndexBaseName(indexName);
    if (!IndexNamesPerTable() && name != FTableInfo->TableName)
        name = name + QLatin1Char('_') + FTableInfo->TableName;
    name.remove(QLatin1Char(' '));
    if (name.size() > limit)
        name.truncate(limit);
    name.replace(QLatin1Char('.'), QLatin1Char('_'));
    if (name.size() > 3 && used.contains(name.toLower())) {
        const QString stem = name.left(name.size() - 3) + QLatin1Char('_');
        QString candidate;
        int tries = 0;
        do {
            // Random endings, as the names of earlier builds may exist in the database; counting on
            // past 99 once the random endings seem used up.
            const int n = tries < 1000 ? int(QRandomGenerator::global()->bounded(100)) : 100 + tries - 1000;
            candidate = stem + QString::number(n);
            ++tries;
        } while (used.contains(candidate.toLower()));
        name = candidate;
    }
    used.insert(name.toLower());
    return name;
}

void TTableCreator::BuildSql(TTableInfo& info) {
    FTableInfo = &info;
    const int limit = GetMaxFieldNameLength();

    // A column is not null when its source column is; a primary-key column always is.
    for (const QString& key : info.PrimaryKeyColumns())
        info.NullFlags.SetValue(key, BoolText(true));

    // Unique column names. A renamed column keeps the type, marks and default of the column it came
    // from.
    ColumnNames.clear();
    QStringList sourceNames;
    for (const QString& fieldName : info.FieldNames) {
        QString name = fieldName.left(limit);
        if (ContainsName(ColumnNames, name)) {
            if (name.size() == limit)
                name.truncate(limit - 2);
            int n = 2;
            while (ContainsName(ColumnNames, name + QLatin1Char('_') + QString::number(n)))
                ++n;
            name += QLatin1Char('_') + QString::number(n);
        }
        ColumnNames << name;
        sourceNames << fieldName;
    }

    CreateSql = QStringLiteral("create table ") + GetTableName() + QStringLiteral(" (") + kCrLf;
    QString keys;
    // The types and identity clauses written, to see whether a column declared the key itself; names
    // and default texts may hold the words "primary key" without declaring anything.
    QString clauses;
    for (qsizetype i = 0; i < ColumnNames.size(); ++i) {
        const QString& name = ColumnNames.at(i);
        const QString& source = sourceNames.at(i);
        FFieldInfo.Clear();
        FFieldInfo.Name = name;
        FFieldInfo.DataType = info.FieldTypes.Value(source);
        if (FFieldInfo.DataType.isEmpty())
            FFieldInfo.DataType = DefaultType;
        FFieldInfo.DataType = UsableType(FFieldInfo.DataType, name);
        FFieldInfo.NotNull = info.IsNotNull(source);
        FFieldInfo.PrimaryKey = info.IsPrimaryKey(source);
        FFieldInfo.AutoIncrement = info.IsIdentity(source);
        if (FFieldInfo.AutoIncrement)
            FFieldInfo.IdentitySeed = info.IdentitySeeds.Value(source);
        FFieldInfo.DefaultValue = info.DefaultValues.Value(source).trimmed();
        FFieldInfo.DefaultIsExpression =
            info.IsExpressionDefault(source) && UDefaultValueText::IsSafeExpression(FFieldInfo.DefaultValue);
        const QString type = GetColumnType(FFieldInfo.DataType);
        QString line = type;
        if (!FFieldInfo.DefaultValue.isEmpty())
            line += GetDefaultClause();
        if (FFieldInfo.NotNull)
            line += QStringLiteral(" not null ");
        if (FFieldInfo.AutoIncrement) {
            const QString identity = GetIdentityClause();
            line += identity;
            clauses += identity;
        }
        clauses += type;
        CreateSql += FHelper->QuoteName(name) + QLatin1Char(' ') + line + QLatin1Char(',') + kCrLf;
    }
    // The key in its own order, which need not be the order of the columns.
    for (const QString& key : info.PrimaryKeyColumns())
        if (ContainsName(sourceNames, key))
            keys += FHelper->QuoteName(WrittenColumnName(key, sourceNames)) + QLatin1Char(',');

    // What follows the columns: the primary key, and with the source's constraints its CHECKs and,
    // where the database takes them only there, its foreign keys.
    QStringList tableClauses;
    if (!keys.isEmpty() && !clauses.toUpper().contains(QStringLiteral("PRIMARY KEY"))) {
        keys.chop(1);
        QString constraint = QStringLiteral("pk_") + info.TableName;
        constraint.remove(QLatin1Char(' '));
        constraint.replace(QLatin1Char('-'), QLatin1Char('_'));
        constraint.truncate(limit);
        const bool nonClustered =
            info.HasConstraints && info.PrimaryKeyNonClustered && SupportsClusteredIndexes();
        tableClauses << QStringLiteral("CONSTRAINT ") + ObjectName(constraint) +
                            (nonClustered ? QStringLiteral(" PRIMARY KEY NONCLUSTERED(")
                                          : QStringLiteral(" PRIMARY KEY(")) +
                            keys + QLatin1Char(')');
    }
    ForeignKeySqls.clear();
    if (info.HasConstraints) {
        for (qsizetype i = 0; i < info.CheckConstraints.Count(); ++i)
            tableClauses << QStringLiteral("CONSTRAINT ") + ObjectName(info.CheckConstraints.Name(i)) +
                                QStringLiteral(" CHECK (") + info.CheckConstraints.ValueFromIndex(i) +
                                QLatin1Char(')');
        for (const TForeignKeyInfo& key : info.ForeignKeys) {
            const QString clause = ForeignKeyClause(key, sourceNames);
            if (clause.isEmpty())
                continue;
            if (AddsConstraintsLater())
                ForeignKeySqls << QStringLiteral("alter table ") + GetTableName() + QStringLiteral(" add ") +
                                      clause;
            else
                tableClauses << clause;
        }
    }
    if (tableClauses.isEmpty()) {
        CreateSql = CreateSql.trimmed();
        if (CreateSql.endsWith(QLatin1Char(',')))
            CreateSql.chop(1);
    } else {
        CreateSql += tableClauses.join(QLatin1Char(',') + kCrLf);
    }
    CreateSql += kCrLf + QLatin1Char(')') + GetTableOptions();

    IndexSqls.clear();
    QSet<QString> used;
    const QString keyColumns = info.PrimaryKeyColumns().join(QLatin1Char(',')).toLower();
    for (qsizetype i = 0; i < info.IndexFields.Count(); ++i) {
        const QString indexName = info.IndexFields.Name(i);
        const QStringList columns =
            info.IndexFields.ValueFromIndex(i).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The primary key's own index (as generic catalogues list it) comes with the key; any other
        // index stays, also one over some of the key's columns.
        if (columns.isEmpty() || columns.join(QLatin1Char(',')).toLower() == keyColumns)
            continue;
        const QString name = IndexName(indexName, used);
        // The index lists name the description's columns; the statement must name them as the table
        // has them, after a cut to the limit or an "_n" ending.
        const QStringList descending =
            info.IndexDescColumns.Value(indexName).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList quoted;
        for (const QString& column : columns)
            quoted << FHelper->QuoteName(WrittenColumnName(column, sourceNames)) +
                          (ContainsName(descending, column) ? QStringLiteral(" desc") : QString());
        const bool unique = info.IndexTypes.Value(indexName) == TTableInfo::Unique;
        QString clustered;
        QString tail;
        if (info.HasConstraints) {
            const QString where =
                QStringLiteral("The index ") + indexName + QStringLiteral(" of ") + info.TableName;
            if (ReadBoolText(info.ClusteredIndexes.Value(indexName))) {
                if (SupportsClusteredIndexes())
                    clustered = QStringLiteral("clustered ");
                else
                    FNotes << where +
                                  QStringLiteral(
                                      " is created without CLUSTERED, which this database does not know.");
            }
            const QStringList includes =
                info.IndexIncludes.Value(indexName).split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (!includes.isEmpty()) {
                if (SupportsIncludedColumns()) {
                    QStringList included;
                    for (const QString& column : includes)
                        included << FHelper->QuoteName(WrittenColumnName(column, sourceNames));
                    tail += QStringLiteral(" include (") + included.join(QLatin1Char(',')) + QLatin1Char(')');
                } else {
                    FNotes << where + QStringLiteral(" is created without its included columns (") +
                                  includes.join(QLatin1Char(',')) +
                                  QStringLiteral("), which this database does not know.");
                }
            }
            const QString filter = info.IndexFilters.Value(indexName);
            if (!filter.isEmpty()) {
                if (SupportsFilteredIndexes())
                    tail += QStringLiteral(" where ") + filter;
                else
                    FNotes << where + QStringLiteral(" is created without its filter (") + filter +
                                  QStringLiteral("), which this database does not know.");
            }
            if (unique && ReadBoolText(info.UniqueConstraints.Value(indexName)) && AddsConstraintsLater() &&
                tail.isEmpty()) {
                IndexSqls << QStringLiteral("alter table ") + GetTableName() +
                                 QStringLiteral(" add constraint ") + ObjectName(name) +
                                 QStringLiteral(" unique ") + clustered + QLatin1Char('(') +
                                 quoted.join(QLatin1Char(',')) + QLatin1Char(')');
                continue;
            }
        }
        IndexSqls << QStringLiteral("create ") + (unique ? QStringLiteral("unique ") : QString()) +
                         clustered + QStringLiteral("index ") + ObjectName(name) + QStringLiteral(" on ") +
                         GetTableName() + QStringLiteral(" (") + quoted.join(QLatin1Char(',')) +
                         QLatin1Char(')') + tail;
    }
}

QString TTableCreator::ForeignKeyClause(const TForeignKeyInfo& key, const QStringList& sourceNames) const {
    if (key.Columns.isEmpty() || key.Columns.size() != key.RefColumns.size() || key.RefTable.isEmpty())
        return {};
    QStringList columns;
    for (const QString& column : key.Columns)
        columns << FHelper->QuoteName(WrittenColumnName(column, sourceNames));
    QStringList refColumns;
    for (const QString& column : key.RefColumns)
        refColumns << FHelper->QuoteName(column);
    // Only the actions both databases know reach the statement.
    static const QStringList actions = {QStringLiteral("CASCADE"), QStringLiteral("SET NULL"),
                                        QStringLiteral("SET DEFAULT"), QStringLiteral("RESTRICT")};
    const auto action = [](const QString& word, const QString& text) {
        const QString a = text.trimmed().toUpper();
        return actions.contains(a) ? QLatin1Char(' ') + word + QLatin1Char(' ') + a : QString();
    };
    return QStringLiteral("constraint ") + ObjectName(key.Name) + QStringLiteral(" foreign key (") +
           columns.join(QLatin1Char(',')) + QStringLiteral(") references ") +
           FHelper->QualifiedName(key.RefSchema, key.RefTable) + QStringLiteral(" (") +
           refColumns.join(QLatin1Char(',')) + QLatin1Char(')') +
           action(QStringLiteral("on delete"), key.OnDelete) +
           action(QStringLiteral("on update"), key.OnUpdate);
}

QString TTableCreator::WrittenColumnName(const QString& column, const QStringList& sourceNames) const {
    qsizetype at = sourceNames.indexOf(column);
    if (at < 0)
        for (qsizetype i = 0; i < sourceNames.size() && at < 0; ++i)
            if (sourceNames.at(i).compare(column, Qt::CaseInsensitive) == 0)
                at = i;
    return at >= 0 && at < ColumnNames.size() ? ColumnNames.at(at) : column;
}

QString TTableCreator::GetSql() const {
    QString sql = CreateSql + QLatin1Char(';') + kCrLf;
    for (const QString& index : IndexSqls)
        sql += index + QLatin1Char(';') + kCrLf;
    return sql;
}

bool TTableCreator::RunSql(const QString& sql) {
    if (!FExecutor)
        throw Exception(ClassName() + QStringLiteral(": no SQL executor is set to run: ") + sql);
    return FExecutor->Execute(sql);
}

bool TTableCreator::Execute() {
    BeforeCreate();
    const bool created = RunSql(CreateSql);
    if (created)
        for (const QString& index : IndexSqls)
            RunSql(index);
    AfterCreate();
    return created;
}

void TTableCreator::BuildAndExecute(TTableInfo& info) {
    BuildSql(info);
    Execute();
}

bool TTableCreator::BuildAndCreateTable(TTableInfo& info) {
    BuildSql(info);
    return ExecuteSql(CreateSql);
}

void TTableCreator::CreateIndexes() {
    for (const QString& index : IndexSqls)
        RunSql(index);
}

bool TTableCreator::ExecuteSql(const QString& sql) {
    BeforeCreate();
    const bool result = RunSql(sql);
    AfterCreate();
    return result;
}
