#include "table/UMsSqlTableCreator.h"

#include "db/UMsSqlDBHelper.h"
#include "table/UDefaultValueText.h"

#include <QRegularExpression>

TMsSqlTableCreator::TMsSqlTableCreator() {
    Initialize();
}

std::unique_ptr<TDBHelper> TMsSqlTableCreator::CreateHelper() {
    return std::make_unique<TMsSqlDBHelper>();
}

QString TMsSqlTableCreator::GetDefaultClause() const {
    if (FFieldInfo.DefaultIsExpression) {
        const QString& expression = FFieldInfo.DefaultValue;
        return UDefaultValueText::IsFunctionCall(expression)
                   ? QStringLiteral(" DEFAULT ") + expression + QLatin1Char(' ')
                   : QStringLiteral(" DEFAULT (") + expression + QStringLiteral(") ");
    }
    return QStringLiteral(" DEFAULT '") + Helper()->EscapeQuotes(FFieldInfo.DefaultValue) +
           QStringLiteral("' ");
}

QString TMsSqlTableCreator::GetIdentityClause() const {
    // Only numbers reach the statement: the seed comes from another database's catalogue.
    static const QRegularExpression seed(QStringLiteral("^\\s*-?\\d+\\s*,\\s*-?\\d+\\s*$"));
    if (seed.match(FFieldInfo.IdentitySeed).hasMatch())
        return QStringLiteral(" IDENTITY(") + QString(FFieldInfo.IdentitySeed).remove(QLatin1Char(' ')) +
               QLatin1Char(')');
    return QStringLiteral(" IDENTITY");
}

QString TMsSqlTableCreator::WidestType(const QString& baseType) const {
    // Exact numbers keep 38 digits, ten of them after the point: wide enough for the products and
    // sums of money and of the usual decimal columns, whose fractions stay whole.
    if (baseType == QLatin1String("decimal") || baseType == QLatin1String("numeric"))
        return baseType + QStringLiteral("(38,10)");
    if (baseType == QLatin1String("char") || baseType == QLatin1String("varchar"))
        return QStringLiteral("varchar(MAX)");
    if (baseType == QLatin1String("nchar") || baseType == QLatin1String("nvarchar"))
        return QStringLiteral("nvarchar(MAX)");
    if (baseType == QLatin1String("binary") || baseType == QLatin1String("varbinary"))
        return QStringLiteral("varbinary(MAX)");
    if (baseType == QLatin1String("datetime2") || baseType == QLatin1String("time") ||
        baseType == QLatin1String("datetimeoffset"))
        return baseType + QStringLiteral("(7)");
    if (baseType == QLatin1String("float"))
        return QStringLiteral("float(53)");
    return baseType;
}

void TMsSqlTableCreator::FillDataTypes() {
    DataTypes = {QStringLiteral("bigint"),
                 QStringLiteral("binary(50)"),
                 QStringLiteral("bit"),
                 QStringLiteral("char(255)"),
                 QStringLiteral("datetime"),
                 QStringLiteral("decimal(18, 2)"),
                 QStringLiteral("float"),
                 QStringLiteral("image"),
                 QStringLiteral("int"),
                 QStringLiteral("money"),
                 QStringLiteral("nchar(255)"),
                 QStringLiteral("ntext"),
                 QStringLiteral("numeric(18, 2)"),
                 QStringLiteral("nvarchar(255)"),
                 QStringLiteral("nvarchar(MAX)"),
                 QStringLiteral("real"),
                 QStringLiteral("smalldatetime"),
                 QStringLiteral("smallint"),
                 QStringLiteral("smallmoney"),
                 QStringLiteral("sql_variant"),
                 QStringLiteral("text"),
                 QStringLiteral("timestamp"),
                 QStringLiteral("tinyint"),
                 QStringLiteral("uniqueidentifier"),
                 QStringLiteral("varbinary(50)"),
                 QStringLiteral("varbinary(MAX)"),
                 QStringLiteral("varchar(255)"),
                 QStringLiteral("varchar(MAX)"),
                 QStringLiteral("xml")};
    DefaultType = QStringLiteral("nvarchar(255)");
}

void TMsSqlTableCreator::FillNoKeyTypes() {
    NoKeyTypes = {QStringLiteral("binary"), QStringLiteral("image"),        QStringLiteral("sql_variant"),
                  QStringLiteral("text"),   QStringLiteral("ntext"),        QStringLiteral("varbinary"),
                  QStringLiteral("xml"),    QStringLiteral("varchar(MAX)"), QStringLiteral("nvarchar(MAX)")};
}
