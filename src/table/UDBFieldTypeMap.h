#pragma once

#include "core/UObjects.h"
#include "db/UNameValueList.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class TDBHelper;
class TDBObjectFactory;

// The database type keys of the type maps, in list order, lower-cased: access, mssql, oracle, mysql,
// db2, postgres, sqlite, dbf.
namespace UTypeMapKeys {
constexpr int Count = 8;
const std::array<QString, Count>& Keys();
// The lower-cased type key of a type key or provider name ("SQL Server" and "MsSql" give "mssql").
QString Normalize(const QString& keyOrProviderName);
// The list position of a normalised key, or -1.
int IndexOf(const QString& normalizedKey);
} // namespace UTypeMapKeys

// Maps the type texts of a source table (as the catalogue reports them) to type texts of the
// destination database, for creating a destination table from a source table.
//
// Between databases of the same type the texts pass unchanged, except that SQL Server destinations of
// version 8 or lower get TEXT, NTEXT and IMAGE for the (MAX) types. Between different types each text
// goes through a generic type name: the source list gives the generic name of the source type, the
// destination list the destination type of the generic name, and the length and version rules of the
// destination finish the text. SQL Server and SQLite have lists; the other keys have empty ones.
class TDBFieldTypeMap : public TObject {
    BW_CLASS(TDBFieldTypeMap)
public:
    TDBFieldTypeMap();
    ~TDBFieldTypeMap() override;

    // Keeps `keyOrProviderName` as given and chooses the source list of its normalised key.
    void SetSourceDBType(const QString& keyOrProviderName);
    // Keeps `keyOrProviderName` as given, chooses the destination list and makes the destination's
    // dialect helper (the class registry's error for a key without one).
    void SetDestDBType(const QString& keyOrProviderName);
    // The destination database whose server version `GetDestServerVersion` reads (not owned); the run's
    // target database (`UDBGlobalStore::TargetDB`) when none is set.
    void SetDestDatabase(TDBObjectFactory* database) { FDestDatabase = database; }

    QString SourceDBType() const { return FSourceDBType; }
    QString DestDBType() const { return FDestDBType; }
    QString SourceKey() const { return FSourceKey; }
    QString DestKey() const { return FDestKey; }
    const TNameValueList& SourceMap() const {
        return FSourceLists[size_t(FSourceIndex < 0 ? 0 : FSourceIndex)];
    }
    const TNameValueList& DestMap() const { return FDestLists[size_t(FDestIndex < 0 ? 0 : FDestIndex)]; }
    TDBHelper* DestHelper() const { return FDestHelper.get(); }

    // Column = destination type text for each column = source type text of `types`. With both sides
    // given as the same text, the texts are copied and the destination's same-type rule applied;
    // otherwise each goes through `ConvertType` and the destination helper's `AdjustTypeMap`. A map
    // whose sides are not set gives empty type texts.
    TNameValueList MapTypes(const TNameValueList& types);
    // The destination type text of one source type text of a database of another type.
    QString ConvertType(const QString& sourceType);
    // The destination server's major version: 12 without a destination database; otherwise read from
    // the first dotted version number of the server's version text ("Microsoft SQL Server
    // 15.00.2000" gives 15). Raises `EConvertError` when the text holds no version number.
    virtual int GetDestServerVersion() const;
    // The major version of the first dotted version number in `versionText` ("10.50.1600" gives 10);
    // raises `EConvertError` when there is none.
    static int MajorVersion(const QString& versionText);

private:
    // The same-type rule of the destination: for SQL Server of version 8 or lower, VARCHAR(MAX) becomes
    // TEXT, NVARCHAR(MAX) NTEXT and VARBINARY(MAX) IMAGE (compared without regard to case).
    QString ApplySameTypeRule(const QString& type, int version) const;
    // The length rules of the destination for a converted text.
    QString AdjustLength(const QString& type) const;

    std::array<TNameValueList, UTypeMapKeys::Count> FSourceLists;
    std::array<TNameValueList, UTypeMapKeys::Count> FDestLists;
    QString FSourceDBType;
    QString FDestDBType;
    QString FSourceKey;
    QString FDestKey;
    int FSourceIndex = -1;
    int FDestIndex = -1;
    std::unique_ptr<TDBHelper> FDestHelper;
    TDBObjectFactory* FDestDatabase = nullptr; // not owned
};
