/*
 * Provides a catalogue that works for any provider. Column and index data are read through
 * TUniMetaData queries restricted to a schema and table, while select, count and drop SQL is built
 * around qualified names from the provider's DB helper. SetConnection must come first, since it
 * sets both the connection and the helper that the name-building methods use, and
 * RequireConnection turns a missing connection into an exception. In this class several methods
 * return empty results or their input unchanged.
 */
#include "db/UDBDictionary.h"

#include "core/UExceptions.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/UTableInfo.h"
#include "db/UUniConnection.h"
#include "db/UUniMetaData.h"
#include "db/UUniQuery.h"
#include "log/ULog.h"

TDBDictionary::TDBDictionary() = default;

TDBDictionary::~TDBDictionary() = default;

// The message begins with the runtime class name and the operation, for this class
// "TDBDictionary.ReadColumns: the catalogue has no connection."
void TDBDictionary::RequireConnection(const char* operation) const {
    if (!FConnection)
        throw Exception(ClassName() + QLatin1Char('.') + QLatin1String(operation) +
                        QStringLiteral(": the catalogue has no connection."));
}

void TDBDictionary::OpenMetaData(TUniMetaData& meta, const QString& kind, const QString& schema,
                                 const QString& table) {
    meta.SetConnection(FConnection);
    meta.MetaDataKind = kind;
    // An empty schema is replaced by LoginSchema(), which is empty in this class, so the
    // restriction then stays empty.
    meta.Restrictions.insert(QStringLiteral("TABLE_SCHEMA"), schema.isEmpty() ? LoginSchema() : schema);
    meta.Restrictions.insert(QStringLiteral("TABLE_NAME"), table);
    meta.Open();
}

void TDBDictionary::ReadColumns(const QString& schema, const QString& table, TTableInfo& info) {
    RequireConnection("ReadColumns");
    TUniMetaData meta;
    // Names are normalized before the lookup; in this class NormalizeName returns them unchanged.
    OpenMetaData(meta, QStringLiteral("Columns"), NormalizeName(schema), NormalizeName(table));
    for (; !meta.Eof(); meta.Next()) {
        const QString name = meta.FieldByName(QStringLiteral("COLUMN_NAME"))->AsString();
        // The type text is rebuilt from the metadata parts: DATA_TYPE "NUMERIC" with precision 10
        // and scale 2 gives "numeric(10,2)".
        const QString type = TypeText(meta.FieldByName(QStringLiteral("DATA_TYPE"))->AsString(),
                                      meta.FieldByName(QStringLiteral("DATA_PRECISION"))->AsString(),
                                      meta.FieldByName(QStringLiteral("DATA_SCALE"))->AsString(),
                                      meta.FieldByName(QStringLiteral("DATA_LENGTH"))->AsString(),
                                      GenericVariableTypes(), true);
        // Only the exact text "0" means not null; any other NULLABLE value, empty included, counts
        // as nullable.
        const bool notNull = meta.FieldByName(QStringLiteral("NULLABLE"))->AsString() == QStringLiteral("0");
        info.AddField(name, type, notNull, meta.FieldByName(QStringLiteral("DEFAULT_VALUE"))->AsString());
    }
}

void TDBDictionary::ReadIndexes(const QString& schema, const QString& table, TTableInfo& info) {
    RequireConnection("ReadIndexes");
    {
        // The inner block ends the first metadata object's life before a second one is opened for
        // the index columns.
        TUniMetaData meta;
        OpenMetaData(meta, QStringLiteral("Indexes"), NormalizeName(schema), NormalizeName(table));
        for (; !meta.Eof(); meta.Next())
            info.IndexTypes.SetValue(meta.FieldByName(QStringLiteral("INDEX_NAME"))->AsString(),
                                     meta.FieldByName(QStringLiteral("UNIQUE"))->AsBoolean()
                                         ? TTableInfo::Unique
                                         : TTableInfo::NonUnique);
    }
    // The index columns are asked for with the names as given.
    TUniMetaData meta;
    OpenMetaData(meta, QStringLiteral("IndexColumns"), schema, table);
    for (; !meta.Eof(); meta.Next())
        info.AddIndexColumn(meta.FieldByName(QStringLiteral("INDEX_NAME"))->AsString(),
                            meta.FieldByName(QStringLiteral("COLUMN_NAME"))->AsString());
}

void TDBDictionary::ReadMoreInfo(const QString& schema, const QString& table, TTableInfo& info) {
    Q_UNUSED(schema);
    Q_UNUSED(table);
    Q_UNUSED(info);
}

QString TDBDictionary::NormalizeName(const QString& name) const {
    return name;
}

QString TDBDictionary::GetConnectionName() const {
    return GetDatabaseName();
}

void TDBDictionary::ReadConstraints(const QString& schema, const QString& table, TTableInfo& info) {
    Q_UNUSED(schema);
    Q_UNUSED(table);
    Q_UNUSED(info);
}

QStringList TDBDictionary::GetSchemas() {
    return {};
}

bool TDBDictionary::SchemaExists(const QString& schema) {
    // A blank schema, or a provider without schemas, counts as existing. Otherwise names are
    // compared ignoring case and outer spaces, so " DBO " matches "dbo"; in this class GetSchemas
    // is empty, so any other schema is reported missing.
    if (schema.trimmed().isEmpty() || !HasSchemas())
        return true;
    for (const QString& name : GetSchemas())
        if (name.compare(schema.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TDBDictionary::GetDefaultSchema() const {
    return {};
}

QString TDBDictionary::LoginSchema() {
    return {};
}

QStringList TDBDictionary::GetTables(const QString& schema) {
    return GetObjectNames(schema, QStringLiteral("TABLE"));
}

QStringList TDBDictionary::GetViews(const QString& schema) {
    return GetObjectNames(schema, QStringLiteral("VIEW"));
}

TNameValueList TDBDictionary::GetFieldTypes(const QString& schema, const QString& table) {
    TTableInfo info;
    ReadColumns(schema, table, info);
    return info.FieldTypes;
}

std::unique_ptr<TTableInfo> TDBDictionary::GetTableInfo(const QString& schema, const QString& table) {
    return GetGenericTableInfo(schema, table);
}

std::unique_ptr<TTableInfo> TDBDictionary::GetGenericTableInfo(const QString& schema, const QString& table) {
    auto info = std::make_unique<TTableInfo>();
    info->SchemaName = schema;
    info->TableName = table;
    TLog::Global().Debug(QStringLiteral("TDBDictionary.GetTableInfo: ") + schema + QLatin1Char('.') + table);
    // Columns are read first, then indexes, then the extra information, all into the same
    // TTableInfo.
    ReadColumns(schema, table, *info);
    ReadIndexes(schema, table, *info);
    ReadMoreInfo(schema, table, *info);
    return info;
}

QStringList TDBDictionary::GetUniqueKeyFields(const QString& schema, const QString& table) {
    TTableInfo info;
    ReadIndexes(schema, table, info);
    QStringList fields;
    // Only single-column unique indexes count: an index whose column text contains a comma, such
    // as "A,B", adds nothing, while a unique index on "ID" adds "ID".
    for (qsizetype i = 0; i < info.IndexFields.Count(); ++i) {
        const QString columns = info.IndexFields.ValueFromIndex(i);
        if (info.IndexTypes.Value(info.IndexFields.Name(i)) == TTableInfo::Unique &&
            !columns.contains(QLatin1Char(',')))
            fields << columns;
    }
    return fields;
}

QString TDBDictionary::GetDropTableSql(const QString& schema, const QString& table) const {
    return QStringLiteral("drop table ") + GetQualifiedName(schema, table);
}

QStringList TDBDictionary::GetObjectNames(const QString& schema, const QString& objectType) {
    Q_UNUSED(schema);
    Q_UNUSED(objectType);
    return {};
}

void TDBDictionary::SetConnection(TUniConnection* connection) {
    FConnection = connection;
    // The helper is chosen from the provider name at this moment, so a later change of
    // ProviderName is not seen; a null connection clears both members.
    FHelper = connection ? TDBObjectFactory::NewDBHelper(connection->ProviderName) : nullptr;
}

QString TDBDictionary::GetProviderName() const {
    return FConnection ? FConnection->ProviderName : QString();
}

bool TDBDictionary::ProviderHasSchemas(const QString& providerName) {
    const QString provider = providerName.toLower();
    // The lower-cased name is compared, so "SQLite" is also schema-less; every other provider
    // name, empty included, is taken to have schemas.
    return provider != QStringLiteral("access") && provider != QStringLiteral("sqlite") &&
           provider != QStringLiteral("dbf");
}

QString TDBDictionary::GetDatabaseName() const {
    return FConnection ? FConnection->Database : QString();
}

QString TDBDictionary::GetQualifiedName(const QString& schema, const QString& table) const {
    RequireConnection("GetQualifiedName");
    // A database without schemas names its tables alone, so that a session made for SQL Server ("dbo")
    // reaches the same table.
    return FHelper->QualifiedExactName(FHelper->HasSchemas() ? schema : QString(), table);
}

QString TDBDictionary::GetSelectAllSql(const QString& schema, const QString& table) const {
    return QStringLiteral("select * from ") + GetQualifiedName(schema, table);
}

QString TDBDictionary::GetCountSql(const QString& schema, const QString& table) const {
    return QStringLiteral("select count(1) from ") + GetQualifiedName(schema, table);
}

QStringList TDBDictionary::GetFieldNames(const QString& schema, const QString& table) {
    QStringList names;
    try {
        // " where 1=0" returns no rows but still describes the columns, so the field names come
        // without fetching data.
        const QString sql = GetSelectAllSql(schema, table) + QStringLiteral(" where 1=0");
        TLog::Global().Debug(QStringLiteral("TDBDictionary.GetFieldNames: ") + sql);
        std::unique_ptr<TUniQuery> query = NewQuery();
        // No record count, one-way reading and a single fetched row keep the work of the empty
        // query small.
        query->QueryRecCount = false;
        query->UniDirectional = true;
        query->FetchRows = 1;
        query->SetSQL(sql);
        query->Open();
        for (int i = 0; i < query->FieldCount(); ++i)
            names << query->Fields(i)->FieldName();
    } catch (const Exception&) {
        // A table that cannot be read has no names to offer; callers show an empty list.
    }
    return names;
}

bool TDBDictionary::CanUseRecordCount(const QString& sql) const {
    RequireConnection("CanUseRecordCount");
    return FHelper->CanUseRecordCount(FConnection, sql);
}

// The query shares the dictionary's connection pointer, and no connection check is made here.
std::unique_ptr<TUniQuery> TDBDictionary::NewQuery() const {
    auto query = std::make_unique<TUniQuery>();
    query->SetConnection(FConnection);
    return query;
}

int TDBDictionary::GetServerVersion() {
    RequireConnection("GetServerVersion");
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->SetSQL(QStringLiteral("select @@version"));
    query->Open();
    // An empty result gives 0, the same as a version text that ServerVersionYear cannot read.
    if (query->Eof())
        return 0;
    return ServerVersionYear(query->Fields(0)->AsString());
}

QStringList TDBDictionary::GetDatabases() {
    RequireConnection("GetDatabases");
    // Without schemas, the connection's own database is the only one listed.
    if (!HasSchemas())
        return {GetDatabaseName()};
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->SetSQL(QStringLiteral("SELECT name AS DATABASENAME FROM master.dbo.sysdatabases"));
    query->Open();
    QStringList names;
    for (; !query->Eof(); query->Next())
        names << query->FieldByName(QStringLiteral("DATABASENAME"))->AsString();
    return names;
}

QString TDBDictionary::TypeText(const QString& dataType, const QString& precision, const QString& scale,
                                const QString& length, const QStringList& variableTypes,
                                bool containsDecimal) {
    const QString t = dataType.toLower();
    // containsDecimal widens the test to substrings, so "decimal unsigned" still gets precision
    // and scale; without it only the exact names "decimal" and "numeric" do.
    const bool decimal = containsDecimal
                             ? t.contains(QStringLiteral("decimal")) || t.contains(QStringLiteral("numeric"))
                             : t == QStringLiteral("decimal") || t == QStringLiteral("numeric");
    if (decimal)
        return t + QLatin1Char('(') + precision + QLatin1Char(',') + scale + QLatin1Char(')');
    if (variableTypes.contains(t))
        return t + QLatin1Char('(') +
               (length.trimmed() == QStringLiteral("-1") ? QStringLiteral("MAX") : length) + QLatin1Char(')');
    // Fixed character types keep their length even when missing from variableTypes; other types,
    // such as int, come back bare.
    if (t == QStringLiteral("char") || t == QStringLiteral("nchar"))
        return t + QLatin1Char('(') + length + QLatin1Char(')');
    return t;
}

const QStringList& TDBDictionary::MsSqlVariableTypes() {
    static const QStringList types = {QStringLiteral("varchar"), QStringLiteral("nvarchar"),
                                      QStringLiteral("varbinary")};
    return types;
}

const QStringList& TDBDictionary::GenericVariableTypes() {
    static const QStringList types = {QStringLiteral("varchar"),    QStringLiteral("nvarchar"),
                                      QStringLiteral("varchar2"),   QStringLiteral("nvarchar2"),
                                      QStringLiteral("vargraphic"), QStringLiteral("varbinary")};
    return types;
}

int TDBDictionary::ServerVersionYear(const QString& versionText) {
    static const QString product = QStringLiteral("Microsoft SQL Server");
    const qsizetype start = versionText.indexOf(product);
    if (start < 0)
        return 0;
    // The token after the product name, up to the next dash, must be a whole number: "Microsoft
    // SQL Server 2019 - 15.0" gives 2019, while text without the product name, or with anything
    // else before the dash, gives 0.
    const qsizetype from = start + product.size();
    const qsizetype dash = versionText.indexOf(QLatin1Char('-'), from);
    const QString year = versionText.mid(from, dash < 0 ? -1 : dash - from).trimmed();
    bool ok = false;
    const int value = year.toInt(&ok);
    return ok ? value : 0;
}

// In this class there are no foreign-key links, so the list is always empty.
QList<TForeignKeyLink> TDBDictionary::GetForeignKeyLinks(const QString& schema) {
    Q_UNUSED(schema);
    return {};
}
