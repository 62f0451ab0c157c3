#include "table/UFieldDataTypeMap.h"

#include "platform/UConfigSettings.h"

#include <utility>

namespace {
using TRows = TNameValueList::TLatin1Pairs;

const TRows kMsSql = {{"integer", "int"},
                      {"largeint", "bigint"},
                      {"bytes", "binary"},
                      {"boolean", "bit"},
                      {"string", "varchar(255)"},
                      {"datetime", "datetime"},
                      {"date", "datetime"},
                      {"time", "datetime"},
                      {"float", "float"},
                      {"blob", "varbinary(MAX)"},
                      {"widestring", "nvarchar(255)"},
                      {"memo", "varchar(MAX)"},
                      {"unknown", "varchar(255)"},
                      {"timestamp", "datetime"},
                      {"guid", "uniqueidentifier"},
                      // Unicode text must not go into a varchar column, where SQL Server silently
                      // replaces every character outside the code page by "?".
                      {"widememo", "nvarchar(MAX)"},
                      {"fixedwidechar", "nvarchar(255)"}};

// SQLite keeps text without a length limit and numbers in 8 bytes; the type names give each column its
// affinity and let the access layer read the values as the intended field data type.
const TRows kSqlite = {{"integer", "integer"},
                       {"smallint", "integer"},
                       {"word", "integer"},
                       {"shortint", "integer"},
                       {"byte", "integer"},
                       {"longword", "bigint"},
                       {"autoinc", "integer"},
                       {"largeint", "bigint"},
                       {"boolean", "bit"},
                       {"float", "double"},
                       {"single", "real"},
                       {"extended", "double"},
                       {"currency", "money"},
                       {"bcd", "decimal"},
                       {"fmtbcd", "decimal"},
                       {"string", "text"},
                       {"widestring", "text"},
                       {"fixedchar", "text"},
                       {"fixedwidechar", "text"},
                       {"memo", "text"},
                       {"widememo", "text"},
                       {"fmtmemo", "text"},
                       {"bytes", "blob"},
                       {"varbytes", "blob"},
                       {"blob", "blob"},
                       {"graphic", "blob"},
                       {"date", "date"},
                       {"time", "time"},
                       {"datetime", "datetime"},
                       {"timestamp", "datetime"},
                       {"timestampoffset", "datetimeoffset"},
                       {"guid", "uniqueidentifier"},
                       {"unknown", "text"}};
} // namespace

TFieldDataTypeMap::TFieldDataTypeMap() {
    FLists[size_t(UTypeMapKeys::IndexOf(QStringLiteral("mssql")))] = TNameValueList::FromPairs(kMsSql);
    FLists[size_t(UTypeMapKeys::IndexOf(QStringLiteral("sqlite")))] = TNameValueList::FromPairs(kSqlite);
}

void TFieldDataTypeMap::SetDestDBType(const QString& keyOrProviderName) {
    FDestDBType = keyOrProviderName;
    FIndex = UTypeMapKeys::IndexOf(UTypeMapKeys::Normalize(keyOrProviderName));
}

QString TFieldDataTypeMap::GetDBType(const QString& fieldTypeName) const {
    const QString name = fieldTypeName.toLower().remove(QStringLiteral("ft"));
    const QString configured = TConfigSettings::Current().DefaultFieldType;
    if (name == QStringLiteral("string") && !configured.isEmpty())
        return configured;
    if (FIndex < 0)
        return {};
    const TNameValueList& list = FLists[size_t(FIndex)];
    const QString type = list.Value(name);
    return type.isEmpty() ? list.Value(QStringLiteral("unknown")) : type;
}
