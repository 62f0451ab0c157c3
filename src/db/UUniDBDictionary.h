#pragma once

#include "db/UDBDictionary.h"

// The catalogue on the access layer: the connection's name as logons show it and the object lists
// through the metadata set "Tables".
class TUniDBDictionary : public TDBDictionary {
    BW_CLASS(TUniDBDictionary)
public:
    // user@server:port:database of the connection, as the logon settings build it.
    QString GetConnectionName() const override;
    // The TABLE_NAME of every row of the metadata kind "Tables" restricted to the connection's
    // database, `NormalizeName(schema)` and `objectType`, in the order returned. An error of the
    // metadata set is raised again as a plain `Exception` with the same message.
    QStringList GetObjectNames(const QString& schema, const QString& objectType) override;
};
