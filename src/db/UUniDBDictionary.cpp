/*
 * Implements the access layer's catalogue. The connection name comes from the logon settings
 * object that the object factory makes for the connection's provider. Object names come from a
 * metadata set of kind "Tables": it is opened on the connection and read row by row.
 */
#include "db/UUniDBDictionary.h"

#include "core/UExceptions.h"
#include "db/UDBLogonOption.h"
#include "db/UDBObjectFactory.h"
#include "db/UUniConnection.h"
#include "db/UUniMetaData.h"

QString TUniDBDictionary::GetConnectionName() const {
    TUniConnection* connection = Connection();
    if (!connection)
        return {};
    // The logon settings of the connection's database type own the form of the name.
    return TDBObjectFactory::NewDBLogonOption(connection->ProviderName)->GetConnectionName(connection);
}

QStringList TUniDBDictionary::GetObjectNames(const QString& schema, const QString& objectType) {
    // This check sits outside the try block, so anything it throws passes through unchanged.
    RequireConnection("GetObjectNames");
    QStringList names;
    try {
        TUniMetaData meta;
        meta.SetConnection(Connection());
        meta.MetaDataKind = QStringLiteral("Tables");
        meta.Restrictions.insert(QStringLiteral("TABLE_CATALOG"), GetDatabaseName());
        meta.Restrictions.insert(QStringLiteral("TABLE_SCHEMA"), NormalizeName(schema.isEmpty() ? LoginSchema() : schema));
        meta.Restrictions.insert(QStringLiteral("TABLE_TYPE"), objectType);
        meta.Open();
        for (; !meta.Eof(); meta.Next())
            names << meta.FieldByName(QStringLiteral("TABLE_NAME"))->AsString();
    } catch (const Exception& e) {
        // Only the message is kept, so callers always receive a plain Exception, whatever subclass
        // the metadata set raised.
        throw Exception(e.Message());
    }
    return names;
}
