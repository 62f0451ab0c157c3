#include "table/UDBFieldTypeMap.h"

#include "core/UExceptions.h"
#include "db/UDBGlobalStore.h"
#include "db/UDBHelper.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBTypeKeys.h"
#include "log/ULog.h"

#include <QRegularExpression>
#include <utility>

namespace UTypeMapKeys {
const std::array<QString, Count>& Keys() {
    static const std::array<QString, Count> keys = {QStringLiteral("access"), QStringLiteral("mssql"),
                                                    QStringLiteral("oracle"), QStringLiteral("mysql"),
                                                    QStringLiteral("db2"),    QStringLiteral("postgres"),
                                                    QStringLiteral("sqlite"), QStringLiteral("dbf")};
    return keys;
}

QString Normalize(const QString& keyOrProviderName) {
    return UDBTypeKeys::ProviderNameToKey(keyOrProviderName.trimmed()).toLower();
}

int IndexOf(const QString& normalizedKey) {
    const auto& keys = Keys();
    for (int i = 0; i < Count; ++i)
        if (keys[size_t(i)] == normalizedKey)
            return i;
    return -1;
}
} // namespace UTypeMapKeys

namespace {
using TRows = TNameValueList::TLatin1Pairs;

const QString kMsSql = QStringLiteral("mssql");
const QString kSqlite = QStringLiteral("sqlite");

// SQL Server's type names = generic type names.
const TRows kMsSqlSource = {{"bigint", "bigint"},
                            {"binary", "raw"},
                            {"bit", "bit"},
                            {"char", "char"},
                            {"date", "date"},
                            {"datetime", "datetime"},
                            {"decimal", "decimal"},
                            {"float", "float"},
                            {"image", "blob"},
                            {"int", "int"},
                            {"money", "money"},
                            {"nchar", "nchar"},
                            {"ntext", "nclob"},
                            {"numeric", "numeric"},
                            {"nvarchar", "nvarchar"},
                            {"nvarchar(MAX)", "nclob"},
                            {"real", "real"},
                            {"smalldatetime", "datetime"},
                            {"smallint", "int"},
                            {"smallmoney", "money"},
                            {"sql_variant", "other"},
                            {"text", "clob"},
                            {"timestamp", "varchar"},
                            {"tinyint", "int"},
                            {"uniqueidentifier", "varchar"},
                            {"varbinary", "blob"},
                            {"varbinary(MAX)", "blob"},
                            {"varchar", "varchar"},
                            {"varchar(MAX)", "clob"},
                            {"xml", "xml"}};

// Generic type names = SQL Server's type texts.
const TRows kMsSqlDest = {{"char", "char"},
                          {"nchar", "nchar"},
                          {"varchar", "varchar"},
                          {"nvarchar", "nvarchar"},
                          {"blob", "varbinary(MAX)"},
                          {"clob", "varchar(MAX)"},
                          {"nclob", "nvarchar(MAX)"},
                          {"raw", "binary"},
                          {"bigint", "bigint"},
                          {"int", "int"},
                          {"bit", "bit"},
                          {"xml", "xml"},
                          {"date", "datetime"},
                          {"time", "datetime"},
                          {"datetime", "datetime"},
                          {"timestamp", "datetime"},
                          {"real", "real"},
                          {"double", "real"},
                          {"decimal", "decimal"},
                          {"float", "float"},
                          {"numeric", "numeric"},
                          {"money", "money"},
                          {"other", "varchar"}};

// SQLite's declared type names (cut before any "(") = generic type names. SQLite keeps all text as
// Unicode and its integers and reals in 8 bytes, which the generic names reflect.
const TRows kSqliteSource = {{"integer", "bigint"},
                             {"int", "int"},
                             {"bigint", "bigint"},
                             {"smallint", "int"},
                             {"tinyint", "int"},
                             {"mediumint", "int"},
                             {"int2", "int"},
                             {"int8", "bigint"},
                             {"unsigned big int", "bigint"},
                             {"boolean", "bit"},
                             {"bool", "bit"},
                             {"bit", "bit"},
                             {"real", "float"},
                             {"double", "float"},
                             {"double precision", "float"},
                             {"float", "float"},
                             {"numeric", "numeric"},
                             {"decimal", "decimal"},
                             {"money", "money"},
                             {"smallmoney", "money"},
                             {"text", "nclob"},
                             {"clob", "nclob"},
                             {"ntext", "nclob"},
                             {"json", "nclob"},
                             {"varchar", "nvarchar"},
                             {"nvarchar", "nvarchar"},
                             {"varying character", "nvarchar"},
                             {"character varying", "nvarchar"},
                             {"char", "nchar"},
                             {"nchar", "nchar"},
                             {"character", "nchar"},
                             {"native character", "nchar"},
                             {"blob", "blob"},
                             {"binary", "raw"},
                             {"varbinary", "blob"},
                             {"image", "blob"},
                             {"date", "date"},
                             {"time", "time"},
                             {"datetime", "timestamp"},
                             {"timestamp", "timestamp"},
                             {"datetime2", "timestamp"},
                             {"xml", "xml"}};

// Generic type names = SQLite type texts. The names are chosen so that SQLite gives each column the
// fitting affinity and the access layer reads its values as the intended field data type: SQLite's
// driver reads columns declared "binary" as text and "numeric" as floating point, so fixed binaries
// become blobs and numerics decimals.
const TRows kSqliteDest = {
    {"char", "char"},       {"nchar", "nchar"},   {"varchar", "varchar"},   {"nvarchar", "nvarchar"},
    {"blob", "blob"},       {"clob", "text"},     {"nclob", "text"},        {"raw", "blob"},
    {"bigint", "bigint"},   {"int", "int"},       {"bit", "bit"},           {"xml", "text"},
    {"date", "date"},       {"time", "time"},     {"datetime", "datetime"}, {"timestamp", "datetime"},
    {"real", "real"},       {"double", "double"}, {"decimal", "decimal"},   {"float", "float"},
    {"numeric", "decimal"}, {"money", "money"},   {"other", "text"}};

// Conversions between two database types that the generic names cannot express: the source type (cut
// before its "(", lower case) gives the destination type text directly. `OnlyWithoutLength` applies
// the row only to source texts without a length or precision.
struct TTypeException {
    const char* SourceKey;
    const char* DestKey;
    const char* Base;
    const char* Result;
    bool OnlyWithoutLength;
};

const TTypeException kExceptions[] = {
    // GUIDs keep their type, so that both sides read them as GUIDs.
    {"mssql", "sqlite", "uniqueidentifier", "uniqueidentifier", false},
    {"sqlite", "mssql", "uniqueidentifier", "uniqueidentifier", false},
    {"sqlite", "mssql", "guid", "uniqueidentifier", false},
    // Dates and times keep their kind. SQLite's date-time text may carry up to seven fraction digits,
    // which only datetime2 keeps.
    {"mssql", "sqlite", "datetime2", "datetime", false},
    {"mssql", "sqlite", "time", "time", false},
    {"mssql", "sqlite", "datetimeoffset", "datetimeoffset", false},
    {"sqlite", "mssql", "date", "date", false},
    {"sqlite", "mssql", "time", "time", false},
    {"sqlite", "mssql", "datetime", "datetime2", false},
    {"sqlite", "mssql", "timestamp", "datetime2", false},
    {"sqlite", "mssql", "datetime2", "datetime2", false},
    {"sqlite", "mssql", "datetimeoffset", "datetimeoffset", false},
    // SQLite does not limit the length of text: a character column declared without a length may hold
    // any text.
    {"sqlite", "mssql", "varchar", "nvarchar(MAX)", true},
    {"sqlite", "mssql", "nvarchar", "nvarchar(MAX)", true},
    {"sqlite", "mssql", "char", "nvarchar(MAX)", true},
    {"sqlite", "mssql", "nchar", "nvarchar(MAX)", true},
    {"sqlite", "mssql", "character", "nvarchar(MAX)", true},
    {"sqlite", "mssql", "varying character", "nvarchar(MAX)", true},
    {"sqlite", "mssql", "character varying", "nvarchar(MAX)", true},
    {"sqlite", "mssql", "native character", "nvarchar(MAX)", true},
    // A number column declared without precision holds SQLite's 8-byte reals and integers: a float holds
    // the same values, where decimal would mean decimal(18,0) and lose every fraction.
    {"sqlite", "mssql", "decimal", "float", true},
    {"sqlite", "mssql", "numeric", "float", true},
};

const TTypeException* FindException(const QString& sourceKey, const QString& destKey, const QString& base,
                                    bool hasLength) {
    for (const TTypeException& e : kExceptions)
        if (sourceKey == QLatin1String(e.SourceKey) && destKey == QLatin1String(e.DestKey) &&
            base == QLatin1String(e.Base) && !(e.OnlyWithoutLength && hasLength))
            return &e;
    return nullptr;
}

// SQL Server's character and binary types and the variable form that takes (MAX).
const std::pair<const char*, const char*> kMsSqlLengthTypes[] = {
    {"varchar", "varchar"}, {"nvarchar", "nvarchar"}, {"varbinary", "varbinary"},
    {"char", "varchar"},    {"nchar", "nvarchar"},    {"binary", "varbinary"}};
} // namespace

TDBFieldTypeMap::TDBFieldTypeMap() {
    const int mssql = UTypeMapKeys::IndexOf(kMsSql);
    const int sqlite = UTypeMapKeys::IndexOf(kSqlite);
    FSourceLists[size_t(mssql)] = TNameValueList::FromPairs(kMsSqlSource);
    FDestLists[size_t(mssql)] = TNameValueList::FromPairs(kMsSqlDest);
    FSourceLists[size_t(sqlite)] = TNameValueList::FromPairs(kSqliteSource);
    FDestLists[size_t(sqlite)] = TNameValueList::FromPairs(kSqliteDest);
}

TDBFieldTypeMap::~TDBFieldTypeMap() = default;

void TDBFieldTypeMap::SetSourceDBType(const QString& keyOrProviderName) {
    FSourceDBType = keyOrProviderName;
    FSourceKey = UTypeMapKeys::Normalize(keyOrProviderName);
    FSourceIndex = UTypeMapKeys::IndexOf(FSourceKey);
}

void TDBFieldTypeMap::SetDestDBType(const QString& keyOrProviderName) {
    FDestDBType = keyOrProviderName;
    FDestKey = UTypeMapKeys::Normalize(keyOrProviderName);
    FDestIndex = UTypeMapKeys::IndexOf(FDestKey);
    FDestHelper = TDBObjectFactory::NewDBHelper(keyOrProviderName);
}

int TDBFieldTypeMap::MajorVersion(const QString& versionText) {
    static const QRegularExpression dotted(QStringLiteral("(\\d+)\\.\\d+"));
    const QRegularExpressionMatch m = dotted.match(versionText);
    bool ok = false;
    const int version = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
    if (!ok)
        throw EConvertError(QStringLiteral("'") + versionText +
                            QStringLiteral("' holds no server version number"));
    return version;
}

int TDBFieldTypeMap::GetDestServerVersion() const {
    const TDBObjectFactory* database = FDestDatabase ? FDestDatabase : UDBGlobalStore::Target();
    if (!database)
        return 12;
    // Compatible servers (Azure SQL Database among them) name their product differently; the dotted
    // version number is what every one of them reports.
    return MajorVersion(database->ServerVersion());
}

QString TDBFieldTypeMap::ApplySameTypeRule(const QString& type, int version) const {
    if (version > 8)
        return type;
    if (type.compare(QStringLiteral("VARCHAR(MAX)"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("TEXT");
    if (type.compare(QStringLiteral("NVARCHAR(MAX)"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NTEXT");
    if (type.compare(QStringLiteral("VARBINARY(MAX)"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("IMAGE");
    return type;
}

TNameValueList TDBFieldTypeMap::MapTypes(const TNameValueList& types) {
    TNameValueList result;
    if (FSourceKey.isEmpty() || FDestKey.isEmpty()) {
        for (qsizetype i = 0; i < types.Count(); ++i)
            result.SetValue(types.Name(i), QString());
        return result;
    }
    if (FSourceDBType == FDestDBType) {
        const int version = FDestKey == kMsSql ? GetDestServerVersion() : 99;
        for (qsizetype i = 0; i < types.Count(); ++i)
            result.SetValue(types.Name(i), FDestKey == kMsSql
                                               ? ApplySameTypeRule(types.ValueFromIndex(i), version)
                                               : types.ValueFromIndex(i));
        return result;
    }
    for (qsizetype i = 0; i < types.Count(); ++i)
        result.SetValue(types.Name(i), ConvertType(types.ValueFromIndex(i)));
    QStringList lines = result.Lines();
    FDestHelper->AdjustTypeMap(lines);
    return TNameValueList::FromLines(lines);
}

QString TDBFieldTypeMap::AdjustLength(const QString& type) const {
    if (FDestKey != kMsSql)
        return type;
    const qsizetype paren = type.indexOf(QLatin1Char('('));
    const QString base = (paren < 0 ? type : type.left(paren)).trimmed().toLower();
    for (const auto& [name, variable] : kMsSqlLengthTypes) {
        if (base != QLatin1String(name))
            continue;
        QString length = paren < 0 ? QString() : type.mid(paren + 1);
        if (length.endsWith(QLatin1Char(')')))
            length.chop(1);
        length = length.trimmed();
        if (length.compare(QStringLiteral("MAX"), Qt::CaseInsensitive) == 0)
            return type;
        bool ok = false;
        const qlonglong n = length.toLongLong(&ok);
        if (!ok || n <= 0)
            return base + QStringLiteral("(255)");
        // SQL Server's fixed and variable types end at 8000 bytes (4000 characters); longer ones take
        // the variable (MAX) form.
        if (n > 4000)
            return QLatin1String(variable) + QStringLiteral("(MAX)");
        return type;
    }
    return type;
}

QString TDBFieldTypeMap::ConvertType(const QString& sourceType) {
    if (FSourceKey.isEmpty() || FDestKey.isEmpty())
        return {};
    const QString trimmed = sourceType.trimmed();
    const QString lower = trimmed.toLower();
    QString base = lower;
    if (!lower.contains(QStringLiteral("(max)")) && lower.contains(QLatin1Char('(')))
        base = lower.left(lower.indexOf(QLatin1Char('('))).trimmed();
    QString suffix = trimmed.mid(lower.indexOf(base) + base.size()).trimmed();

    QString result;
    const TTypeException* exception = FindException(FSourceKey, FDestKey, base, !suffix.isEmpty());
    if (FSourceKey == kMsSql && QString(lower).remove(QLatin1Char(' ')) == QStringLiteral("decimal(18,0)")) {
        // Eighteen digits without a fraction fit a 64-bit integer.
        result = QStringLiteral("bigint");
    } else if (exception) {
        result = QLatin1String(exception->Result);
    } else {
        QString generic = SourceMap().Value(base);
        // SQLite columns of other declared types, or of none, hold any value, text above all.
        if (generic.isEmpty())
            generic = FSourceKey == kSqlite ? QStringLiteral("nclob") : QStringLiteral("other");
        QString destination = DestMap().Value(generic);
        if (destination.isEmpty())
            destination = DestMap().Value(QStringLiteral("other"));
        if (suffix == QStringLiteral("(,)"))
            suffix.clear();
        else if (suffix == QStringLiteral("(0)"))
            suffix = QStringLiteral("(255)");
        // A destination text that carries its own size ("varbinary(MAX)") takes no second one.
        if (destination.contains(QLatin1Char('(')))
            suffix.clear();
        result = destination + suffix;
    }
    result = AdjustLength(result);
    TLogger& log = TLog::Global();
    log.Debug(QStringLiteral("TDBFieldTypeMap.ConvertType: ") + FSourceKey + QLatin1Char(' ') + sourceType +
              QStringLiteral(" => ") + FDestKey + QLatin1Char(' ') + result);
    if (FDestKey == kMsSql) {
        const int version = GetDestServerVersion();
        result = ApplySameTypeRule(result, version);
        log.Debug(QStringLiteral("For SQL Server version : ") + QString::number(version) +
                  QStringLiteral(" => ") + result);
    }
    return result;
}
