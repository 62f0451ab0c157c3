#include "table/UMsSqlTableCreator.h"

#include "db/UMsSqlDBHelper.h"

TMsSqlTableCreator::TMsSqlTableCreator() {
    Initialize();
}

std::unique_ptr<TDBHelper> TMsSqlTableCreator::CreateHelper() {
    return std::make_unique<TMsSqlDBHelper>();
}

QString TMsSqlTableCreator::GetDefaultClause() const {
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
