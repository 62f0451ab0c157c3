#include "table/USqliteTableCreator.h"

#include "db/USqliteDBHelper.h"
#include "db/UTableInfo.h"

#include <QRegularExpression>

TSqliteTableCreator::TSqliteTableCreator() {
    Initialize();
}

std::unique_ptr<TDBHelper> TSqliteTableCreator::CreateHelper() {
    return std::make_unique<TSqliteDBHelper>();
}

bool TSqliteTableCreator::IdentityCarriesKey() const {
    if (!FFieldInfo.AutoIncrement || !TableInfo())
        return false;
    int keys = 0;
    for (qsizetype i = 0; i < TableInfo()->PrimaryKeys.Count(); ++i)
        if (ReadBoolText(TableInfo()->PrimaryKeys.ValueFromIndex(i)))
            ++keys;
    // `FFieldInfo.PrimaryKey` comes from the description's own name of the column; the written name
    // (`FFieldInfo.Name`) may be cut to the length limit or carry an "_n" ending.
    return keys == 0 || (keys == 1 && FFieldInfo.PrimaryKey);
}

QString TSqliteTableCreator::GetColumnType(const QString& type) const {
    if (IdentityCarriesKey())
        return QStringLiteral("INTEGER");
    // SQLite refuses "(MAX)" after a type name and limits no length anyway.
    static const QRegularExpression max(QStringLiteral("\\s*\\(\\s*max\\s*\\)"),
                                        QRegularExpression::CaseInsensitiveOption);
    return QString(type).remove(max);
}

QString TSqliteTableCreator::GetDefaultClause() const {
    // SQLite takes an expression default only in parentheses.
    if (FFieldInfo.DefaultIsExpression)
        return QStringLiteral(" DEFAULT (") + FFieldInfo.DefaultValue + QStringLiteral(") ");
    return QStringLiteral(" DEFAULT '") + Helper()->EscapeQuotes(FFieldInfo.DefaultValue) +
           QStringLiteral("' ");
}

QString TSqliteTableCreator::GetIdentityClause() const {
    return IdentityCarriesKey() ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT") : QString();
}

QString TSqliteTableCreator::IndexBaseName(const QString& indexName) const {
    static const QString reserved = QStringLiteral("sqlite_");
    return indexName.startsWith(reserved, Qt::CaseInsensitive) ? indexName.mid(reserved.size()) : indexName;
}

void TSqliteTableCreator::FillDataTypes() {
    DataTypes = {QStringLiteral("bigint"),      QStringLiteral("bit"),
                 QStringLiteral("blob"),        QStringLiteral("date"),
                 QStringLiteral("datetime"),    QStringLiteral("decimal(18, 2)"),
                 QStringLiteral("double"),      QStringLiteral("int"),
                 QStringLiteral("integer"),     QStringLiteral("nvarchar(255)"),
                 QStringLiteral("real"),        QStringLiteral("text"),
                 QStringLiteral("time"),        QStringLiteral("uniqueidentifier"),
                 QStringLiteral("varchar(255)")};
    DefaultType = QStringLiteral("text");
}

void TSqliteTableCreator::FillNoKeyTypes() {
    NoKeyTypes = {QStringLiteral("blob")};
}
