/*
 * Builds readers, writers and date parsers for one database. It composes a class name from the
 * connection's type key and a role word, then creates that class through the class registry. Each
 * reader or writer that can take the connection is bound to it.
 */
#include "session/UDBConvertObjectFactory.h"

#include "core/UExceptions.h"
#include "db/UDBTypeKeys.h"
#include "db/UUniConnection.h"
#include "parsing/UDateFormatParser.h"
#include "platform/URttiUtil.h"
#include "readers/UUniDBReader.h"
#include "writers/UUniDBWriter.h"

QString TDBConvertObjectFactory::GetDBType() const {
    return FConnection ? UDBTypeKeys::ProviderNameToKey(FConnection->ProviderName) : QString();
}

std::unique_ptr<TDBReader> TDBConvertObjectFactory::NewReader() const {
    std::unique_ptr<TDBReader> reader;
    // Only "DB2" gets its own reader class. That reader receives the connection only when its
    // class derives from `TUniDBReader`.
    if (GetDBType() == QStringLiteral("DB2")) {
        reader = TRttiUtil::CreateAs<TDBReader>(TRttiUtil::QualifiedName(GetDBType(), QStringLiteral("Reader")));
        if (auto* uni = dynamic_cast<TUniDBReader*>(reader.get()))
            uni->SetConnection(FConnection);
    } else {
        auto uni = std::make_unique<TUniDBReader>();
        uni->SetConnection(FConnection);
        reader = std::move(uni);
    }
    const int rows = TDBReadSettings::ReadBuffer();
    // A setting outside 1..65535, such as 0 or 70000, falls back to 50 rows.
    reader->SetFetchRows(rows >= 1 && rows <= 65535 ? rows : 50);
    return reader;
}

std::unique_ptr<TUniDBWriter> TDBConvertObjectFactory::NewWriter() const {
    std::unique_ptr<TDBWriter> writer =
        TRttiUtil::CreateAs<TDBWriter>(TRttiUtil::QualifiedName(GetDBType(), QStringLiteral("Writer")));
    auto* uni = dynamic_cast<TUniDBWriter*>(writer.get());
    if (!uni)
        throw EInvalidCast();
    // The release happens only after the cast has succeeded. On a failed cast, `writer` still owns
    // the object and frees it when the exception is thrown.
    writer.release();
    std::unique_ptr<TUniDBWriter> result(uni);
    result->SetConnection(FConnection);
    return result;
}

std::unique_ptr<TDateFormatParser> TDBConvertObjectFactory::NewDateFormatParser(const QString& dbType) {
    return TRttiUtil::CreateAs<TDateFormatParser>(TRttiUtil::QualifiedName(dbType, QStringLiteral("DateFormatParser")));
}
