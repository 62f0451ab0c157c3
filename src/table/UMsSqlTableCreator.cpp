#include "table/UMsSqlTableCreator.h"

#include "db/UMsSqlDBHelper.h"
#include "table/UDefaultValueText.h"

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
    return QStringLiteral(" IDENTITY");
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
