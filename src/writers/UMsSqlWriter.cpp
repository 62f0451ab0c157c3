#include "writers/UMsSqlWriter.h"

#include "core/UExceptions.h"
#include "db/UUniQuery.h"
#include "log/ULog.h"
#include "table/UTableStruct.h"
#include "writers/USqlCreator.h"

#include <QSet>

namespace {
QString Escaped(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char('\''), QStringLiteral("''"));
    return result;
}
} // namespace

void TMsSqlWriter::ChooseWriteMode() {
    Creator()->Prepare();
    if (Creator()->HasBinaryLob)
        WriteMode = QStringLiteral("one_by_one");
    else if (IsLoadType("append") || IsLoadType("replace"))
        WriteMode = QStringLiteral("batch_operate");
    else
        WriteMode = QStringLiteral("one_by_one");
}

void TMsSqlWriter::CheckBeforeWork() {
    if (Creator()->HasTypeText(QStringLiteral("timestamp"))) {
        SkipWork = true;
        throw Exception(QStringLiteral("Cannot insert an explicit value into a timestamp column."));
    }
}

QStringList TMsSqlWriter::IdentitySqls(const QString& schema, const QString& table) {
    const QString s = Escaped(schema);
    const QString t = Escaped(table);
    return {QStringLiteral(
                "select c.name as column_name from sys.objects o inner join SYS.IDENTITY_COLUMNS c on "
                "o.object_id = c.object_id join sys.schemas s on s.schema_id = o.schema_id and s.name='") +
                s + QStringLiteral("' ") + QStringLiteral("and o.name='") + t + QStringLiteral("'"),
            QStringLiteral("select COLUMN_NAME from INFORMATION_SCHEMA.COLUMNS where TABLE_SCHEMA = '") + s +
                QStringLiteral("' ") + QStringLiteral("and TABLE_NAME='") + t + QStringLiteral("' ") +
                QStringLiteral(
                    "and COLUMNPROPERTY(object_id(QUOTENAME(TABLE_SCHEMA) + '.' + QUOTENAME(TABLE_NAME)), "
                    "COLUMN_NAME, 'IsIdentity') = 1 ")};
}

QString TMsSqlWriter::IdentitySeedSql(const QString& qualifiedTable) {
    return QStringLiteral("select IDENT_SEED(N'") + Escaped(qualifiedTable) + QStringLiteral("')");
}

bool TMsSqlWriter::MayHaveIdentity() {
    TUniQuery* query = Query();
    try {
        query->ParamCheck = false;
        query->SetSQL(IdentitySeedSql(Creator()->GetQualifiedTableName()));
        query->Open();
        const bool none = !query->Eof() && query->Fields(0)->IsNull();
        query->Close();
        return !none;
    } catch (const Exception& error) {
        query->Close();
        TLog::Global().Debug(QStringLiteral("DetectIdentifyField: ") + error.Message());
        return true;
    }
}

void TMsSqlWriter::AfterEmptyTable() {
    HasIdentityField = false;
    // The catalogue statements cost a second or more on some servers, most tables have no identity
    // column, and the seed of the table is asked in one cheap call.
    if (!MayHaveIdentity())
        return;
    QSet<QString> identities;
    for (const QString& sql : IdentitySqls(TableStruct()->SchemaName, TableStruct()->TableName)) {
        try {
            TUniQuery* query = Query();
            query->ParamCheck = false;
            query->SetSQL(sql);
            query->Open();
            for (; !query->Eof(); query->Next())
                identities.insert(query->Fields(0)->AsString().toUpper());
            query->Close();
        } catch (const Exception& error) {
            Query()->Close();
            TLog::Global().Debug(QStringLiteral("DetectIdentifyField: ") + error.Message());
        }
    }
    for (const QString& name : GetFieldNames())
        if (identities.contains(name.toUpper()))
            HasIdentityField = true;
    if (HasIdentityField) {
        try {
            ExecOnQuery(QStringLiteral("SET IDENTITY_INSERT ") + Creator()->GetQualifiedTableName() +
                        QLatin1Char(' ') + QStringLiteral("ON"));
        } catch (const Exception&) {
        }
    }
}

void TMsSqlWriter::AfterFinishWork() {
    if (!HasIdentityField)
        return;
    try {
        ExecOnQuery(QStringLiteral("SET IDENTITY_INSERT ") + Creator()->GetQualifiedTableName() +
                    QLatin1Char(' ') + QStringLiteral("OFF"));
    } catch (const Exception&) {
    }
}
